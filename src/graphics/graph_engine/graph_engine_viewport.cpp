// Viewports of the engine.
#include "graphics/graph_engine/graph_engine_viewport.h"

#include "graphics/graph_engine/graph_engine.h"

namespace graphengined3d11 {

// Switches the device to this rectangle and back, keeping the engine's current target size in
// step. Begin refuses to nest, so the saved viewport is not overwritten before End puts it back.
bool CViewport::Begin() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_active || !gpu) return false;
  m_saved = gpu->GetViewport();
  gpu->SetViewport(m_viewport);
  m_engine->SetCurrentTargetSize(int32_t(m_viewport.width), int32_t(m_viewport.height));
  m_active = true;
  return true;
}

bool CViewport::End() {
  if (m_active) {
    GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
    if (gpu) gpu->SetViewport(m_saved);
    if (m_engine) m_engine->SetCurrentTargetSize(int32_t(m_saved.width), int32_t(m_saved.height));
  }
  m_active = false;
  // True even when nothing was active, so an unmatched End is harmless.
  return true;
}

}  // namespace graphengined3d11
