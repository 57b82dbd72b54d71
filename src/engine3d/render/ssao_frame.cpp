// The SSAO frame.
#include "engine3d/render/ssao_frame.h"

#include "engine3d/core/math3d.h"
#include "iface/graph_engine.h"

namespace murlengine {

namespace {

// Makes ambient occlusion in two stages that share one screen quad. Draw runs the occlusion
// program over the Z-map into an image of its own and blurs it; Compose later lays the blurred
// image over the current target. Create has to succeed before either, and Compose shows whatever
// the last blur left.
constexpr int32_t kPointFilter = 0;
constexpr int32_t kFormat = 1;  // four 8-bit channels
constexpr int32_t kBlurTaps = 3;
constexpr int32_t kBlendAlpha = 1;
constexpr int32_t kBlendOcclusionOnly = 6;

float ValueAt(const std::vector<float>& values, size_t index) {
  return index < values.size() ? values[index] : 0.0f;
}

}  // namespace

bool CSSAOFrame::Create(int32_t width, int32_t height, IGraphEngine* engine) {
  // Allows a repeated Create. The size is stored only once all three parts exist, so after a
  // failure it reads 0 by 0.
  Release();
  if (!m_quad.Create(engine, 0, 0, float(width), float(height), true, 1, 1) ||
      !m_occlusion.Create(width, height, kFormat, 0, false, engine) ||
      !m_blur.Create(kFormat, width, height, kBlurTaps, engine, false, true))
    return false;
  m_width = width;
  m_height = height;
  return true;
}

void CSSAOFrame::Release() {
  m_blur.Release();
  m_quad.Release();
  m_occlusion.Release();
  m_width = m_height = 0;
}

bool CSSAOFrame::Restore(IGraphEngine* engine) {
  return m_quad.Restore() && m_blur.Restore(engine);
}

bool CSSAOFrame::Draw(IGraphEngine* engine, ITexture* zMap, int32_t width, int32_t height,
                      const CProjection& projection, const std::vector<float>& ssaoValues) {
  if (!engine) return false;
  engine->SetDepthTest(false);
  engine->SetDepthWrite(false);
  engine->SetBlendMode(0);
  float v[6];
  // The first three entries are skipped, so v[0] is entry 3 and v[5] is entry 8.
  for (size_t i = 0; i < 6; ++i) v[i] = ValueAt(ssaoValues, 3 + i);
  if (!engine->BeginSSAOShader(projection.GetWidth(), projection.GetHeight(), projection.GetAngle(),
                               projection.GetNear(), projection.GetFar(), v[0], v[1], v[2], v[3],
                               v[4], v[5], width, height))
    return false;
  if (!zMap || !m_occlusion.Begin()) return false;
  // From here the occlusion target is open, so a failed step leaves through EndAfterFailure
  // instead of a bare false.
  if (!zMap->SetToStage(0, kPointFilter, 0, true) || !m_quad.Draw())
    return EndAfterFailure(m_occlusion);
  // The target is closed before the blur samples its texture.
  if (!m_occlusion.End() || !engine->EndShader()) return false;
  return m_blur.Blur(engine, m_occlusion.GetTexture(), width, height);
}

bool CSSAOFrame::Compose(IGraphEngine* engine, uint32_t color, bool occlusionOnly) {
  if (!engine) return false;
  engine->SetDepthTest(false);
  engine->SetDepthWrite(false);
  IRenderTexture* blurred = m_blur.GetSecondTarget().GetTexture();
  if (!blurred || !blurred->SetToStage(0, kPointFilter, 0, true)) return false;
  // The top byte of the given colour is dropped and full alpha put in: 0x00204060 becomes
  // 0xFF204060.
  const uint32_t argb = occlusionOnly ? 0xFFFFFFFFu : (0xFF000000u | (color & 0x00FFFFFFu));
  if (!engine->SetTransformedSpriteShader(1, false, false, true, 0, argb)) return false;

  IViewport* viewport = engine->CreateViewport();
  if (!viewport) return false;
  // Covers the engine's full size, which may differ from the size the occlusion image was made
  // with.
  viewport->Set(0, 0, engine->GetWidth(), engine->GetHeight(), 0.0f, 1.0f);
  const bool begun = viewport->Begin();
  bool ok = begun;
  // End is paired only with a Begin that succeeded, while the viewport itself is released on both
  // paths.
  if (begun) {
    engine->SetBlendMode(occlusionOnly ? kBlendOcclusionOnly : kBlendAlpha);
    ok = m_quad.Draw();
    viewport->End();
  }
  viewport->Release();
  return ok;
}

}  // namespace murlengine
