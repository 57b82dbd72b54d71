// surfacefactory::CSurface: the factory's CPU picture, 4 bytes a pixel with alpha in byte 3.
//
// The pixel block of a released surface is kept on a shelf for the next surface of the same byte
// size: a look rebuilt each frame at one size (a control whose label or state changes) takes
// back the blocks its last build gave up instead of new ones, so the heap is not churned with
// blocks of that size every frame. The shelf keeps at most kShelfBytes in blocks of at most
// kShelfBlockBytes each, the oldest given up first.
#pragma once

#include <cstdint>
#include <memory>

#include "iface/surface.h"
#include "platform/thread.h"

namespace surfacefactory {

enum class SurfaceKind { kPixelAndAlpha, kPixelOnly, kAlphaOnly };
// kNone leaves the pixels as the allocator gives them (row padding and spare bytes are still
// zero): for decoders that write every pixel, so a large picture is not written twice.
enum class SurfaceFill { kZero, kNone };

class CSurface : public ISurface {
 public:
  // The largest buffer a surface may hold (pitch × height plus the spare bytes).
  static constexpr int64_t kMaxBufferBytes = 0x7FFFFFFF;
  // Room for the step to an 8-byte boundary and slack after the last row.
  static constexpr int64_t kSpareBytes = 40;
  static constexpr int64_t kShelfBytes = 4 << 20;
  static constexpr int64_t kShelfBlockBytes = 256 << 10;
  static constexpr size_t kShelfBlocks = 512;

  // A new surface with one reference, zero-filled unless asked otherwise, or null for a size
  // below 1 × 1, a buffer beyond kMaxBufferBytes, or no memory.
  static CSurface* Create(int32_t width, int32_t height, SurfaceKind kind,
                          SurfaceFill fill = SurfaceFill::kZero);

  int AddRef() override;
  int Release() override;
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override;
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return m_bitsPerPixel; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return m_hasPixel; }
  bool HasAlpha() override { return m_hasAlpha; }

 private:
  CSurface() = default;
  // Puts the block on the shelf (or frees it).
  ~CSurface() override;

  int m_refCount = 1;
  thread::CCriticalSection m_lock;  // guards m_refCount only
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  int32_t m_bytesPerPixel = 0;
  int32_t m_pitch = 0;
  bool m_hasPixel = false;
  bool m_hasAlpha = false;
  std::unique_ptr<uint8_t[]> m_buffer;
  int64_t m_bufferBytes = 0;
  uint8_t* m_data = nullptr;  // pixel (0, 0): the first 8-byte boundary inside m_buffer
};

}  // namespace surfacefactory
