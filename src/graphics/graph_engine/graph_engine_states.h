// The fixed side of the graph engine's device: the immutable pipeline states it switches between
// (depth, rasterizer, blend, sampler), constant buffers, input layouts from vertex element codes,
// and the render-state record through which every bind skips a call that repeats what is bound.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/host/gpu_device.h"

namespace graphengined3d11 {

using platform::GpuDevice;
using platform::GpuId;

// Vertex element codes 0-11 (position xyzw, position xyz, normal, tangent, colour 0, colour 1,
// texture 0-2, blend indices, blend weights, blend indices 1): the bytes each counts in a
// vertex; code 11 counts 16 although it holds one 32-bit integer.
inline constexpr int32_t kElementStride[12] = {16, 12, 12, 12, 4, 4, 8, 8, 8, 4, 16, 16};

// Sum of the codes' strides; 0 for no codes or as soon as a code lies outside 0-11.
int32_t VertexStride(const int32_t* codes, int32_t count);

// What is bound, so that binds repeating it are skipped. Entries are the engine objects' own
// addresses (never dereferenced); ForgetBindings empties them all.
struct RenderStateRecord {
  const void* vertexBuffer = nullptr;
  const void* indexBuffer = nullptr;
  const void* vertexConstants = nullptr;
  const void* pixelConstants = nullptr;
  const void* vertexShader = nullptr;
  const void* pixelShader = nullptr;
  const void* inputLayout = nullptr;
  void Clear() { *this = {}; }
};

// Blend modes 0-6 with colour write on and off. Mode 0 with colour write on is the device's
// default state.
class CBlendStateManager {
 public:
  static constexpr int32_t kModes = 7;
  bool CreateBlendStates(GpuDevice& gpu);
  // False for a mode outside 0-6 or a missing state; skipped when the chosen state is bound.
  bool SelectBlendState(int32_t mode, bool colorWrite, GpuDevice& gpu);
  void Release(GpuDevice* gpu);
  void ForgetBindings() { m_current.reset(); }

 private:
  std::vector<GpuId> m_off;
  std::vector<GpuId> m_on;
  std::optional<GpuId> m_current;  // 0: the default state
};

// Filters 0 point, 1 linear, 2-4 anisotropic 4, 8, 16, in a wrap and a clamp set, and what each
// of the eight pixel-shader stages holds.
class CSamplerStateManager {
 public:
  static constexpr int32_t kFilters = 5;
  static constexpr int32_t kStages = 8;
  bool CreateSamplerStates(GpuDevice& gpu);
  bool BindSampler(int32_t stage, int32_t filter, bool clamp, GpuDevice& gpu);
  void Release(GpuDevice* gpu);
  void ForgetBindings() { m_stages.assign(kStages, 0); }
  size_t WrapCount() const { return m_wrap.size(); }
  GpuId StageState(int32_t stage) const { return m_stages[size_t(stage)]; }

 private:
  std::vector<GpuId> m_wrap;
  std::vector<GpuId> m_clamp;
  std::vector<GpuId> m_stages = std::vector<GpuId>(kStages, 0);
};

class CConstantBuffer {
 public:
  bool Create(int32_t bytes, GpuDevice& gpu);
  void Release(GpuDevice* gpu);
  // Bind to slot 0 of the stage unless the record shows this buffer there.
  bool BindVertexStage(RenderStateRecord& record, GpuDevice& gpu);
  bool BindPixelStage(RenderStateRecord& record, GpuDevice& gpu);
  // Writes the buffer's whole size from data, unless those bytes are what it holds already.
  bool Update(const void* data, GpuDevice& gpu);
  // The record no longer shows this buffer bound, so that it is bound again once made anew.
  void ForgetBinding(RenderStateRecord& record) const {
    if (record.vertexConstants == this) record.vertexConstants = nullptr;
    if (record.pixelConstants == this) record.pixelConstants = nullptr;
  }
  GpuId Id() const { return m_buffer; }

 private:
  GpuId m_buffer = 0;
  /* The bytes last written, sized once at Create. Rewriting a buffer the GPU still reads makes
   * some drivers wait for the pending draws, so an unchanged write is skipped. m_written is
   * false from Create (and after a failed write) until a write succeeds: a buffer made anew, as
   * after a device reset, is always written once. */
  std::vector<uint8_t> m_last;
  bool m_written = false;
};

class CInputLayout {
 public:
  // One element per code; a code outside 0-11 fails. The shader code is that of the vertex
  // shader the layout feeds (the host matches elements by location).
  bool BuildInputLayout(const int32_t* codes, int32_t count, GpuDevice& gpu);
  void Release(GpuDevice* gpu);
  GpuId Id() const { return m_layout; }

 private:
  GpuId m_layout = 0;
};

// The device, its back buffer and the fixed depth and rasterizer states. A colour target is a
// render target's id, or 0 for the back buffer; none is bound before CreateDevice.
class CDirect3DDevice {
 public:
  explicit CDirect3DDevice(GpuDevice* gpu) : m_gpu(gpu) {}
  ~CDirect3DDevice() { Destroy(); }
  CDirect3DDevice(const CDirect3DDevice&) = delete;
  CDirect3DDevice& operator=(const CDirect3DDevice&) = delete;

  bool CreateDevice(platform::Window* window, int32_t width, int32_t height, int32_t samples,
                    bool vsync);
  void Destroy();
  bool Exists() const { return m_created; }
  GpuDevice* Gpu() const { return m_created ? m_gpu : nullptr; }
  GpuDevice* Host() const { return m_gpu; }

  struct Target {
    bool bound = false;
    GpuId id = 0;  // 0: the back buffer
  };
  bool SetTargets(Target target);
  Target CurrentTarget() const { return m_current; }
  bool SetDepthState(bool test, bool write);
  void ForgetDepthState() { m_currentDepth.reset(); }
  bool UnbindAll();
  bool SetRasterizerMode(int32_t mode);
  bool Vsync() const { return m_vsync; }
  bool Lost() const { return m_lost; }
  void SetLost() { m_lost = true; }
  int32_t Samples() const { return m_samples; }

 private:
  GpuDevice* m_gpu;
  bool m_created = false;
  Target m_current;
  std::map<int, GpuId> m_depthStates;
  std::optional<GpuId> m_currentDepth;
  std::vector<GpuId> m_rasterizer;
  int32_t m_samples = 1;
  bool m_vsync = false;
  bool m_lost = false;
};

}  // namespace graphengined3d11
