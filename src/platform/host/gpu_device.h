// The GPU device service: an OpenGL 3.3 core context on a host window, and the small set of GPU
// objects the graph engine draws with. Windows are made OpenGL-capable from the start, so a
// context attaches without re-creating the window.
//
// Conventions every version keeps:
// - Objects are numbered (GpuId, 0 = none) and live until Destroy or CloseDevice.
// - Rows run top to bottom everywhere: texture uploads, render targets and read-backs hold row 0
//   at the top, and viewports count y from the top of the bound target.
// - Depth runs 0 to 1 as in the engine's matrices.
// - Vertex element codes are attribute locations; constant buffers are uniform blocks named
//   "VSConstants" (vertex stage, binding 0) and "PSConstants" (pixel stage, binding 1); texture
//   stage n is the sampler uniform "tex<n>". A vertex shader calls OMR_CLIP(position) on its
//   output so that the device can adjust clip space where it must.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/window.h"

namespace platform {

using GpuId = uint32_t;

// Render-target formats, numbered like the engine's format kinds.
enum class GpuFormat : int32_t { kRGBA8 = 1, kRGBA16F = 2, kRG16F = 3, kR32F = 4 };
enum class GpuBufferKind { kVertex, kIndex, kConstant };
enum class GpuUsage { kImmutable, kDynamic, kDefault };
enum class GpuStage { kVertex, kPixel };
enum class GpuTopology { kTriangleList, kTriangleStrip, kLineList };
enum class GpuBlendFactor { kZero, kOne, kSrcAlpha, kInvSrcAlpha, kInvDestColor, kSrcColor };
enum class GpuCull { kNone, kBack };

// The colour channels blend as given, alpha always ONE/ZERO; colour write off masks all four.
struct GpuBlendDesc {
  bool enable = false;
  GpuBlendFactor source = GpuBlendFactor::kOne;
  GpuBlendFactor dest = GpuBlendFactor::kZero;
  bool colorWrite = true;
};
// Comparison LESS_EQUAL, stencil off.
struct GpuDepthDesc {
  bool test = false;
  bool write = false;
};
// Winding is counted in screen space with y down.
struct GpuRasterDesc {
  GpuCull cull = GpuCull::kBack;
  bool frontClockwise = true;
  bool multisample = false;
};
// anisotropy 1 = plain point or linear filtering.
struct GpuSamplerDesc {
  bool linear = true;
  int32_t anisotropy = 1;
  bool clamp = false;
};
struct GpuViewport {
  float x = 0, y = 0, width = 0, height = 0, minZ = 0, maxZ = 1;
};
struct GpuLevel {
  const void* data = nullptr;
  int32_t pitch = 0;  // bytes a row, a multiple of 4
};

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;
  // Makes a context on the window and makes it current; false (with a debug line) when the host
  // cannot. An attached context is detached first. The window must outlive the attachment.
  virtual bool Attach(Window& window) = 0;
  virtual void Detach() = 0;
  virtual bool IsAttached() const = 0;
  virtual bool MakeCurrent() = 0;
  // Shows the frame drawn into the window's own framebuffer.
  virtual void Swap() = 0;
  // A GL function of the current context; null when the driver lacks it.
  virtual void* GetProcAddress(const char* name) = 0;

  /* ===== the device of the graph engine ===== */
  // The defaults are the null device's answers: nothing made, every call false.

  // Attaches to the window when not yet attached, then makes the back buffer (RGBA8 and depth at
  // the sample count, 1 = none) of the given size, binds it and sets the whole viewport.
  virtual bool OpenDevice(Window& /*window*/, int32_t /*width*/, int32_t /*height*/,
                          int32_t /*samples*/) {
    return false;
  }
  // Destroys every object and the back buffer; the context stays attached.
  virtual void CloseDevice() {}
  virtual bool IsDeviceOpen() const { return false; }
  // Whether the attached window is minimised.
  virtual bool IsMinimized() { return false; }
  // Whether render targets of the format may have that many samples (1 always may).
  virtual bool SupportsSamples(GpuFormat /*format*/, int32_t /*samples*/) { return false; }

