// A GPU device that forwards every call to a real one and counts the shaders made and the calls
// of each kind, so that a bench can report how often the engine compiled a program, drew,
// uploaded or switched targets while it was measured.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/host/gpu_device.h"

namespace benchrig {

// Stands between the engine and a real device: each override passes its arguments on unchanged,
// and where the real device gives an answer, that answer is returned. Counters are raised before
// the call is forwarded, so a call that the real device refuses is counted too. The binds and
// SetViewport also keep a shadow of the pipeline state in m_bound, which DrawIndexed copies out
// while m_capture is set. Buffer lengths are remembered from CreateBuffer until Destroy, because
// UpdateBuffer is given no length.
class CountingGpuDevice : public platform::GpuDevice {
 public:
  explicit CountingGpuDevice(platform::GpuDevice* real) : m_real(real) {}

  // Failed compiles count as well. Shaders are left out of objectsMade, so the two figures can be
  // added without counting anything twice.
  int64_t m_shadersMade = 0;

  // Calls by kind since the device was made; benches take differences.
  struct Calls {
    int64_t draws = 0;           // Draw and DrawIndexed
    // A map and its unmap make one upload, since UnmapBuffer adds nothing.
    int64_t bufferUploads = 0;   // CreateBuffer with data, UpdateBuffer, MapBuffer
    int64_t objectsMade = 0;     // buffers, textures, targets, layouts and states made
    int64_t targetSwitches = 0;  // SetTarget
    int64_t clears = 0;          // ClearColor and ClearDepth
    int64_t reads = 0;           // ResolveTarget, ReadTarget, ReadBackBuffer
    int64_t binds = 0;           // every Bind* call
    int64_t destroys = 0;
  } m_calls;

  // When set, every update of a buffer as long as one of its keys is copied under that key, and
  // the shaders bound at each draw are kept (a bench's replay of what the engine drew with).
  std::unordered_map<int32_t, std::vector<std::vector<uint8_t>>>* m_capture = nullptr;
  // What was bound at the last captured draw.
  struct Bound {
    // An id stays 0 until something of its kind is bound.
    platform::GpuId shaders[2] = {0, 0};  // vertex, pixel
    platform::GpuId depth = 0, blend = 0, raster = 0, sampler0 = 0, texture0 = 0;
    platform::GpuId layout = 0, vertices = 0, indices = 0;
    int32_t stride = 0;
    bool indices32 = false;
    platform::GpuViewport viewport;
  } m_drawn;
  // Grows by one entry per captured draw and is not emptied here; a bench that wants a fresh
  // series must clear it.
  std::vector<Bound> m_drawnEach;  // at every captured draw

