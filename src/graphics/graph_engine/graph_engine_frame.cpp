// The graph engine's frame cycle: listeners, targets and clears, pipeline state, capture.
#include <algorithm>

#include "graphics/graph_engine/graph_engine.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace graphengined3d11 {

/* ===== listeners ===== */

bool CGraphEngine::AddListener(IDXPlugin* listener) {
  // Null and duplicates are refused, so each listener is called once per pass and one
  // RemoveListener takes it out entirely.
  if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
    return false;
  // Listeners are called in the order they were added, which is also their drawing order.
  m_listeners.push_back(listener);
  return true;
}

bool CGraphEngine::RemoveListener(IDXPlugin* listener) {
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it == m_listeners.end()) return false;
  m_listeners.erase(it);
  return true;
}

bool CGraphEngine::AnyListenerDrawing() {
  for (IDXPlugin* listener : m_listeners)
    if (listener->IsDrawing()) return true;
  return false;
}

void CGraphEngine::DetachListeners() {
  // A listener may unregister itself inside OnDetach: walk a copy of the list.
  std::vector<IDXPlugin*> listeners = m_listeners;
  for (IDXPlugin* listener : listeners) listener->OnDetach();
  // Comes after the callbacks so that objects the listeners let go of in OnDetach are freed now
  // rather than at the next frame.
  PurgeUnused();
}

/* ===== frame ===== */

bool CGraphEngine::BeginFrame() {
  // The frame is drawn in the device's own GL context: a paint while a box is up comes with the
  // box's context current.
  if (GpuDevice* gpu = Gpu()) gpu->MakeCurrent();
  // The first listener that refuses ends the frame start: later ones are not asked, and the purge
  // below waits for another call.
  for (IDXPlugin* listener : m_listeners)
    if (!listener->OnBeginFrame()) return false;
  PurgeUnused();
  return true;
}

bool CGraphEngine::SetBackBufferTarget() {
  // Without the target nothing else is reset, and the pipeline state stays as it was.
  if (!m_device.SetTargets({true, 0})) return false;
  m_device.ForgetDepthState();
  // New targets: whatever was bound may have to be issued again.
  ForgetBindings();
  // Puts the pipeline into a known state for the new target, stopping at the first failure.
  // SetBlendMode still uses the old colour-write flag; SetColorWrite then selects the blend state
  // again with writing on.
  return SetBlendMode(0) && SetDepthTest(false) && SetDepthWrite(false) && SetColorWrite(true) &&
         SetAlphaTest(false, 0);
}

// Stops at the first listener that fails; what earlier ones drew stays in the target.
bool CGraphEngine::DrawListeners() {
  for (IDXPlugin* listener : m_listeners)
    if (!listener->OnDraw()) return false;
  return true;
}

bool CGraphEngine::EndFrame() {
  m_device.UnbindAll();
  return true;
}

bool CGraphEngine::Present() {
  GpuDevice* gpu = Gpu();
  if (!gpu) return false;
  // The host reports no device removal; only a failed swap would, and it answers true anyway.
  gpu->Present(m_device.Vsync());
  return true;
}

bool CGraphEngine::Clear(uint32_t argb) {
  GpuDevice* gpu = Gpu();
  // Needs a bound target as well as a device, so SetBackBufferTarget or a render texture's Begin
  // has to come first.
  if (!gpu || !m_device.CurrentTarget().bound) return false;
  // Reorders ARGB bytes into RGBA floats: 0x80FF4000 becomes red 1.0, green 64/255 (about 0.25),
  // blue 0 and alpha 128/255 (about 0.5).
  const float rgba[4] = {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                         float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f};
  return gpu->ClearColor(rgba);
}

// The depth argument is ignored. A successful Clear proves that a device is open, so Gpu() can be
// used without another test.
bool CGraphEngine::ClearAll(uint32_t argb, float) {
  if (!Clear(argb)) return false;
  return Gpu()->ClearDepth();
}

