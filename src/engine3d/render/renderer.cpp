// The renderer.
#include "engine3d/render/renderer.h"

#include "iface/graph_engine.h"

namespace murlengine {

// Pairs one engine's shader with the parameters and configuration passed to it at each draw. The
// old shader goes before the engine is checked, so after a null engine BeginDraw fails until a
// later call succeeds.
bool CRenderer::CreateShader(IGraphEngine* engine) {
  m_shader.reset();
  if (!engine) return false;
  m_shader = std::make_unique<CShader>(engine);
  engine->EndShader();
  return true;
}

bool CRenderer::EndShader() { return m_shader ? m_shader->GetGraphEngine()->EndShader() : true; }

bool CRenderer::BeginDraw(IDrawParam* draw) {
  if (!m_shader) return false;
  return m_shader->Begin(draw, &m_renderParam, &m_renderConfig);
}

void SetDebugModeFromSwitches(CRenderParam& render, const int32_t* switches, size_t count) {
  constexpr size_t kDebugSwitch = 5;
  if (!switches || count <= kDebugSwitch) {
    render.m_debugMode = 0;
    return;
  }
  const int32_t value = switches[kDebugSwitch];
  // Values outside 0 to 4 match neither branch: a switch of 7 keeps the earlier mode.
  if (value >= 1 && value <= 3)
    render.m_debugMode = value;
  else if (value == 0 || value == 4)
    render.m_debugMode = 0;
}

}  // namespace murlengine
