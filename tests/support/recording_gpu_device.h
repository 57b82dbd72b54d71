// A GPU device for tests: it makes no GPU calls, counts every call by name, keeps what was
// uploaded (buffer bytes, texture levels) and answers like a device that supports up to
// maxSamples samples.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/gpu_device.h"

namespace omrtest {

// Answers GPU calls from plain maps, so a test can run rendering code and then ask what it did.
// Note counts a call, Call also answers whether the device is open, and Bind further checks the id
// and remembers it under a slot name. A test sets the public fields, opens the device, runs the
// code and reads Count, Bound, Find, Live or ClearedColor. Objects can be created and bound just
// while the device is open.
class RecordingGpuDevice : public platform::GpuDevice {
 public:
  // One record serves all kinds of object; fields a kind does not use keep their defaults. Live
  // and ReadTarget tell objects apart by the kind string.
  struct Object {
    std::string kind;            // "buffer", "texture", "target", "shader", "layout", "blend", ...
    // Also holds the code of a shader.
    std::vector<uint8_t> bytes;  // buffers
    std::vector<std::vector<uint8_t>> levels;  // textures: each level's rows packed
    // Width and height are filled for textures and targets, samples for targets.
    int32_t width = 0, height = 0, samples = 1;
    platform::GpuUsage usage = platform::GpuUsage::kDefault;
    std::vector<int32_t> codes;    // layouts
    platform::GpuBlendDesc blend;  // blend states
  };

  // Calls by name since the last ResetCounts: "OpenDevice", "BindVertexBuffer", "CreateTexture".
  int Count(const std::string& call) const;
  // Bindings, objects and clear colours stay as they are.
  void ResetCounts() { m_counts.clear(); }
  // Null for an unknown id. The pointer stays good while other objects are added, until its own
  // object is destroyed or the device closes.
  const Object* Find(platform::GpuId id) const;
  // The object the last successful bind of a call holds: "BindBlendState", "BindShader.vertex",
  // "BindShader.pixel", "BindConstantBuffer.vertex", "BindConstantBuffer.pixel".
  platform::GpuId Bound(const std::string& slot) const {
    // 0 means either that nothing was bound to the slot or that 0 was bound last.
    auto it = m_bound.find(slot);
    return it == m_bound.end() ? 0 : it->second;
  }
  // Live objects of a kind.
  int Live(const std::string& kind) const;

  // Limits what SupportsSamples answers; OpenDevice and CreateRenderTarget do not check against
  // it.
  int32_t maxSamples = 4;
  bool minimized = false;
  bool failRenderTargets = false;  // CreateRenderTarget answers 0
  // A refused OpenDevice leaves the earlier value.
  int32_t openedSamples = 0;       // of the last OpenDevice
  bool presentedVsync = false;     // of the last Present

  bool Attach(platform::Window& window) override;
  void Detach() override;
  bool IsAttached() const override { return m_attached; }
  bool MakeCurrent() override { return m_attached; }
  void Swap() override { Note("Swap"); }
  // Offers no entry points, whatever name is asked for.
  void* GetProcAddress(const char*) override { return nullptr; }

  bool OpenDevice(platform::Window& window, int32_t width, int32_t height,
                  int32_t samples) override;
  void CloseDevice() override;
  bool IsDeviceOpen() const override { return m_open; }
  bool IsMinimized() override { return minimized; }
  bool SupportsSamples(platform::GpuFormat format, int32_t samples) override;
  platform::GpuId CreateBuffer(platform::GpuBufferKind kind, platform::GpuUsage usage,
                               int32_t bytes, const void* data) override;
  void* MapBuffer(platform::GpuId buffer) override;
  bool UnmapBuffer(platform::GpuId buffer) override;
  bool UpdateBuffer(platform::GpuId buffer, const void* data) override;
  platform::GpuId CreateTexture(int32_t width, int32_t height, int32_t levels,
                                const platform::GpuLevel* data) override;
  platform::GpuId CreateRenderTarget(int32_t width, int32_t height, platform::GpuFormat format,
                                     int32_t samples) override;
  platform::GpuId CreateShader(platform::GpuStage stage, const void* code, int32_t bytes) override;
  platform::GpuId CreateInputLayout(const int32_t* codes, int32_t count) override;
  platform::GpuId CreateBlendState(const platform::GpuBlendDesc& desc) override;
  platform::GpuId CreateDepthState(const platform::GpuDepthDesc& desc) override;
  platform::GpuId CreateRasterState(const platform::GpuRasterDesc& desc) override;
  platform::GpuId CreateSamplerState(const platform::GpuSamplerDesc& desc) override;
  void Destroy(platform::GpuId object) override;

