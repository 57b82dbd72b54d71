// Render textures of the engine.
#include "graphics/graph_engine/graph_engine_render_target.h"

#include <cstring>
#include <vector>

#include "graphics/graph_engine/graph_engine.h"

namespace graphengined3d11 {

// Gives the engine textures to draw into: creation picks a sample count the device takes, drawing
// is bracketed by Begin and End, and the result is bound to a stage or copied to a surface. Begin
// stores the bound target and viewport in members, so it is refused until End has put them back.
// On device loss ReleaseDeviceObject drops the GPU target but keeps the parameters, which Restore
// passes to Create again.
int32_t SamplesOfRequest(int32_t request) {
  switch (request) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    case 4:
      return 16;
    default:
      return 1;
  }
}

bool CRenderTarget::Create(int32_t width, int32_t height, int32_t count, int32_t formatKind,
                           int32_t multisample, bool depth) {
  // Runs before the checks, so a refused Create also leaves the object empty with its old target
  // gone.
  Destroy();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu || formatKind < 1 || formatKind > 4 || width < 1 || height < 1) return false;
  auto format = platform::GpuFormat(formatKind);
  // n, n − 1, …, 1: the first count the device takes for the format.
  int32_t samples = 1;
  // Request 3 on a device that takes 4 but nothing higher tries 8, 7, 6, 5 and stops at 4.
  for (int32_t n = SamplesOfRequest(multisample); n > 1; --n) {
    if (gpu->SupportsSamples(format, n)) {
      samples = n;
      break;
    }
  }
  m_target = gpu->CreateRenderTarget(width, height, format, samples);
  if (!m_target) return false;
  m_width = width;
  m_height = height;
  m_count = count;
  m_formatKind = formatKind;
  m_request = multisample;
  m_depth = depth;
  m_samples = samples;
  m_hasPixel = m_hasAlpha = true;
  // Widened before multiplying: 16384 x 16384 at 8 bytes is 2147483648, one more than int32_t
  // holds, and is clamped below.
  int64_t estimate = int64_t(width) * height * (formatKind == 2 ? 8 : 4);
  if (multisample != 0) estimate *= 4;
  m_estimate = estimate > INT32_MAX ? INT32_MAX : int32_t(estimate);
  return true;
}

bool CRenderTarget::Begin() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_begun || !m_target || !gpu) return false;
  CDirect3DDevice& device = m_engine->Device();
  m_savedTarget = device.CurrentTarget();
  m_savedViewport = gpu->GetViewport();
  if (!device.SetTargets({true, m_target})) return false;
  gpu->SetViewport({0, 0, float(m_width), float(m_height), 0, 1});
  m_engine->SetCurrentTargetSize(m_width, m_height);
  m_begun = true;
  return true;
}

bool CRenderTarget::End() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_begun || !gpu) return false;
  // Cleared first, so a second End is refused even when the resolve below fails.
  m_begun = false;
  if (m_savedTarget.bound) m_engine->Device().SetTargets(m_savedTarget);
  gpu->SetViewport(m_savedViewport);
  m_engine->SetCurrentTargetSize(int32_t(m_savedViewport.width), int32_t(m_savedViewport.height));
  m_savedTarget = {};
  return gpu->ResolveTarget(m_target);
}

bool CRenderTarget::UnbindStage(int32_t stage) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (gpu) gpu->BindTexture(stage, 0);
  return true;
}

bool CRenderTarget::SetToStage(int32_t stage, int32_t filter, int32_t, bool clamp) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_target || !gpu) return false;
  gpu->BindTexture(stage, m_target);
  return m_engine->Samplers().BindSampler(stage, filter, clamp, *gpu);
}

bool CRenderTarget::CopyToSurface(ISurface* surface) {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!m_target || !gpu || !surface || surface->GetWidth() != m_width ||
      surface->GetHeight() != m_height || surface->GetBitsPerPixel() != 32 ||
      surface->GetPitch() < m_width * 4)
    return false;
  // Read into a staging copy first: a failed read leaves the surface untouched.
  std::vector<uint8_t> pixels(size_t(m_width) * size_t(m_height) * 4);
  if (!gpu->ReadTarget(m_target, pixels.data(), m_width * 4)) return false;
  // The read is tightly packed while the surface pitch may be wider, so rows are copied singly: at
  // width 100 each moves 400 bytes whatever the pitch.
  for (int32_t y = 0; y < m_height; ++y)
    std::memcpy(surface->GetPixelAddress(0, y), &pixels[size_t(y) * size_t(m_width) * 4],
                size_t(m_width) * 4);
  return true;
}

void CRenderTarget::ReleaseDeviceObject() {
  // End needs m_target and m_engine, so it must run before either is cleared.
  if (m_begun) End();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_target && gpu) gpu->Destroy(m_target);
  m_target = 0;
}

void CRenderTarget::Destroy() {
  // Drawing stops without re-binding the saved target.
  m_begun = false;
  m_savedTarget = {};
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_target && gpu) gpu->Destroy(m_target);
  m_target = 0;
  m_width = m_height = m_count = m_formatKind = m_request = 0;
  m_depth = m_hasPixel = m_hasAlpha = false;
  m_samples = 1;
  m_estimate = 0;
}

bool CRenderTarget::Restore() {
  // Width 0 means nothing was created, or Destroy ran, so there is nothing to rebuild.
  if (m_width <= 0) return true;
  // Create takes these by value; its opening Destroy zeroes the members, and references would then
  // read 0.
  return Create(m_width, m_height, m_count, m_formatKind, m_request, m_depth);
}

}  // namespace graphengined3d11