bool CGraphEngine::CaptureScreen(ISurface* surface) {
  // A capture needs the device, not the sprite engine: one made before any frame was drawn
  // gives the cleared frame.
  if (!surface || !Initialize() || !BeginFrame()) return false;
  // The caller's reference is held from here on, so every later exit has to release the target.
  IRenderTexture* target = CreateRenderTexture();
  if (!target) return false;
  if (!target->Create(surface->GetWidth(), surface->GetHeight(), 1, 1, GetMultisampleLevel(),
                      true)) {
    ErrorBox("%s", platform::Sys("レンダーターゲットの作成に失敗しました"));
    target->Release();
    return false;
  }
  // Remembers whether Begin succeeded, because End must follow it even when the clear or a
  // listener fails.
  bool begun = false;
  // The back buffer pass comes first for its state reset; Begin then redirects drawing into the
  // texture.
  bool ok =
      SetBackBufferTarget() && (begun = target->Begin()) && ClearAll(0, 1.0f) && DrawListeners();
  // End stands on the left so that it runs even when ok is already false.
  if (begun) ok = target->End() && ok;
  // Everything is unbound before the pixels are copied out, and a failed drawing leaves the
  // surface without a copy.
  ok = ok && EndFrame() && target->CopyToSurface(surface);
  // The manager still holds its own reference, so this parks the target and a later purge frees
  // it.
  target->Release();
  return ok;
}

/* ===== pipeline state ===== */

void CGraphEngine::ResetRenderState() {
  // Only the sampler step depends on this test; the resets below run without a device too, so the
  // stored flags return to their defaults either way.
  if (GpuDevice* gpu = Gpu()) {
    if (m_samplers.WrapCount() > 1) {
      for (int32_t stage = 0; stage < CSamplerStateManager::kStages; ++stage)
        m_samplers.BindSampler(stage, 1, false, *gpu);
    }
  }
  m_device.UnbindAll();
  SetBlendMode(0);
  SetDepthTest(false);
  SetDepthWrite(false);
  SetColorWrite(true);
  SetAlphaTest(false, 0);
  // Done last, so that the next Bind of a buffer reaches the device instead of being skipped as
  // already bound.
  ForgetBindings();
}

bool CGraphEngine::SetSpriteShader(int32_t, bool quadMode, int32_t drawFilter, bool hasAlpha,
                                   uint32_t multiplyColor, uint32_t addColor, bool variant,
                                   bool clip, float clipLeft, float clipTop, float clipRight,
                                   float clipBottom, float clipTextureWidth,
                                   float clipTextureHeight, int32_t viewWidth, int32_t viewHeight) {
  return m_spriteShader.Set(quadMode, drawFilter, hasAlpha, multiplyColor, addColor, variant, clip,
                            clipLeft, clipTop, clipRight, clipBottom, clipTextureWidth,
                            clipTextureHeight, viewWidth, viewHeight);
}

bool CGraphEngine::SetTransformedSpriteShader(int32_t textured, bool flagB, bool alphaBlending,
                                              bool flagD, int32_t backBufferSize, uint32_t color) {
  // Despite its type this is a switch: any non-zero value selects the back buffer's size, 0 the
  // view's.
  const bool back = backBufferSize != 0;
  return m_transformedSpriteShader.Set(textured, flagB, alphaBlending, flagD,
                                       back ? m_backBufferWidth : m_viewWidth,
                                       back ? m_backBufferHeight : m_viewHeight, color);
}

bool CGraphEngine::SetBlendMode(int32_t mode) {
  // Stored before the device test, so the mode is remembered even when the call fails, and
  // SetColorWrite can combine it with its own flag.
  m_blendMode = mode;
  GpuDevice* gpu = Gpu();
  return gpu && m_blend.SelectBlendState(mode, m_colorWrite, *gpu);
}

bool CGraphEngine::SetAlphaTest(bool enable, int32_t reference) {
  m_alphaTest = enable;
  // Scales a byte reference to the 0 to 1 range: 128 becomes about 0.502. Both values are only
  // stored here, with no device call, so this cannot fail.
  m_alphaReference = float(reference) / 255.0f;
  return true;
}

bool CGraphEngine::SetDepthTest(bool enable) {
  m_depthTest = enable;
  // Test and write form one device state, so each setter passes its new flag along with the
  // other's current one.
  return m_device.SetDepthState(m_depthTest, m_depthWrite);
}

bool CGraphEngine::SetDepthWrite(bool enable) {
  m_depthWrite = enable;
  return m_device.SetDepthState(m_depthTest, m_depthWrite);
}

bool CGraphEngine::SetColorWrite(bool enable) {
  m_colorWrite = enable;
  GpuDevice* gpu = Gpu();
  // Colour writing is part of the blend state, so the current blend mode is selected again with
  // the new flag.
  return gpu && m_blend.SelectBlendState(m_blendMode, m_colorWrite, *gpu);
}

bool CGraphEngine::SetRasterizerState(int32_t mode) { return m_device.SetRasterizerMode(mode); }

}  // namespace graphengined3d11
