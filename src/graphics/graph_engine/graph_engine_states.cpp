// The device, its fixed states, constant buffers, input layouts and the bind records.
#include "graphics/graph_engine/graph_engine_states.h"

#include <cstring>

namespace graphengined3d11 {

using platform::GpuBlendDesc;
using platform::GpuBlendFactor;

// Makes the device's fixed pipeline objects once and then switches between them, skipping blend,
// sampler, depth and constant buffer binds that repeat the last one. CDirect3DDevice must open the
// device first, since its Gpu() is null until then; the managers and buffers create their objects
// on that device. Each manager remembers what it bound itself, while constant buffers share a
// RenderStateRecord passed in by the caller. Those memories hold only while nothing else changes
// the same slots, so they must be forgotten when bindings or the device are reset.
int32_t VertexStride(const int32_t* codes, int32_t count) {
  if (!codes || count <= 0) return 0;
  int32_t stride = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (codes[i] < 0 || codes[i] > 11) return 0;
    stride += kElementStride[codes[i]];
  }
  return stride;
}

/* ===== blend states ===== */

bool CBlendStateManager::CreateBlendStates(GpuDevice& gpu) {
  Release(&gpu);
  // Modes 0-6: blending and the colour factors; alpha always ONE/ZERO.
  static constexpr struct {
    bool enable;
    GpuBlendFactor source, dest;
  } kModeTable[kModes] = {
      {false, GpuBlendFactor::kOne, GpuBlendFactor::kZero},
      {true, GpuBlendFactor::kSrcAlpha, GpuBlendFactor::kInvSrcAlpha},
      {true, GpuBlendFactor::kOne, GpuBlendFactor::kOne},
      {true, GpuBlendFactor::kSrcAlpha, GpuBlendFactor::kOne},
      {true, GpuBlendFactor::kInvDestColor, GpuBlendFactor::kOne},
      {true, GpuBlendFactor::kZero, GpuBlendFactor::kSrcColor},
      {true, GpuBlendFactor::kInvSrcAlpha, GpuBlendFactor::kZero},
  };
  // The same seven modes are made twice, first with colour writes off, then on, so a mode is also
  // its index in either set.
  for (bool write : {false, true}) {
    for (const auto& mode : kModeTable) {
      GpuId state = gpu.CreateBlendState(GpuBlendDesc{mode.enable, mode.source, mode.dest, write});
      if (!state) return false;
      (write ? m_on : m_off).push_back(state);
    }
  }
  return true;
}

// Mode 0 without colour writes still needs a real state, m_off[0]; only mode 0 with writes maps to
// id 0.
bool CBlendStateManager::SelectBlendState(int32_t mode, bool colorWrite, GpuDevice& gpu) {
  if (mode < 0 || mode >= kModes) return false;
  GpuId state = 0;  // mode 0 with every channel written: the default state
  if (mode != 0 || !colorWrite) {
    const std::vector<GpuId>& set = colorWrite ? m_on : m_off;
    // A set can be short or empty when creation failed or has not run.
    if (size_t(mode) >= set.size() || !set[size_t(mode)]) return false;
    state = set[size_t(mode)];
  }
  // The optional tells "nothing known" from 0, the default state; after a reset the first call
  // therefore binds even the default.
  if (m_current && *m_current == state) return true;
  if (!gpu.BindBlendState(state)) return false;
  m_current = state;
  return true;
}

// A null device means its objects are already gone: the ids are dropped without being destroyed.
void CBlendStateManager::Release(GpuDevice* gpu) {
  for (auto* set : {&m_off, &m_on}) {
    if (gpu)
      for (GpuId state : *set) gpu->Destroy(state);
    set->clear();
  }
  m_current.reset();
}

/* ===== sampler states ===== */

bool CSamplerStateManager::CreateSamplerStates(GpuDevice& gpu) {
  Release(&gpu);
  static constexpr int32_t kAnisotropy[kFilters] = {1, 1, 4, 8, 16};
  for (bool clamp : {false, true}) {
    for (int32_t filter = 0; filter < kFilters; ++filter) {
      // Filter 0 is the only one without linear filtering. Filter 3, for instance, is linear with
      // anisotropy 8; the wrap set is filled before the clamp set.
      GpuId state = gpu.CreateSamplerState({filter != 0, kAnisotropy[filter], clamp});
      if (!state) return false;
      (clamp ? m_clamp : m_wrap).push_back(state);
    }
  }
  ForgetBindings();
  return true;
}

