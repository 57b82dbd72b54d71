// graphengined3d11::CVertexShader and CPixelShader: shader objects made by the engine for its
// shader sets, keeping their code (and the vertex shader its element codes) for rebuilding.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/graph_engine/graph_engine_objects.h"
#include "graphics/graph_engine/graph_engine_states.h"
#include "platform/interface.h"

namespace graphengined3d11 {

class CVertexShader : public IInterface, public graphengine::CManagedCount<CVertexShader> {
 public:
  explicit CVertexShader(CGraphEngine* engine) : m_engine(engine) {}
  ~CVertexShader() override { ReleaseDeviceObject(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  // The result is the input layout's: codes outside 0-11 fail.
  bool Create(const void* code, int32_t size, const int32_t* codes, int32_t count);
  // Binds the shader and its layout unless the render-state record shows them.
  bool Bind();
  bool Restore();
  void ReleaseDeviceObject();
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  int32_t Estimate() const { return int32_t(m_code.size()); }
  bool HasCode() const { return !m_code.empty(); }

 private:
  CGraphEngine* m_engine;
  GpuId m_shader = 0;
  std::vector<uint8_t> m_code;
  CInputLayout m_layout;
  std::vector<int32_t> m_codes;
};

class CPixelShader : public IInterface, public graphengine::CManagedCount<CPixelShader> {
 public:
  explicit CPixelShader(CGraphEngine* engine) : m_engine(engine) {}
  ~CPixelShader() override { ReleaseDeviceObject(); }
  int AddRef() override { return AddRefCount(); }
  int Release() override { return ReleaseCount(); }

  bool Create(const void* code, int32_t size);
  // Binds unless the render-state record's pixel-shader entry shows it.
  bool Bind();
  bool Restore();
  void ReleaseDeviceObject();
  void ForgetEngine() {
    ReleaseDeviceObject();
    m_engine = nullptr;
  }
  int32_t Estimate() const { return int32_t(m_code.size()); }
  bool HasCode() const { return !m_code.empty(); }

 private:
  CGraphEngine* m_engine;
  GpuId m_shader = 0;
  std::vector<uint8_t> m_code;
};

}  // namespace graphengined3d11
