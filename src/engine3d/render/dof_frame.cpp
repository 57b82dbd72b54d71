// The depth-of-field frame.
#include "engine3d/render/dof_frame.h"

#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Draws the depth-of-field picture on one quad from three textures: the sharp scene at stage 0,
// its blurred copy at stage 1 and the Z-map, when given, at stage 2. Create makes the blur buffer
// and the quad that Draw needs.
constexpr int32_t kPointFilter = 0;
constexpr int32_t kLinearFilter = 1;
constexpr int32_t kBlurFormat = 1;  // four 8-bit channels
constexpr int32_t kBlurTaps = 11;

}  // namespace

bool CDOFFrame::Create(int32_t width, int32_t height, IGraphEngine* engine) {
  if (!m_blur.Create(kBlurFormat, width, height, kBlurTaps, engine, false, true) ||
      !m_quad.Create(engine, 0, 0, float(width), float(height), true, 1, 1))
    return false;
  // Stored only once both parts exist; Draw hands this size to the shader.
  m_width = width;
  m_height = height;
  return true;
}

void CDOFFrame::Release() {
  m_quad.Release();
  m_blur.Release();
  m_width = m_height = 0;
}

bool CDOFFrame::Restore(IGraphEngine* engine) { return m_blur.Restore(engine) && m_quad.Restore(); }

bool CDOFFrame::Draw(ITexture* scene, ITexture* zMap, IGraphEngine* engine, float farZ, float a,
                     float b, float c) {
  if (!engine || !scene) return false;
  if (!m_blur.Blur(engine, scene, scene->GetWidth(), scene->GetHeight())) return false;
  engine->SetDepthTest(false);
  engine->SetDepthWrite(false);
  engine->SetBlendMode(0);
  // Bound after the blur, which uses stage 0 for its own passes and unbinds it at the end.
  scene->SetToStage(0, kPointFilter, 0, true);
  if (IRenderTexture* blurred = m_blur.GetSecondTarget().GetTexture())
    blurred->SetToStage(1, kLinearFilter, 0, true);
  if (zMap) zMap->SetToStage(2, kPointFilter, 0, true);
  if (!engine->BeginDepthOfFieldShader(farZ, a, b, c, float(m_width), float(m_height)))
    return false;
  // The result is kept so that the shader is ended after a failed draw too.
  const bool drawn = m_quad.Draw();
  return engine->EndShader() && drawn;
}

}  // namespace murlengine
