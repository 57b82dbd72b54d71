// A GPU device that forwards every call to a real one and counts the shaders made, so that a
// bench can report how often the engine compiled a program while it was measured.
#pragma once

#include <cstdint>

#include "platform/host/gpu_device.h"

namespace benchrig {

class CountingGpuDevice : public platform::GpuDevice {
 public:
  explicit CountingGpuDevice(platform::GpuDevice* real) : m_real(real) {}

  int64_t m_shadersMade = 0;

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
    return m_real->CreateBuffer(kind, usage, bytes, data);
  }
  void* MapBuffer(platform::GpuId buffer) override { return m_real->MapBuffer(buffer); }
  bool UnmapBuffer(platform::GpuId buffer) override { return m_real->UnmapBuffer(buffer); }
  bool UpdateBuffer(platform::GpuId buffer, const void* data) override {
    return m_real->UpdateBuffer(buffer, data);
  }
  platform::GpuId CreateTexture(int32_t width, int32_t height, int32_t levels,
                                const platform::GpuLevel* data) override {
    return m_real->CreateTexture(width, height, levels, data);
  }
  platform::GpuId CreateRenderTarget(int32_t width, int32_t height, platform::GpuFormat format,
                                     int32_t samples) override {
    return m_real->CreateRenderTarget(width, height, format, samples);
  }
  platform::GpuId CreateShader(platform::GpuStage stage, const void* code, int32_t bytes) override {
    ++m_shadersMade;
    return m_real->CreateShader(stage, code, bytes);
  }
  platform::GpuId CreateInputLayout(const int32_t* codes, int32_t count) override {
    return m_real->CreateInputLayout(codes, count);
  }
  platform::GpuId CreateBlendState(const platform::GpuBlendDesc& desc) override {
    return m_real->CreateBlendState(desc);
  }
  platform::GpuId CreateDepthState(const platform::GpuDepthDesc& desc) override {
    return m_real->CreateDepthState(desc);
  }
  platform::GpuId CreateRasterState(const platform::GpuRasterDesc& desc) override {
    return m_real->CreateRasterState(desc);
  }
  platform::GpuId CreateSamplerState(const platform::GpuSamplerDesc& desc) override {
    return m_real->CreateSamplerState(desc);
  }
  void Destroy(platform::GpuId object) override { m_real->Destroy(object); }
  bool SetTarget(platform::GpuId target) override { return m_real->SetTarget(target); }
  void SetViewport(const platform::GpuViewport& viewport) override {
    m_real->SetViewport(viewport);
  }
  platform::GpuViewport GetViewport() override { return m_real->GetViewport(); }
  bool ClearColor(const float rgba[4]) override { return m_real->ClearColor(rgba); }
  bool ClearDepth() override { return m_real->ClearDepth(); }
  bool BindBlendState(platform::GpuId state) override { return m_real->BindBlendState(state); }
  bool BindDepthState(platform::GpuId state) override { return m_real->BindDepthState(state); }
  bool BindRasterState(platform::GpuId state) override { return m_real->BindRasterState(state); }
  bool BindSampler(int32_t stage, platform::GpuId sampler) override {
    return m_real->BindSampler(stage, sampler);
  }
  bool BindTexture(int32_t stage, platform::GpuId texture) override {
    return m_real->BindTexture(stage, texture);
  }
  bool BindShader(platform::GpuStage stage, platform::GpuId shader) override {
    return m_real->BindShader(stage, shader);
  }
  bool BindInputLayout(platform::GpuId layout) override { return m_real->BindInputLayout(layout); }
  bool BindVertexBuffer(platform::GpuId buffer, int32_t stride) override {
    return m_real->BindVertexBuffer(buffer, stride);
  }
  bool BindIndexBuffer(platform::GpuId buffer, bool bits32) override {
    return m_real->BindIndexBuffer(buffer, bits32);
  }
  bool BindConstantBuffer(platform::GpuStage stage, platform::GpuId buffer) override {
    return m_real->BindConstantBuffer(stage, buffer);
  }
  bool Draw(platform::GpuTopology topology, int32_t start, int32_t count) override {
    return m_real->Draw(topology, start, count);
  }
  bool DrawIndexed(platform::GpuTopology topology, int32_t startIndex, int32_t count) override {
    return m_real->DrawIndexed(topology, startIndex, count);
  }
  bool ResolveTarget(platform::GpuId target) override { return m_real->ResolveTarget(target); }
  bool ReadTarget(platform::GpuId target, uint8_t* out, int32_t pitch) override {
    return m_real->ReadTarget(target, out, pitch);
  }
  bool ReadBackBuffer(uint8_t* out, int32_t pitch) override {
    return m_real->ReadBackBuffer(out, pitch);
  }
  bool Present(bool vsync) override { return m_real->Present(vsync); }

 private:
  platform::GpuDevice* m_real;
};

}  // namespace benchrig
