// CSSAOFrame: screen-space ambient occlusion. An occlusion image is drawn from the Z-map into
// its own target, blurred, and composed over the scene with a colour.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/render/blur_buffer.h"
#include "engine3d/render/render_target.h"
#include "engine3d/render/screen_sprite.h"

class IGraphEngine;
class ITexture;

namespace murlengine {

class CProjection;

class CSSAOFrame {
 public:
  CSSAOFrame() = default;
  virtual ~CSSAOFrame() = default;
  CSSAOFrame(const CSSAOFrame&) = delete;
  CSSAOFrame& operator=(const CSSAOFrame&) = delete;

  bool Create(int32_t width, int32_t height, IGraphEngine* engine);
  void Release();
  bool Restore(IGraphEngine* engine);
  /* ssaoValues is the scene's list: entries 0-2 the compose colour, 3-8 the occlusion settings
     handed to the program in order; an entry past the end of the list counts as 0. */
  bool Draw(IGraphEngine* engine, ITexture* zMap, int32_t width, int32_t height,
            const CProjection& projection, const std::vector<float>& ssaoValues);
  // color is 0x00RRGGBB; occlusion only draws it white, replacing what was drawn.
  bool Compose(IGraphEngine* engine, uint32_t color, bool occlusionOnly);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  CBlurBuffer& GetBlurBuffer() { return m_blur; }
  CRenderTarget& GetOcclusionTarget() { return m_occlusion; }

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  CSprite m_quad;
  CRenderTarget m_occlusion;
  CBlurBuffer m_blur;
};

}  // namespace murlengine
