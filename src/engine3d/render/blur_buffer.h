// CBlurBuffer: a separable two-pass blur of a texture through two render targets; the
// horizontal pass writes the first, the vertical pass the second, which holds the result.
#pragma once

#include <cstdint>

#include "engine3d/render/render_target.h"
#include "engine3d/render/screen_sprite.h"

class IGraphEngine;
class ITexture;

namespace murlengine {

class CBlurBuffer {
 public:
  CBlurBuffer() = default;
  virtual ~CBlurBuffer() = default;
  CBlurBuffer(const CBlurBuffer&) = delete;
  CBlurBuffer& operator=(const CBlurBuffer&) = delete;

  // Both targets (no multisampling) and a quad of the blur size; a target the device refuses
  // is reported.
  bool Create(int32_t format, int32_t width, int32_t height, int32_t taps, IGraphEngine* engine,
              bool flagG, bool flagW);
  void Release();
  // Writes the quad again when its buffer lost its contents; true when there is nothing to do.
  bool Restore(IGraphEngine* engine);
  // Blurs source (width x height) into the second target; false at the first step that fails.
  bool Blur(IGraphEngine* engine, ITexture* source, int32_t width, int32_t height);

  CRenderTarget& GetFirstTarget() { return m_first; }
  CRenderTarget& GetSecondTarget() { return m_second; }
  int32_t GetTaps() const { return m_taps; }

 private:
  bool m_flagG = false;
  bool m_flagW = false;
  int32_t m_taps = 3;
  CRenderTarget m_first;
  CRenderTarget m_second;
  CSprite m_quad;
};

}  // namespace murlengine