  bool SetTarget(platform::GpuId renderTarget) override;
  void SetViewport(const platform::GpuViewport& viewport) override;
  // Either the last SetViewport or the full-size one that OpenDevice set.
  platform::GpuViewport GetViewport() override { return m_viewport; }
  bool ClearColor(const float rgba[4]) override;
  bool ClearDepth() override { return Call("ClearDepth"); }
  bool BindBlendState(platform::GpuId state) override { return Bind("BindBlendState", state); }
  bool BindDepthState(platform::GpuId state) override { return Bind("BindDepthState", state); }
  bool BindRasterState(platform::GpuId state) override { return Bind("BindRasterState", state); }
  // The sampler index is dropped, so Bound("BindSampler") gives the last sampler bound at any
  // index. BindTexture works the same way.
  bool BindSampler(int32_t, platform::GpuId sampler) override {
    return Bind("BindSampler", sampler);
  }
  bool BindTexture(int32_t, platform::GpuId texture) override {
    return Bind("BindTexture", texture);
  }
  // Counted as "BindShader" for both stages but remembered per stage, so binding a pixel shader
  // does not hide the vertex shader.
  bool BindShader(platform::GpuStage stage, platform::GpuId shader) override {
    return Bind("BindShader", shader, StageSlot("BindShader", stage));
  }
  bool BindInputLayout(platform::GpuId layout) override { return Bind("BindInputLayout", layout); }
  bool BindVertexBuffer(platform::GpuId buffer, int32_t) override {
    return Bind("BindVertexBuffer", buffer);
  }
  bool BindIndexBuffer(platform::GpuId buffer, bool) override {
    return Bind("BindIndexBuffer", buffer);
  }
  bool BindConstantBuffer(platform::GpuStage stage, platform::GpuId buffer) override {
    return Bind("BindConstantBuffer", buffer, StageSlot("BindConstantBuffer", stage));
  }
  bool Draw(platform::GpuTopology, int32_t, int32_t) override { return Call("Draw"); }
  bool DrawIndexed(platform::GpuTopology, int32_t, int32_t) override { return Call("DrawIndexed"); }
  // Uses Bind for its count and id check; the id is then also found under Bound("ResolveTarget").
  bool ResolveTarget(platform::GpuId target) override { return Bind("ResolveTarget", target); }
  bool ReadTarget(platform::GpuId renderTarget, uint8_t* out, int32_t pitch) override;
  // Leaves the caller's memory unwritten, even when it answers true.
  bool ReadBackBuffer(uint8_t*, int32_t) override { return Call("ReadBackBuffer"); }
  bool Present(bool vsync) override {
    // Stored before the open check, so it also changes when Present answers false.
    presentedVsync = vsync;
    return Call("Present");
  }

  // The colour of the last clear of each target (0 = the back buffer), as RGBA bytes.
  uint32_t ClearedColor(platform::GpuId target) const;

 private:
  void Note(const std::string& call) { ++m_counts[call]; }
  bool Call(const std::string& call) {
    Note(call);
    return m_open;
  }
  // Id 0 unbinds and is accepted while the device is open; other ids must be in the table,
  // whatever their kind. On failure the call is still counted and the slot keeps its previous id.
  // Without a slot name, the call's own name is the slot.
  bool Bind(const std::string& call, platform::GpuId id, const std::string& slot = {}) {
    Note(call);
    if (!m_open || (id != 0 && !m_objects.count(id))) return false;
    m_bound[slot.empty() ? call : slot] = id;
    return true;
  }
  static std::string StageSlot(const char* call, platform::GpuStage stage) {
    // Any stage other than kVertex lands in the ".pixel" slot.
    return std::string(call) + (stage == platform::GpuStage::kVertex ? ".vertex" : ".pixel");
  }
  platform::GpuId Add(Object object);

  bool m_attached = false;
  bool m_open = false;
  std::map<std::string, int> m_counts;
  std::map<std::string, platform::GpuId> m_bound;
  std::map<platform::GpuId, Object> m_objects;
  // Starts at 1 because 0 stands for failure and for nothing bound.
  platform::GpuId m_nextId = 1;
  // Also the key under which ClearColor files its colour in m_cleared.
  platform::GpuId m_target = 0;
  platform::GpuViewport m_viewport;
  std::map<platform::GpuId, uint32_t> m_cleared;
};

}  // namespace omrtest
