// CRenderer: the one object every drawable draws through. It holds the frame's render
// parameters, the render configuration and the current model shader.
//
// The render/ folder: the frame's draw list (opaque grouped by texture, translucent far to near, a
// NaN depth last) drawn pass by pass, render targets and screen quads, camera-facing billboards,
// coloured line lists, shadow maps, depth of field and ambient occlusion frames, and the particle
// effects (particles/: key lists, emitters, the ".3de" reader).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine3d/render/shader.h"
#include "graphics/render_config.h"
#include "graphics/render_param_block.h"

namespace murlengine {

class CRenderer {
 public:
  CRenderer() = default;
  virtual ~CRenderer() = default;
  CRenderer(const CRenderer&) = delete;
  CRenderer& operator=(const CRenderer&) = delete;

  // Replaces the shader with one for this engine and ends any model shader in use.
  bool CreateShader(IGraphEngine* engine);
  void DeleteShader() { m_shader.reset(); }
  // The engine's EndShader; true without a shader.
  bool EndShader();
  // Begins the model shader of one draw; false without a shader.
  bool BeginDraw(IDrawParam* draw);

  CShader* GetShader() const { return m_shader.get(); }
  CRenderParam& GetRenderParam() { return m_renderParam; }
  CRenderConfig& GetRenderConfig() { return m_renderConfig; }

 private:
  CRenderParam m_renderParam;
  CRenderConfig m_renderConfig;
  std::unique_ptr<CShader> m_shader;
};

// The render parameters' debug mode from the scene's debug switches: switch 5 when it is 1, 2
// or 3; 0 when it is 0 or 4 or there are fewer than six switches; otherwise left as it was.
void SetDebugModeFromSwitches(CRenderParam& render, const int32_t* switches, size_t count);

}  // namespace murlengine
