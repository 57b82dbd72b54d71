// graphengined3d11::CRenderTarget: a texture the engine draws into, multisampled when asked and
// the device allows, with its own depth buffer; it keeps its parameters to rebuild itself.
#pragma once

#include <cstdint>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "iface/graph_engine.h"

namespace graphengined3d11 {

// Samples of a multisample request: 1 → 2, 2 → 4, 3 → 8, 4 → 16, anything else 1.
int32_t SamplesOfRequest(int32_t request);

class CRenderTarget : public IRenderTexture, public graphengine::CManagedCount<CRenderTarget> {
 public:
  explicit CRenderTarget(CGraphEngine* engine) : m_engine(engine) {}
  ~CRenderTarget() override { Destroy(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  bool Create(ISurface*, bool) override { return false; }
  void Destroy() override;
  bool IsCreated() override { return m_target != 0; }
  bool HasPixel() override { return m_hasPixel; }
  bool HasAlpha() override { return m_hasAlpha; }
  int32_t GetWidth() override { return m_width; }
  int32_t GetHeight() override { return m_height; }
  int32_t GetTextureWidth() override { return m_width; }
  int32_t GetTextureHeight() override { return m_height; }
  bool SetToStage(int32_t stage, int32_t filter, int32_t ignored, bool clamp) override;

  bool Create(int32_t width, int32_t height, int32_t count, int32_t formatKind, int32_t multisample,
              bool depth) override;
  bool Begin() override;
  bool End() override;
  bool UnbindStage(int32_t stage) override;
  bool CopyToSurface(ISurface* surface) override;

  // Device loss: ends drawing and drops the GPU target; the parameters stay for Restore.
  void ReleaseDeviceObject();
  bool Restore();
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  int32_t Estimate() const { return m_estimate; }
  int32_t Samples() const { return m_samples; }
  GpuId Id() const { return m_target; }

 private:
  CGraphEngine* m_engine;
  GpuId m_target = 0;
  int32_t m_width = 0, m_height = 0, m_count = 0, m_formatKind = 0, m_request = 0;
  bool m_depth = false;
  bool m_hasPixel = false, m_hasAlpha = false;
  int32_t m_samples = 1;
  bool m_begun = false;
  CDirect3DDevice::Target m_savedTarget;
  platform::GpuViewport m_savedViewport;
  int32_t m_estimate = 0;
};

}  // namespace graphengined3d11
