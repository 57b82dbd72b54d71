// The blur buffer.
#include "engine3d/render/blur_buffer.h"

#include "engine3d/core/error_queue.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

// Blurs a texture by drawing the same quad twice with the blur shader, from the source into the
// first target and from there into the second. Create must succeed before Blur, which uses the tap
// count and flags stored there.
constexpr int32_t kLinearFilter = 1;

}  // namespace

bool CBlurBuffer::Create(int32_t format, int32_t width, int32_t height, int32_t taps,
                         IGraphEngine* engine, bool flagG, bool flagW) {
  // Lets Create run again with another size or format.
  Release();
  for (CRenderTarget* target : {&m_first, &m_second}) {
    if (!target->Create(width, height, format, 0, false, engine))
      return ReportError("%s", platform::Sys("CBlurBuffer::Create()\n"
                                             "レンダーターゲットテクスチャの作成に失敗しました\n"
                                             "ビデオカードがこのテクスチャフォーマットに対応して"
                                             "いない可能性があります"));
  }
  if (!m_quad.Create(engine, 0, 0, float(width), float(height), true, 1, 1)) return false;
  m_flagG = flagG;
  m_flagW = flagW;
  m_taps = taps;
  return true;
}

void CBlurBuffer::Release() {
  m_quad.Release();
  m_first.Release();
  m_second.Release();
}

bool CBlurBuffer::Restore(IGraphEngine*) { return m_quad.Restore(); }

bool CBlurBuffer::Blur(IGraphEngine* engine, ITexture* source, int32_t width, int32_t height) {
  if (!engine) return false;
  // The quad has to replace every pixel it covers, so neither depth nor blending may take part.
  engine->SetDepthTest(false);
  engine->SetDepthWrite(false);
  engine->SetBlendMode(0);

  if (!engine->BeginBlurShader(m_flagG, m_flagW, m_taps, true, width, height)) return false;
  if (!source || !m_first.Begin()) return false;
  // The first target has begun by now, so a failure must leave through EndAfterFailure, not a
  // plain return.
  if (!source->SetToStage(0, kLinearFilter, 0, true) || !m_quad.Draw())
    return EndAfterFailure(m_first);
  if (!m_first.End() || !engine->EndShader()) return false;

  if (!engine->BeginBlurShader(m_flagG, m_flagW, m_taps, false, width, height)) return false;
  IRenderTexture* first = m_first.GetTexture();
  if (!first || !first->SetToStage(0, kLinearFilter, 0, true) || !m_second.Begin()) return false;
  if (!m_quad.Draw()) return EndAfterFailure(m_second);
  // The next Blur renders into this texture again, and a texture should not be bound for reading
  // while it is the render target.
  if (!m_second.End() || !first->UnbindStage(0)) return false;
  return engine->EndShader();
}

}  // namespace murlengine
