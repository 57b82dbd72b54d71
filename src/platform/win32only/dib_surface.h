// A device-independent picture usable as a surface: rows top to bottom, 24 or 32 bits a pixel
// in the order blue, green, red (and 255 or alpha), each row's pitch a multiple of 16 bytes.
// Its owner keeps it: AddRef counts nothing and Release frees the pixels but not the object.
#pragma once

#include <cstdint>
#include <vector>

#include "iface/surface.h"

namespace win32only {

class CDIBSurface : public ISurface {
 public:
  ~CDIBSurface() override { Destroy(); }

  // Replaces any pixels held; false for sizes below 1 × 1, depths other than 24 and 32, or more
  // than 256 MiB of pixels.
  bool Create(int32_t width, int32_t height, int32_t bitsPerPixel);
  void Destroy();
  // Every pixel to the colour (alpha 255 at 32 bits); nothing without pixels.
  void Fill(uint8_t red, uint8_t green, uint8_t blue);
  bool IsCreated() const { return m_created; }

  int AddRef() override { return 1; }
  int Release() override {
    Destroy();
    return 0;
  }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override;
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return m_bitsPerPixel; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return !m_bits.empty(); }
  bool HasAlpha() override { return false; }

 private:
  bool m_created = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  int32_t m_bytesPerPixel = 0;
  int32_t m_pitch = 0;
  std::vector<uint8_t> m_bits;
};

}  // namespace win32only
