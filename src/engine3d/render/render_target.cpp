// The 3-D render target.
#include "engine3d/render/render_target.h"

#include "engine3d/core/error_queue.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"

namespace murlengine {

// Owns one engine render texture and forwards begin and end calls to it. Size and settings are
// recorded only once the device has accepted them, and this reset runs on each release, so they
// never describe a texture that is gone.
void CRenderTarget::ClearFields() {
  m_width = m_height = 0;
  m_flag = false;
  m_multisample = 0;
  m_created = false;
}

bool CRenderTarget::Create(int32_t width, int32_t height, int32_t format, int32_t multisample,
                           bool flag, IGraphEngine* engine) {
  // Releasing first lets the same object be created again with another size, and means a null
  // engine leaves it empty.
  Release();
  if (!engine) return false;
  m_texture = engine->CreateRenderTexture();
  if (!m_texture) return false;
  if (!m_texture->Create(width, height, 1, format, multisample, flag))
    return ReportError("%s", platform::Sys("レンダーターゲットの作成に失敗しました\n"
                                           "ビデオカードが対応していない可能性があります"));
  m_width = width;
  m_height = height;
  m_multisample = multisample;
  m_flag = flag;
  m_created = true;
  return true;
}

// Can be called repeatedly, since the pointer is cleared after its reference is dropped.
void CRenderTarget::Release() {
  if (m_texture) m_texture->Release();
  m_texture = nullptr;
  ClearFields();
}

bool CRenderTarget::Begin() { return m_texture && m_texture->Begin(); }

bool CRenderTarget::End() { return m_texture ? m_texture->End() : true; }

bool EndAfterFailure(CRenderTarget& target) {
  target.End();
  return false;
}

}  // namespace murlengine
