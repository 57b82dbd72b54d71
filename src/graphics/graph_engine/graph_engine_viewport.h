// graphengined3d11::CViewport: a rectangle of the bound target that drawing can be limited to,
// restoring the previous one when it ends.
#pragma once

#include <cstdint>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "iface/graph_engine.h"

namespace graphengined3d11 {

// Holds a rectangle with a depth range and applies it to the device between Begin and End. Set
// only stores values, so a change made while active reaches the device at the next Begin. The
// destructor calls End, which restores the previous viewport if Begin is still open.
class CViewport : public IViewport, public graphengine::CManagedCount<CViewport> {
 public:
  explicit CViewport(CGraphEngine* engine) : m_engine(engine) {}
  ~CViewport() override { End(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  bool Begin() override;
  bool End() override;
  int32_t GetX() override { return int32_t(m_viewport.x); }
  int32_t GetY() override { return int32_t(m_viewport.y); }
  int32_t GetWidth() override { return int32_t(m_viewport.width); }
  int32_t GetHeight() override { return int32_t(m_viewport.height); }
  float GetMinZ() override { return m_viewport.minZ; }
  float GetMaxZ() override { return m_viewport.maxZ; }
  void Set(int32_t x, int32_t y, int32_t width, int32_t height, float minZ, float maxZ) override {
    m_viewport = {float(x), float(y), float(width), float(height), minZ, maxZ};
  }
  void ForgetEngine() {
    // Cleared so that a later End, including the destructor's, restores nothing through the
    // engine.
    m_active = false;
    m_engine = nullptr;
  }

 private:
  CGraphEngine* m_engine;
  platform::GpuViewport m_viewport{0, 0, 0, 0, 0, 0};
  // Meaningful only while m_active is true; Begin fills it.
  platform::GpuViewport m_saved;
  bool m_active = false;
};

}  // namespace graphengined3d11