  bool Attach(platform::Window& window) override { return m_real->Attach(window); }
  void Detach() override { m_real->Detach(); }
  bool IsAttached() const override { return m_real->IsAttached(); }
  bool MakeCurrent() override { return m_real->MakeCurrent(); }
  void Swap() override { m_real->Swap(); }
  void* GetProcAddress(const char* name) override { return m_real->GetProcAddress(name); }
  bool OpenDevice(platform::Window& window, int32_t width, int32_t height,
                  int32_t samples) override {
    return m_real->OpenDevice(window, width, height, samples);
  }
  void CloseDevice() override { m_real->CloseDevice(); }
  bool IsDeviceOpen() const override { return m_real->IsDeviceOpen(); }
  bool IsMinimized() override { return m_real->IsMinimized(); }
  bool SupportsSamples(platform::GpuFormat format, int32_t samples) override {
    return m_real->SupportsSamples(format, samples);
  }
  platform::GpuId CreateBuffer(platform::GpuBufferKind kind, platform::GpuUsage usage,
                               int32_t bytes, const void* data) override {
    ++m_calls.objectsMade;
    if (data) ++m_calls.bufferUploads;
    const platform::GpuId id = m_real->CreateBuffer(kind, usage, bytes, data);
    // An id of 0 is taken as a failed creation and gets no entry.
    if (id) m_bufferBytes[id] = bytes;
    return id;
  }
  void* MapBuffer(platform::GpuId buffer) override {
    // Bytes written through the returned pointer are not seen here, so they do not reach
    // m_capture.
    ++m_calls.bufferUploads;
    return m_real->MapBuffer(buffer);
  }
  bool UnmapBuffer(platform::GpuId buffer) override { return m_real->UnmapBuffer(buffer); }
  bool UpdateBuffer(platform::GpuId buffer, const void* data) override {
    ++m_calls.bufferUploads;
    const auto it = m_bufferBytes.find(buffer);
    if (m_capture && data && it != m_bufferBytes.end()) {
      const auto kept = m_capture->find(it->second);
      const auto* bytes = static_cast<const uint8_t*>(data);
      // The length is looked up and not inserted, so the bench must put the keys it wants into the
      // map first. With a key of 256, each update of a 256-byte buffer appends one 256-byte copy,
      // and an update of a 64-byte buffer leaves none. The copy reads the buffer's full length
      // from data, so the caller must supply that many bytes.
      if (kept != m_capture->end()) kept->second.emplace_back(bytes, bytes + it->second);
    }
    return m_real->UpdateBuffer(buffer, data);
  }
  platform::GpuId CreateTexture(int32_t width, int32_t height, int32_t levels,
                                const platform::GpuLevel* data) override {
    ++m_calls.objectsMade;
    return m_real->CreateTexture(width, height, levels, data);
  }
  platform::GpuId CreateRenderTarget(int32_t width, int32_t height, platform::GpuFormat format,
                                     int32_t samples) override {
    ++m_calls.objectsMade;
    return m_real->CreateRenderTarget(width, height, format, samples);
  }
  platform::GpuId CreateShader(platform::GpuStage stage, const void* code, int32_t bytes) override {
    ++m_shadersMade;
    return m_real->CreateShader(stage, code, bytes);
  }
  platform::GpuId CreateInputLayout(const int32_t* codes, int32_t count) override {
    ++m_calls.objectsMade;
    return m_real->CreateInputLayout(codes, count);
  }
  platform::GpuId CreateBlendState(const platform::GpuBlendDesc& desc) override {
    ++m_calls.objectsMade;
    return m_real->CreateBlendState(desc);
  }
  platform::GpuId CreateDepthState(const platform::GpuDepthDesc& desc) override {
    ++m_calls.objectsMade;
    return m_real->CreateDepthState(desc);
  }
  platform::GpuId CreateRasterState(const platform::GpuRasterDesc& desc) override {
    ++m_calls.objectsMade;
    return m_real->CreateRasterState(desc);
  }
  platform::GpuId CreateSamplerState(const platform::GpuSamplerDesc& desc) override {
    ++m_calls.objectsMade;
    return m_real->CreateSamplerState(desc);
  }
  void Destroy(platform::GpuId object) override {
    ++m_calls.destroys;
    // If the real device gave this id out again, a stale length would make UpdateBuffer copy the
    // wrong number of bytes. For an id without an entry the erase does nothing.
    m_bufferBytes.erase(object);
    m_real->Destroy(object);
  }
  bool SetTarget(platform::GpuId target) override {
    // Setting the target that is already current counts too, as no comparison is made.
    ++m_calls.targetSwitches;
    return m_real->SetTarget(target);
  }
  void SetViewport(const platform::GpuViewport& viewport) override {
    // The shadow is kept even while m_capture is null, so a bench that starts capturing midway
    // still gets the state bound earlier.
    m_bound.viewport = viewport;
    m_real->SetViewport(viewport);
  }
  // Asked of the real device, because m_bound knows only the viewports that came through
  // SetViewport.
  platform::GpuViewport GetViewport() override { return m_real->GetViewport(); }
  bool ClearColor(const float rgba[4]) override {
    ++m_calls.clears;
    return m_real->ClearColor(rgba);
  }
  bool ClearDepth() override {
    ++m_calls.clears;
    return m_real->ClearDepth();
  }
  bool BindBlendState(platform::GpuId state) override {
    // Recorded before the outcome is known: a bind that the real device refuses still changes
    // m_bound.
    m_bound.blend = state;
    ++m_calls.binds;
    return m_real->BindBlendState(state);
  }
  bool BindDepthState(platform::GpuId state) override {
    m_bound.depth = state;
    ++m_calls.binds;
    return m_real->BindDepthState(state);
  }
  bool BindRasterState(platform::GpuId state) override {
    m_bound.raster = state;
    ++m_calls.binds;
    return m_real->BindRasterState(state);
  }
  bool BindSampler(int32_t stage, platform::GpuId sampler) override {
    // Other stages are counted but not recorded, since Bound has room for stage 0 alone.
    if (stage == 0) m_bound.sampler0 = sampler;
    ++m_calls.binds;
    return m_real->BindSampler(stage, sampler);
  }
  bool BindTexture(int32_t stage, platform::GpuId texture) override {
    if (stage == 0) m_bound.texture0 = texture;
    ++m_calls.binds;
    return m_real->BindTexture(stage, texture);
  }
  bool BindShader(platform::GpuStage stage, platform::GpuId shader) override {
    ++m_calls.binds;
    // Slot 0 takes the vertex shader, and a stage other than kVertex goes to slot 1.
    m_bound.shaders[stage == platform::GpuStage::kVertex ? 0 : 1] = shader;
    return m_real->BindShader(stage, shader);
  }
  bool BindInputLayout(platform::GpuId layout) override {
    m_bound.layout = layout;
    ++m_calls.binds;
    return m_real->BindInputLayout(layout);
  }
  bool BindVertexBuffer(platform::GpuId buffer, int32_t stride) override {
    m_bound.vertices = buffer;
    m_bound.stride = stride;
    ++m_calls.binds;
    return m_real->BindVertexBuffer(buffer, stride);
  }
  bool BindIndexBuffer(platform::GpuId buffer, bool bits32) override {
    m_bound.indices = buffer;
    m_bound.indices32 = bits32;
    ++m_calls.binds;
    return m_real->BindIndexBuffer(buffer, bits32);
  }
  bool BindConstantBuffer(platform::GpuStage stage, platform::GpuId buffer) override {
    // The id is not recorded in m_bound; constants set through UpdateBuffer can be captured there
    // by their buffer's length.
    ++m_calls.binds;
    return m_real->BindConstantBuffer(stage, buffer);
  }
  bool Draw(platform::GpuTopology topology, int32_t start, int32_t count) override {
    ++m_calls.draws;
    return m_real->Draw(topology, start, count);
  }
  bool DrawIndexed(platform::GpuTopology topology, int32_t startIndex, int32_t count) override {
    ++m_calls.draws;
    if (m_capture) {
      // Both are copies by value, so binds made after this draw do not alter what was kept for it.
      m_drawn = m_bound;
      m_drawnEach.push_back(m_bound);
    }
    return m_real->DrawIndexed(topology, startIndex, count);
  }
  bool ResolveTarget(platform::GpuId target) override {
    ++m_calls.reads;
    return m_real->ResolveTarget(target);
  }
  bool ReadTarget(platform::GpuId target, uint8_t* out, int32_t pitch) override {
    ++m_calls.reads;
    return m_real->ReadTarget(target, out, pitch);
  }
  bool ReadBackBuffer(uint8_t* out, int32_t pitch) override {
    ++m_calls.reads;
    return m_real->ReadBackBuffer(out, pitch);
  }
  bool Present(bool vsync) override { return m_real->Present(vsync); }

 private:
  // Not owned: nothing here frees it, so the real device must outlive this one.
  platform::GpuDevice* m_real;
  // Length in bytes by id, for buffers made through this device and not yet destroyed. Updates of
  // other ids are forwarded without a copy.
  std::unordered_map<platform::GpuId, int32_t> m_bufferBytes;
  Bound m_bound;
};

}  // namespace benchrig
