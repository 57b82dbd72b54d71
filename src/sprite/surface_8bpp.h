// CSurface8bpp: an 8-bit grey surface over a byte vector, used as the text creators' work image
// and the bold and edge buffers. One byte a pixel; the pitch is the width rounded up to 16; the
// rows start on 8-byte boundaries (the vector's storage is 16-byte aligned); no alpha plane.
// The owner embeds it: Release only counts down and empties the buffer at zero.
#pragma once

#include <cstdint>
#include <vector>

#include "iface/surface.h"

class CSurface8bpp : public ISurface {
 public:
  // The most bytes one surface may hold.
  static constexpr uint64_t kMaxBytes = uint64_t(256) << 20;

  // Sizes the surface to width × height and clears it to 0; the storage only grows. False
  // (surface emptied) for a size below 1 × 1, above kMaxBytes, or when memory runs out.
  bool Create(int32_t width, int32_t height);
  void Destroy();
  bool IsCreated() const { return m_width > 0; }

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_bits.data() + int64_t(y) * m_pitch + x;
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return 8; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return IsCreated(); }
  bool HasAlpha() override { return false; }

  uint8_t* Row(int32_t y) { return m_bits.data() + int64_t(y) * m_pitch; }
  const uint8_t* Row(int32_t y) const { return m_bits.data() + int64_t(y) * m_pitch; }

 private:
  int m_refCount = 1;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_pitch = 0;
  std::vector<uint8_t> m_bits;
};