bool CSamplerStateManager::BindSampler(int32_t stage, int32_t filter, bool clamp, GpuDevice& gpu) {
  const std::vector<GpuId>& set = clamp ? m_clamp : m_wrap;
  if (stage < 0 || stage >= kStages || filter < 0 || size_t(filter) >= set.size()) return false;
  GpuId state = set[size_t(filter)];
  if (!state) return false;
  // Remembered per stage, so the same sampler on another stage is still bound there. The entry
  // changes only after the bind succeeds.
  if (m_stages[size_t(stage)] == state) return true;
  if (!gpu.BindSampler(stage, state)) return false;
  m_stages[size_t(stage)] = state;
  return true;
}

void CSamplerStateManager::Release(GpuDevice* gpu) {
  for (auto* set : {&m_wrap, &m_clamp}) {
    if (gpu)
      for (GpuId state : *set) gpu->Destroy(state);
    set->clear();
  }
  ForgetBindings();
}

/* ===== constant buffers and input layouts ===== */

bool CConstantBuffer::Create(int32_t bytes, GpuDevice& gpu) {
  Release(&gpu);
  m_buffer = gpu.CreateBuffer(platform::GpuBufferKind::kConstant, platform::GpuUsage::kDefault,
                              bytes, nullptr);
  // The zeros only set the size that Update compares and copies; they are not taken as the
  // buffer's contents while m_written is false.
  if (m_buffer) m_last.assign(size_t(bytes), 0);
  return m_buffer != 0;
}

// Does not touch the render-state record: call ForgetBinding as well, or a buffer made again in
// this object would pass for bound.
void CConstantBuffer::Release(GpuDevice* gpu) {
  if (m_buffer && gpu) gpu->Destroy(m_buffer);
  m_buffer = 0;
  m_written = false;
}

bool CConstantBuffer::BindVertexStage(RenderStateRecord& record, GpuDevice& gpu) {
  if (!m_buffer) return false;
  // The record compares the object's address, not the GPU id, and vertex and pixel slots are
  // tracked separately.
  if (record.vertexConstants == this) return true;
  if (!gpu.BindConstantBuffer(platform::GpuStage::kVertex, m_buffer)) return false;
  record.vertexConstants = this;
  return true;
}

bool CConstantBuffer::BindPixelStage(RenderStateRecord& record, GpuDevice& gpu) {
  if (!m_buffer) return false;
  if (record.pixelConstants == this) return true;
  if (!gpu.BindConstantBuffer(platform::GpuStage::kPixel, m_buffer)) return false;
  record.pixelConstants = this;
  return true;
}

// data must hold at least the size given to Create, as that many bytes are read.
bool CConstantBuffer::Update(const void* data, GpuDevice& gpu) {
  if (!m_buffer || !data) return false;
  if (m_written && std::memcmp(m_last.data(), data, m_last.size()) == 0) return true;
  // A failed write clears the flag, so the next call writes again even with equal bytes.
  m_written = gpu.UpdateBuffer(m_buffer, data);
  if (m_written) std::memcpy(m_last.data(), data, m_last.size());
  return m_written;
}

bool CInputLayout::BuildInputLayout(const int32_t* codes, int32_t count, GpuDevice& gpu) {
  Release(&gpu);
  if (!codes || count <= 0) return false;
  // All codes are checked before the device is asked, so a bad one leaves no layout; the previous
  // layout is gone either way.
  for (int32_t i = 0; i < count; ++i)
    if (codes[i] < 0 || codes[i] > 11) return false;
  m_layout = gpu.CreateInputLayout(codes, count);
  return m_layout != 0;
}

void CInputLayout::Release(GpuDevice* gpu) {
  if (m_layout && gpu) gpu->Destroy(m_layout);
  m_layout = 0;
}

/* ===== device ===== */

