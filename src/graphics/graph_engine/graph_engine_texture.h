// graphengined3d11::CTexture: an immutable GPU texture made from a CPU surface, with mipmap levels
// made on the CPU by 2 × 2 averaging; it keeps the surface to rebuild itself. Also the engine's
// private level surfaces and the mipmap helpers.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "iface/graph_engine.h"

namespace graphengined3d11 {

// Levels of a mipmapped W × H texture: 1, plus one for each halving while both sizes are above
// 1 and even (64 × 48 → 5, 100 × 80 → 3, 100 × 75 → 1).
int32_t ComputeMipLevelCount(int32_t width, int32_t height);

// Each byte of each target pixel is the truncated mean of the same byte of the 2 × 2 source
// pixels; false unless the source is exactly twice the target's size.
bool DownsampleBox(ISurface* target, ISurface* source);

// The debug colour of a level as red, green, blue: blue, green, red, then cyan for level 3 on.
struct MipColor {
  uint8_t red, green, blue;
};
MipColor MipLevelColor(int32_t level);

// The engine's CPU surface for mipmap levels: 4 bytes a pixel, rows padded to 16 bytes, no
// separate alpha plane.
class CSurface : public ISurface {
 public:
  enum class Kind { kPixelAndAlpha, kPixelOnly, kAlphaOnly };
  // One reference, or null for a size below 1 × 1 or beyond the 32-bit buffer limit.
  static CSurface* Create(int32_t width, int32_t height, Kind kind);
  // One of another surface's size and kind; null when it has neither colour nor alpha.
  static CSurface* CreateLike(ISurface* other);

  int AddRef() override { return ++m_refCount; }
  int Release() override;
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_data + int64_t(x) * 4 + int64_t(y) * m_pitch;
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetBitsPerPixel() override { return 32; }
  int32_t GetPitch() override { return m_pitch; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return m_hasPixel; }
  bool HasAlpha() override { return m_hasAlpha; }

 private:
  CSurface() = default;
  ~CSurface() override = default;

  int m_refCount = 1;
  int32_t m_width = 0, m_height = 0, m_pitch = 0;
  bool m_hasPixel = false, m_hasAlpha = false;
  std::vector<uint8_t> m_buffer;
  uint8_t* m_data = nullptr;
};

class CTexture : public ITexture, public graphengine::CManagedCount<CTexture> {
 public:
  explicit CTexture(CGraphEngine* engine) : m_engine(engine) {}
  ~CTexture() override { Destroy(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  bool Create(ISurface* surface, bool mipmap) override;
  void Destroy() override;
  bool IsCreated() override { return m_texture != 0; }
  bool HasPixel() override { return m_hasPixel; }
  bool HasAlpha() override { return m_hasAlpha; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override;

  // Device loss and the colouring switch: the GPU texture goes, the source surface stays.
  void ReleaseDeviceObject();
  // Makes the texture again from the kept surface; true when none is kept.
  bool Restore();
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  int32_t Estimate() const { return m_estimate; }
  int32_t Levels() const { return m_levels; }
  GpuId Id() const { return m_texture; }

 private:
  CGraphEngine* m_engine;
  GpuId m_texture = 0;
  ISurface* m_source = nullptr;  // one reference
  int32_t m_width = 0, m_height = 0, m_levels = 0;
  bool m_hasPixel = false, m_hasAlpha = false, m_mipmap = false;
  int32_t m_estimate = 0;
};

}  // namespace graphengined3d11
