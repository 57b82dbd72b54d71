// CDOFFrame: depth of field. The scene is blurred, then drawn with the sharp scene, the blurred
// scene and the Z-map bound to the depth-of-field program.
#pragma once

#include <cstdint>

#include "engine3d/render/blur_buffer.h"
#include "engine3d/render/screen_sprite.h"

class IGraphEngine;
class ITexture;

namespace murlengine {

class CDOFFrame {
 public:
  CDOFFrame() = default;
  virtual ~CDOFFrame() = default;
  CDOFFrame(const CDOFFrame&) = delete;
  CDOFFrame& operator=(const CDOFFrame&) = delete;

  bool Create(int32_t width, int32_t height, IGraphEngine* engine);
  void Release();
  // Writes the blur quad and then the output quad again when they lost their vertices.
  bool Restore(IGraphEngine* engine);
  // far, a, b and c go to the program as they are (the view divides c by 1000).
  bool Draw(ITexture* scene, ITexture* zMap, IGraphEngine* engine, float farZ, float a, float b,
            float c);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  CBlurBuffer& GetBlurBuffer() { return m_blur; }

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  CBlurBuffer m_blur;
  CSprite m_quad;
};

}  // namespace murlengine