  // data may be null (the contents are then undefined); immutable buffers need data.
  virtual GpuId CreateBuffer(GpuBufferKind /*kind*/, GpuUsage /*usage*/, int32_t /*bytes*/,
                             const void* /*data*/) {
    return 0;
  }
  // Dynamic buffers only: the old contents are discarded.
  virtual void* MapBuffer(GpuId /*buffer*/) { return nullptr; }
  virtual bool UnmapBuffer(GpuId /*buffer*/) { return false; }
  // Default-usage buffers: replaces the whole contents.
  virtual bool UpdateBuffer(GpuId /*buffer*/, const void* /*data*/) { return false; }
  // An immutable RGBA8 texture with all its levels, level i of (width >> i) × (height >> i).
  virtual GpuId CreateTexture(int32_t /*width*/, int32_t /*height*/, int32_t /*levels*/,
                              const GpuLevel* /*data*/) {
    return 0;
  }
  // A render target: a colour texture that can be sampled, drawn through a multisampled buffer
  // when samples > 1 (resolved by ResolveTarget), with a depth-stencil buffer.
  virtual GpuId CreateRenderTarget(int32_t /*width*/, int32_t /*height*/, GpuFormat /*format*/,
                                   int32_t /*samples*/) {
    return 0;
  }
  // Shader code as the device's compiler takes it (GLSL 3.30 for the OpenGL version).
  virtual GpuId CreateShader(GpuStage /*stage*/, const void* /*code*/, int32_t /*bytes*/) {
    return 0;
  }
  // Element codes 0-11 in order, offsets appended; null codes or a code outside 0-11 fail.
  virtual GpuId CreateInputLayout(const int32_t* /*codes*/, int32_t /*count*/) { return 0; }
  virtual GpuId CreateBlendState(const GpuBlendDesc& /*desc*/) { return 0; }
  virtual GpuId CreateDepthState(const GpuDepthDesc& /*desc*/) { return 0; }
  virtual GpuId CreateRasterState(const GpuRasterDesc& /*desc*/) { return 0; }
  virtual GpuId CreateSamplerState(const GpuSamplerDesc& /*desc*/) { return 0; }
  virtual void Destroy(GpuId /*object*/) {}

  // 0 binds the back buffer.
  virtual bool SetTarget(GpuId /*renderTarget*/) { return false; }
  virtual void SetViewport(const GpuViewport& /*viewport*/) {}
  virtual GpuViewport GetViewport() { return {}; }
  virtual bool ClearColor(const float /*rgba*/[4]) { return false; }
  // Depth to 1.0, stencil untouched.
  virtual bool ClearDepth() { return false; }
  // State 0 binds the default state (blend: off, all channels; raster: solid, cull back,
  // clockwise front).
  virtual bool BindBlendState(GpuId /*state*/) { return false; }
  virtual bool BindDepthState(GpuId /*state*/) { return false; }
  virtual bool BindRasterState(GpuId /*state*/) { return false; }
  virtual bool BindSampler(int32_t /*stage*/, GpuId /*sampler*/) { return false; }
  // A texture or a render target's colour texture; 0 unbinds the stage.
  virtual bool BindTexture(int32_t /*stage*/, GpuId /*texture*/) { return false; }
  virtual bool BindShader(GpuStage /*stage*/, GpuId /*shader*/) { return false; }
  virtual bool BindInputLayout(GpuId /*layout*/) { return false; }
  virtual bool BindVertexBuffer(GpuId /*buffer*/, int32_t /*stride*/) { return false; }
  virtual bool BindIndexBuffer(GpuId /*buffer*/, bool /*bits32*/) { return false; }
  virtual bool BindConstantBuffer(GpuStage /*stage*/, GpuId /*buffer*/) { return false; }
  virtual bool Draw(GpuTopology /*topology*/, int32_t /*start*/, int32_t /*count*/) {
    return false;
  }
  virtual bool DrawIndexed(GpuTopology /*topology*/, int32_t /*startIndex*/, int32_t /*count*/) {
    return false;
  }

  virtual bool ResolveTarget(GpuId /*renderTarget*/) { return false; }
  // RGBA8 targets: width × height pixels, 4 bytes each, rows top to bottom at the pitch.
  virtual bool ReadTarget(GpuId /*renderTarget*/, uint8_t* /*out*/, int32_t /*pitch*/) {
    return false;
  }
  // The back buffer's pixels in the same layout (resolved first when multisampled).
  virtual bool ReadBackBuffer(uint8_t* /*out*/, int32_t /*pitch*/) { return false; }
  // Resolves the back buffer, copies it into the window's client area from the top-left corner
  // and shows it; the swap waits for the display when vsync is set.
  virtual bool Present(bool /*vsync*/) { return false; }
};

std::unique_ptr<GpuDevice> CreateOpenGLDevice();
std::unique_ptr<GpuDevice> CreateNullGpuDevice();

}  // namespace platform
