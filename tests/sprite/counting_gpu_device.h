// A GPU device that hands every call to a real one and counts the draw calls and the vertices
// they take, so a test or bench can see the batches the scene makes on the real rasteriser.
#pragma once

#include <memory>

#include "platform/host/gpu_device.h"

namespace omrtest {

// Stands between a caller and a real GPU device, which it owns, and adds up the draw work on its
// way through. Each override passes its arguments on unchanged and hands back the real device's
// result, so object ids, mapped pointers and failures reach the caller as they are. Draw and
// DrawIndexed are the two calls that also touch the shared counters. A measurement has a fixed
// order: do the setup, call ResetCounts, render, then read m_draws and m_vertices.
class CountingGpuDevice : public platform::GpuDevice {
 public:
  using GpuId = platform::GpuId;
  // Takes sole ownership. The device must not be null, as the overrides go straight through m_real
  // without a check.
  explicit CountingGpuDevice(std::unique_ptr<platform::GpuDevice> real) : m_real(std::move(real)) {}

  // Call it just before the frame to be measured: the counters run on from frame to frame, and
  // neither Detach nor CloseDevice clears them.
  void ResetCounts() { m_draws = m_vertices = 0; }
  // Goes up by one for a call of whatever size: three sprites of six vertices give 1 when batched
  // together and 3 when drawn singly.
  int m_draws = 0;
  // The sum of the count arguments, which does not depend on how the work is split: those three
  // sprites give 18 either way. It is a plain int, so a very long run needs a reset before the sum
  // overflows.
  int m_vertices = 0;

  bool Attach(platform::Window& window) override { return m_real->Attach(window); }
  void Detach() override { m_real->Detach(); }
  bool IsAttached() const override { return m_real->IsAttached(); }
  bool MakeCurrent() override { return m_real->MakeCurrent(); }
  void Swap() override { m_real->Swap(); }
  // A draw made through a function pointer fetched here bypasses this class and is not counted.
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
  // The id is the real device's own and is not recorded here, so later calls can hand it on
  // without any translation.
  GpuId CreateBuffer(platform::GpuBufferKind kind, platform::GpuUsage usage, int32_t bytes,
                     const void* data) override {
    return m_real->CreateBuffer(kind, usage, bytes, data);
  }
  void* MapBuffer(GpuId buffer) override { return m_real->MapBuffer(buffer); }
  bool UnmapBuffer(GpuId buffer) override { return m_real->UnmapBuffer(buffer); }
  bool UpdateBuffer(GpuId buffer, const void* data) override {
    return m_real->UpdateBuffer(buffer, data);
  }
  GpuId CreateTexture(int32_t width, int32_t height, int32_t levels,
                      const platform::GpuLevel* data) override {
    return m_real->CreateTexture(width, height, levels, data);
  }
  GpuId CreateRenderTarget(int32_t width, int32_t height, platform::GpuFormat format,
                           int32_t samples) override {
    return m_real->CreateRenderTarget(width, height, format, samples);
  }
  GpuId CreateShader(platform::GpuStage stage, const void* code, int32_t bytes) override {
    return m_real->CreateShader(stage, code, bytes);
  }
  GpuId CreateInputLayout(const int32_t* codes, int32_t count) override {
    return m_real->CreateInputLayout(codes, count);
  }
  GpuId CreateBlendState(const platform::GpuBlendDesc& desc) override {
    return m_real->CreateBlendState(desc);
  }
  GpuId CreateDepthState(const platform::GpuDepthDesc& desc) override {
    return m_real->CreateDepthState(desc);
  }
  GpuId CreateRasterState(const platform::GpuRasterDesc& desc) override {
    return m_real->CreateRasterState(desc);
  }
  GpuId CreateSamplerState(const platform::GpuSamplerDesc& desc) override {
    return m_real->CreateSamplerState(desc);
  }
  void Destroy(GpuId object) override { m_real->Destroy(object); }
  bool SetTarget(GpuId target) override { return m_real->SetTarget(target); }
  void SetViewport(const platform::GpuViewport& viewport) override {
    m_real->SetViewport(viewport);
  }
  platform::GpuViewport GetViewport() override { return m_real->GetViewport(); }
  bool ClearColor(const float rgba[4]) override { return m_real->ClearColor(rgba); }
  bool ClearDepth() override { return m_real->ClearDepth(); }
  bool BindBlendState(GpuId state) override { return m_real->BindBlendState(state); }
  bool BindDepthState(GpuId state) override { return m_real->BindDepthState(state); }
  bool BindRasterState(GpuId state) override { return m_real->BindRasterState(state); }
  bool BindSampler(int32_t stage, GpuId sampler) override {
    return m_real->BindSampler(stage, sampler);
  }
  bool BindTexture(int32_t stage, GpuId texture) override {
    return m_real->BindTexture(stage, texture);
  }
  bool BindShader(platform::GpuStage stage, GpuId shader) override {
    return m_real->BindShader(stage, shader);
  }
  bool BindInputLayout(GpuId layout) override { return m_real->BindInputLayout(layout); }
  bool BindVertexBuffer(GpuId buffer, int32_t stride) override {
    return m_real->BindVertexBuffer(buffer, stride);
  }
  bool BindIndexBuffer(GpuId buffer, bool bits32) override {
    return m_real->BindIndexBuffer(buffer, bits32);
  }
  bool BindConstantBuffer(platform::GpuStage stage, GpuId buffer) override {
    return m_real->BindConstantBuffer(stage, buffer);
  }
  bool Draw(platform::GpuTopology topology, int32_t start, int32_t count) override {
    // Counted before the real device answers, so a draw it refuses with false is in the totals
    // too.
    ++m_draws;
    m_vertices += count;
    return m_real->Draw(topology, start, count);
  }
  bool DrawIndexed(platform::GpuTopology topology, int32_t startIndex, int32_t count) override {
    ++m_draws;
    // Here count is a number of indices, so a shared vertex counts each time it is referenced: a
    // quad of 6 indices over 4 vertices adds 6.
    m_vertices += count;
    return m_real->DrawIndexed(topology, startIndex, count);
  }
  bool ResolveTarget(GpuId target) override { return m_real->ResolveTarget(target); }
  bool ReadTarget(GpuId target, uint8_t* out, int32_t pitch) override {
    return m_real->ReadTarget(target, out, pitch);
  }
  bool ReadBackBuffer(uint8_t* out, int32_t pitch) override {
    return m_real->ReadBackBuffer(out, pitch);
  }
  bool Present(bool vsync) override { return m_real->Present(vsync); }

 private:
  // Destroyed together with the wrapper, so whatever still draws through the wrapper has to be
  // gone first.
  std::unique_ptr<platform::GpuDevice> m_real;
};

}  // namespace omrtest