bool CDirect3DDevice::CreateDevice(platform::Window* window, int32_t width, int32_t height,
                                   int32_t samples, bool vsync) {
  Destroy();
  if (!m_gpu || !window) return false;
  // A host already attached to a window is kept, so making the device again does not attach twice.
  if (!m_gpu->IsAttached() && !m_gpu->Attach(*window)) return false;
  // One less each time, not halving: the first count the host reports for the format.
  int32_t count = 1;
  // With 8 asked for and only 4 and 2 supported, this tries 8, 7, 6, 5 and stops at 4. A request
  // of 1 or less skips the loop and leaves 1.
  for (int32_t n = samples; n > 1; --n) {
    if (m_gpu->SupportsSamples(platform::GpuFormat::kRGBA8, n)) {
      count = n;
      break;
    }
  }
  if (!m_gpu->OpenDevice(*window, width, height, count)) return false;
  // Set before SetTargets, which refuses to work without a created device.
  m_created = true;
  m_samples = count;
  if (!SetTargets({true, 0})) return false;
  m_gpu->SetViewport({0, 0, float(width), float(height), 0, 1});
  for (int test = 0; test < 2; ++test) {
    for (int write = 0; write < 2; ++write) {
      GpuId state = m_gpu->CreateDepthState({test != 0, write != 0});
      if (!state) return false;
      // Keys 0-3 are test × 2 + write, the formula SetDepthState looks up: test without write is
      // 2.
      m_depthStates[test * 2 + write] = state;
    }
  }
  // Mode 0 no culling, 1 cull back with counter-clockwise front, 2 cull back clockwise front.
  const platform::GpuRasterDesc kModes[3] = {
      {platform::GpuCull::kNone, true, count != 1},
      {platform::GpuCull::kBack, false, count != 1},
      {platform::GpuCull::kBack, true, count != 1},
  };
  for (const auto& mode : kModes) {
    GpuId state = m_gpu->CreateRasterState(mode);
    if (!state) return false;
    m_rasterizer.push_back(state);
  }
  m_vsync = vsync;
  return true;
}

// The stored ids die with the device, so they are only cleared. The GpuDevice itself is not owned
// and can be opened again.
void CDirect3DDevice::Destroy() {
  if (m_created && m_gpu) m_gpu->CloseDevice();  // frees every object the device still has
  m_created = false;
  m_rasterizer.clear();
  m_depthStates.clear();
  m_currentDepth.reset();
  m_current = {};
  m_samples = 1;
  m_vsync = false;
  m_lost = false;
}

// Binds on every call without comparing; the current target changes only on success.
bool CDirect3DDevice::SetTargets(Target target) {
  if (!m_created || !target.bound) return false;
  if (!m_gpu->SetTarget(target.id)) return false;
  m_current = target;
  return true;
}

bool CDirect3DDevice::SetDepthState(bool test, bool write) {
  if (!m_created) return false;
  auto it = m_depthStates.find(int(test) * 2 + int(write));
  if (it == m_depthStates.end()) return false;
  if (m_currentDepth && *m_currentDepth == it->second) return true;
  if (!m_gpu->BindDepthState(it->second)) return false;
  m_currentDepth = it->second;
  return true;
}

// Clears the bindings on the device alone. A caller keeping a RenderStateRecord must clear it too,
// or later binds could be skipped as repeats.
bool CDirect3DDevice::UnbindAll() {
  if (!m_created) return false;
  for (int32_t stage = 0; stage < 8; ++stage) m_gpu->BindTexture(stage, 0);
  m_gpu->BindShader(platform::GpuStage::kVertex, 0);
  m_gpu->BindShader(platform::GpuStage::kPixel, 0);
  m_gpu->BindInputLayout(0);
  return true;
}

// Nothing is remembered here, so each valid call reaches the device.
bool CDirect3DDevice::SetRasterizerMode(int32_t mode) {
  if (mode < 0 || mode > 2 || !m_created) return false;
  // Mode 2 binds the context default (cull back faces, multisampling off), not its state object.
  if (mode == 2) return m_gpu->BindRasterState(0);
  if (size_t(mode) >= m_rasterizer.size()) return false;
  return m_gpu->BindRasterState(m_rasterizer[size_t(mode)]);
}

}  // namespace graphengined3d11
