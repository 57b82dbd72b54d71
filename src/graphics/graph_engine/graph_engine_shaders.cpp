// Shader objects of the engine.
#include "graphics/graph_engine/graph_engine_shaders.h"

#include "graphics/graph_engine/graph_engine.h"

namespace graphengined3d11 {

using platform::GpuStage;

// Drops the old device object first, then makes the shader and after it the input layout, which
// needs the element codes. If the arguments are unusable or the shader cannot be made, no code is
// kept, so a later Restore has nothing to rebuild.
bool CVertexShader::Create(const void* code, int32_t size, const int32_t* codes, int32_t count) {
  ReleaseDeviceObject();
  std::vector<uint8_t> kept;
  std::vector<int32_t> keptCodes;
  // Copied before m_codes is cleared below, so the caller's array may be the member itself.
  if (codes && count > 0) keptCodes.assign(codes, codes + count);
  m_code.clear();
  m_codes.clear();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (size <= 0 || !code || !gpu) return false;
  kept.assign(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + size);
  m_shader = gpu->CreateShader(GpuStage::kVertex, kept.data(), size);
  if (!m_shader) return false;
  m_code = std::move(kept);
  if (!m_layout.BuildInputLayout(keptCodes.data(), int32_t(keptCodes.size()), *gpu)) return false;
  m_codes = std::move(keptCodes);
  return true;
}

// Shader and layout are checked separately against the engine's shared record, so only the one
// that differs is sent to the device. Each entry is updated after its bind succeeds; a failed bind
// is therefore tried again at the next call.
bool CVertexShader::Bind() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu) return false;
  RenderStateRecord& record = m_engine->Record();
  if (record.vertexShader != this) {
    if (!gpu->BindShader(GpuStage::kVertex, m_shader)) return false;
    record.vertexShader = this;
  }
  if (record.inputLayout != &m_layout) {
    if (!gpu->BindInputLayout(m_layout.Id())) return false;
    record.inputLayout = &m_layout;
  }
  return true;
}

// A shader without code has nothing to rebuild, which counts as success.
bool CVertexShader::Restore() {
  if (m_code.empty()) return true;
  // Create clears both members before it is done, so it must be given copies.
  std::vector<uint8_t> code = m_code;
  std::vector<int32_t> codes = m_codes;
  return Create(code.data(), int32_t(code.size()), codes.data(), int32_t(codes.size()));
}

// Needs the engine to reach the device and the record, which is why ForgetEngine calls this before
// it clears the pointer. Without a device the id is simply dropped.
void CVertexShader::ReleaseDeviceObject() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_shader && gpu) gpu->Destroy(m_shader);
  m_shader = 0;
  m_layout.Release(gpu);
  // A remade shader must be bound again.
  if (m_engine && m_engine->Record().vertexShader == this)
    m_engine->Record().vertexShader = nullptr;
  // The record holds the address of the layout member, which stays the same when the layout is
  // rebuilt. Left in place, it would make Bind skip the new layout.
  if (m_engine && m_engine->Record().inputLayout == &m_layout)
    m_engine->Record().inputLayout = nullptr;
}

// The code is stored only after the device has accepted it, so a failed Create leaves HasCode
// false.
bool CPixelShader::Create(const void* code, int32_t size) {
  ReleaseDeviceObject();
  m_code.clear();
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (size <= 0 || !code || !gpu) return false;
  m_shader = gpu->CreateShader(GpuStage::kPixel, code, size);
  if (!m_shader) return false;
  m_code.assign(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + size);
  return true;
}

bool CPixelShader::Bind() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (!gpu) return false;
  RenderStateRecord& record = m_engine->Record();
  // There is no input layout to check here, so a match in the record ends the call at once.
  if (record.pixelShader == this) return true;
  if (!gpu->BindShader(GpuStage::kPixel, m_shader)) return false;
  record.pixelShader = this;
  return true;
}

bool CPixelShader::Restore() {
  if (m_code.empty()) return true;
  // A copy, because Create clears m_code before it reads the code it was given.
  std::vector<uint8_t> code = m_code;
  return Create(code.data(), int32_t(code.size()));
}

void CPixelShader::ReleaseDeviceObject() {
  GpuDevice* gpu = m_engine ? m_engine->Gpu() : nullptr;
  if (m_shader && gpu) gpu->Destroy(m_shader);
  m_shader = 0;
  // Clears the entry only if it names this shader; another shader's binding stays recorded.
  if (m_engine && m_engine->Record().pixelShader == this) m_engine->Record().pixelShader = nullptr;
}

}  // namespace graphengined3d11
