// The OpenGL device's own declarations, shared by its two source files: the object table, the
// element formats and the device class. Only src/platform/host includes this.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/gpu_device.h"
#include "platform/host/gpu_gl_functions.h"

namespace platform::gldevice {

inline constexpr int kStages = 8;
// The texture unit that creations bind on, past the stages, so a stage's binding survives them.
inline constexpr int kScratchUnit = kStages;

enum class Kind { kBuffer, kTexture, kTarget, kShader, kLayout, kBlend, kDepth, kRaster, kSampler };

struct Element {
  GLint size;
  GLenum type;
  bool normalized;
  bool integer;
  int32_t bytes;  // bytes it takes in the vertex
};

// The element codes: attribute location = code.
inline constexpr Element kElements[12] = {
    {4, GL_FLOAT, false, false, 16},       {3, GL_FLOAT, false, false, 12},
    {3, GL_FLOAT, false, false, 12},       {3, GL_FLOAT, false, false, 12},
    {4, GL_UNSIGNED_BYTE, true, false, 4}, {4, GL_UNSIGNED_BYTE, true, false, 4},
    {2, GL_FLOAT, false, false, 8},        {2, GL_FLOAT, false, false, 8},
    {2, GL_FLOAT, false, false, 8},        {4, GL_UNSIGNED_BYTE, false, true, 4},
    {4, GL_FLOAT, false, false, 16},       {1, GL_INT, false, true, 4},
};

struct Object {
  Kind kind = Kind::kBuffer;
  GLuint name = 0;  // buffer, texture, shader or sampler
  // Buffers.
  GLenum target = 0;
  int32_t bytes = 0;
  GpuUsage usage = GpuUsage::kDefault;
  // Render targets: the framebuffer drawn into, and the one holding the sampled texture.
  GLuint drawFbo = 0, textureFbo = 0, msColor = 0, depth = 0;
  int32_t width = 0, height = 0, samples = 1;
  int32_t levels = 1;  // textures
  GpuFormat format = GpuFormat::kRGBA8;
  // Shaders and layouts.
  GpuStage stage = GpuStage::kVertex;
  std::vector<int32_t> codes;
  // States.
  GpuBlendDesc blend;
  GpuDepthDesc depthDesc;
  GpuRasterDesc raster;
};

struct FormatInfo {
  GLenum internal, format, type;
};
inline FormatInfo Info(GpuFormat format) {
  switch (format) {
    case GpuFormat::kRGBA16F:
      return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case GpuFormat::kRG16F:
      return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
    case GpuFormat::kR32F:
      return {GL_R32F, GL_RED, GL_FLOAT};
    default:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

inline GLenum Factor(GpuBlendFactor factor) {
  switch (factor) {
    case GpuBlendFactor::kZero:
      return GL_ZERO;
    case GpuBlendFactor::kOne:
      return GL_ONE;
    case GpuBlendFactor::kSrcAlpha:
      return GL_SRC_ALPHA;
    case GpuBlendFactor::kInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case GpuBlendFactor::kInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case GpuBlendFactor::kSrcColor:
      return GL_SRC_COLOR;
  }
  return GL_ONE;
}

inline GLenum Mode(GpuTopology topology) {
  switch (topology) {
    case GpuTopology::kTriangleStrip:
      return GL_TRIANGLE_STRIP;
    case GpuTopology::kLineList:
      return GL_LINES;
    default:
      return GL_TRIANGLES;
  }
}

class OpenGLDevice : public GpuDevice {
 public:
  ~OpenGLDevice() override { Detach(); }

  bool Attach(Window& window) override;
  void Detach() override;
  bool IsAttached() const override { return m_context != nullptr; }
  bool MakeCurrent() override { return m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0; }
  void Swap() override;
  void* GetProcAddress(const char* name) override {
    return m_context && name ? SDL_GL_GetProcAddress(name) : nullptr;
  }

  bool OpenDevice(Window& window, int32_t width, int32_t height, int32_t samples) override;
  void CloseDevice() override;
  bool IsDeviceOpen() const override { return m_open; }
  bool IsMinimized() override {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
  }
  bool SupportsSamples(GpuFormat format, int32_t samples) override;

  GpuId CreateBuffer(GpuBufferKind kind, GpuUsage usage, int32_t bytes, const void* data) override;
  void* MapBuffer(GpuId buffer) override;
  bool UnmapBuffer(GpuId buffer) override;
  bool UpdateBuffer(GpuId buffer, const void* data) override;
  GpuId CreateTexture(int32_t width, int32_t height, int32_t levels, const GpuLevel* data) override;
  GpuId CreateRenderTarget(int32_t width, int32_t height, GpuFormat format,
                           int32_t samples) override;
  GpuId CreateShader(GpuStage stage, const void* code, int32_t bytes) override;
  GpuId CreateInputLayout(const int32_t* codes, int32_t count) override;
  GpuId CreateBlendState(const GpuBlendDesc& desc) override;
  GpuId CreateDepthState(const GpuDepthDesc& desc) override;
  GpuId CreateRasterState(const GpuRasterDesc& desc) override;
  GpuId CreateSamplerState(const GpuSamplerDesc& desc) override;
  void Destroy(GpuId object) override;

  bool SetTarget(GpuId renderTarget) override;
  void SetViewport(const GpuViewport& viewport) override;
  GpuViewport GetViewport() override { return m_viewport; }
  bool ClearColor(const float rgba[4]) override;
  bool ClearDepth() override;
  bool BindBlendState(GpuId state) override;
  bool BindDepthState(GpuId state) override;
  bool BindRasterState(GpuId state) override;
  bool BindSampler(int32_t stage, GpuId sampler) override;
  bool BindTexture(int32_t stage, GpuId texture) override;
  bool BindShader(GpuStage stage, GpuId shader) override;
  bool BindInputLayout(GpuId layout) override;
  bool BindVertexBuffer(GpuId buffer, int32_t stride) override;
  bool BindIndexBuffer(GpuId buffer, bool bits32) override;
  bool BindConstantBuffer(GpuStage stage, GpuId buffer) override;
  bool Draw(GpuTopology topology, int32_t start, int32_t count) override;
  bool DrawIndexed(GpuTopology topology, int32_t startIndex, int32_t count) override;

  bool ResolveTarget(GpuId renderTarget) override;
  bool ReadTarget(GpuId renderTarget, uint8_t* out, int32_t pitch) override;
  bool ReadBackBuffer(uint8_t* out, int32_t pitch) override;
  bool Present(bool vsync) override;

 private:
  bool LoadFunctions();
  Object* Find(GpuId id, Kind kind);
  void ForgetStageTexture(GLuint name);
  GpuId Add(Object object);
  // Fills a texture's levels from the data; false on a GL error.
  bool UploadLevels(Object& texture, const GpuLevel* data);
  // Takes a spare texture of the size and levels; false when none is kept.
  bool TakeSpareTexture(int32_t width, int32_t height, int32_t levels, Object& texture);
  // Keeps a texture given up as a spare, or deletes it when it does not fit.
  void KeepSpareTexture(Object& texture);
  void DeleteSpareTextures();
  bool MakeFramebuffers(Object& target, GLenum internalFormat, GLuint colorTexture);
  void DeleteTargetNames(Object& target);
  void ApplyBlend(const GpuBlendDesc& desc);
  void ApplyRaster(const GpuRasterDesc& desc);
  GLuint Program();
  bool PrepareDraw();
  void DrainErrors() {
    while (m_gl.GetError() != GL_NO_ERROR) {
    }
  }

  SDL_Window* m_window = nullptr;
  // The host window whose context is borrowed (it draws the menu strip and swaps), or null when
  // the device made a context of its own.
  Window* m_hostWindow = nullptr;
  SDL_GLContext m_context = nullptr;
  gl::Functions m_gl;
  bool m_open = false;
  GLuint m_vao = 0;
  Object m_backBuffer;  // kind kTarget: drawFbo, msColor, depth; textureFbo + name when resolved
  std::unordered_map<GpuId, Object> m_objects;
  /* Textures given up, oldest first, kept for the next texture of the same size and levels: a
   * picture rebuilt each frame at one size (a control whose label changes) refills the texture
   * its last build gave up instead of the driver allocating one every frame. At most
   * kSpareTextures, each of at most kSpareTexels. */
  static constexpr size_t kSpareTextures = 32;
  static constexpr int64_t kSpareTexels = 256 * 256;
  std::vector<Object> m_spareTextures;
  GpuId m_nextId = 1;
  std::map<std::pair<GpuId, GpuId>, GLuint> m_programs;

  GpuId m_target = 0;
  GpuViewport m_viewport;
  GpuBlendDesc m_blend;
  GpuDepthDesc m_depth;
  GpuId m_shaders[2] = {0, 0};
  GpuId m_layout = 0;
  GLuint m_vertexBuffer = 0;
  int32_t m_stride = 0;
  bool m_indexBits32 = false;
  uint32_t m_enabledAttributes = 0;
  // The texture name each stage holds: binding a texture again, even the same one, makes some
  // drivers revalidate its sampling state at the next draw.
  GLuint m_stageTextures[kStages] = {};
};

}  // namespace platform::gldevice
