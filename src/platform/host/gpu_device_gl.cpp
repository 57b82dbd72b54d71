// The OpenGL device: an SDL GL context on an SDL window, functions through SDL_GL_GetProcAddress,
// the back buffer a framebuffer object shown by a flipped blit at Present.
//
// Rows are kept top to bottom in memory: with clip control the clip origin is the upper left;
// without it the vertex shaders' OMR_CLIP negates y. Either way memory row 0 is the top of the
// picture, so uploads, read-backs and viewports need no flipping, and only Present flips.
#include <SDL.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/debug_output.h"
#include "platform/host/gpu_device.h"
#include "platform/host/gpu_gl_functions.h"

namespace platform {

namespace {

constexpr int kStages = 8;

enum class Kind { kBuffer, kTexture, kTarget, kShader, kLayout, kBlend, kDepth, kRaster, kSampler };

struct Element {
  GLint size;
  GLenum type;
  bool normalized;
  bool integer;
  int32_t bytes;  // bytes it takes in the vertex
};

// The element codes: attribute location = code.
constexpr Element kElements[12] = {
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
FormatInfo Info(GpuFormat format) {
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

GLenum Factor(GpuBlendFactor factor) {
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

GLenum Mode(GpuTopology topology) {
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
  void Swap() override {
    if (m_context) SDL_GL_SwapWindow(m_window);
  }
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
  GpuId Add(Object object);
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
  SDL_GLContext m_context = nullptr;
  gl::Functions m_gl;
  bool m_open = false;
  GLuint m_vao = 0;
  Object m_backBuffer;  // kind kTarget: drawFbo, msColor, depth; textureFbo + name when resolved
  std::unordered_map<GpuId, Object> m_objects;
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
};

/* ===== context ===== */

bool OpenGLDevice::Attach(Window& window) {
  Detach();
  auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
  if (!sdlWindow) {
    DebugPrintLine("%s", "GL context: the window is not created");
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    DebugPrintLine("GL context: %s", SDL_GetError());
    return false;
  }
  m_window = sdlWindow;
  m_context = context;
  if (!LoadFunctions()) {
    Detach();
    return false;
  }
  return true;
}

void OpenGLDevice::Detach() {
  if (!m_context) return;
  CloseDevice();
  SDL_GL_MakeCurrent(m_window, nullptr);
  SDL_GL_DeleteContext(m_context);
  m_context = nullptr;
  m_window = nullptr;
  m_gl = {};
}

bool OpenGLDevice::LoadFunctions() {
  bool complete = true;
#define OMR_GL_LOAD(type, name)                                          \
  m_gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!m_gl.name) {                                                      \
    DebugPrintLine("GL context: the driver lacks %s", "gl" #name);       \
    complete = false;                                                    \
  }
  OMR_GL_FUNCTIONS(OMR_GL_LOAD)
#undef OMR_GL_LOAD
  int major = 0, minor = 0;
  if (complete) {
    m_gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    m_gl.GetIntegerv(GL_MINOR_VERSION, &minor);
  }
  // Functions of later versions are only trusted when the context has that version.
  int version = major * 10 + minor;
  if (version >= 45)
    m_gl.ClipControl =
        reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
  if (version >= 42) {
    m_gl.TexStorage2D =
        reinterpret_cast<PFNGLTEXSTORAGE2DPROC>(SDL_GL_GetProcAddress("glTexStorage2D"));
  }
  if (version >= 42)
    m_gl.GetInternalformativ = reinterpret_cast<PFNGLGETINTERNALFORMATIVPROC>(
        SDL_GL_GetProcAddress("glGetInternalformativ"));
  if (complete && version < 33) {
    DebugPrintLine("GL context: version %d.%d is below 3.3", major, minor);
    complete = false;
  }
  return complete;
}

/* ===== device ===== */

bool OpenGLDevice::OpenDevice(Window& window, int32_t width, int32_t height, int32_t samples) {
  CloseDevice();
  if (width < 1 || height < 1) return false;
  if (!m_context || m_window != window.NativeHandle()) {
    if (!Attach(window)) return false;
  }
  if (!MakeCurrent()) return false;
  DrainErrors();
  m_gl.GenVertexArrays(1, &m_vao);
  m_gl.BindVertexArray(m_vao);
  if (m_gl.ClipControl) m_gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  m_backBuffer = {};
  m_backBuffer.kind = Kind::kTarget;
  m_backBuffer.width = width;
  m_backBuffer.height = height;
  m_backBuffer.samples = samples < 1 ? 1 : samples;
  m_open = true;  // CloseDevice frees what a failure leaves
  if (!MakeFramebuffers(m_backBuffer, GL_RGBA8, 0)) {
    CloseDevice();
    return false;
  }
  m_target = 0;
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.drawFbo);
  SetViewport({0, 0, float(width), float(height), 0, 1});
  m_gl.DepthFunc(GL_LEQUAL);
  m_blend = {};
  ApplyBlend(m_blend);
  m_depth = {};
  m_gl.Disable(GL_DEPTH_TEST);
  m_gl.DepthMask(GL_FALSE);
  ApplyRaster({});
  return true;
}

void OpenGLDevice::CloseDevice() {
  if (!m_open) return;
  MakeCurrent();
  std::vector<GpuId> ids;
  for (auto& [id, object] : m_objects) ids.push_back(id);
  for (GpuId id : ids) Destroy(id);
  DeleteTargetNames(m_backBuffer);
  m_backBuffer = {};
  if (m_vao) m_gl.DeleteVertexArrays(1, &m_vao);
  m_vao = 0;
  m_open = false;
  m_target = 0;
  m_shaders[0] = m_shaders[1] = 0;
  m_layout = 0;
  m_vertexBuffer = 0;
  m_enabledAttributes = 0;
}

bool OpenGLDevice::SupportsSamples(GpuFormat format, int32_t samples) {
  if (samples == 1) return true;
  if (!m_context || samples < 1 || !MakeCurrent()) return false;
  GLint max = 0;
  m_gl.GetIntegerv(GL_MAX_SAMPLES, &max);
  if (samples > max) return false;
  if (!m_gl.GetInternalformativ) return true;
  GLint count = 0;
  m_gl.GetInternalformativ(GL_RENDERBUFFER, Info(format).internal, GL_NUM_SAMPLE_COUNTS, 1, &count);
  if (count <= 0 || count > 64) return false;
  std::vector<GLint> counts(size_t(count), 0);
  m_gl.GetInternalformativ(GL_RENDERBUFFER, Info(format).internal, GL_SAMPLES, count,
                           counts.data());
  for (GLint n : counts)
    if (n == samples) return true;
  return false;
}

Object* OpenGLDevice::Find(GpuId id, Kind kind) {
  auto it = m_objects.find(id);
  return it != m_objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

GpuId OpenGLDevice::Add(Object object) {
  GpuId id = m_nextId++;
  if (m_nextId == 0) m_nextId = 1;
  m_objects.emplace(id, std::move(object));
  return id;
}

/* ===== render targets ===== */

// Makes the colour (a texture given, or a renderbuffer) and depth-stencil buffers of a target at
// its sample count, with a resolve framebuffer when multisampled.
bool OpenGLDevice::MakeFramebuffers(Object& target, GLenum internalFormat, GLuint colorTexture) {
  GLsizei w = target.width, h = target.height;
  bool multi = target.samples > 1;
  m_gl.GenFramebuffers(1, &target.drawFbo);
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.drawFbo);
  if (multi || !colorTexture) {
    m_gl.GenRenderbuffers(1, &target.msColor);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, target.msColor);
    m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, multi ? target.samples : 0, internalFormat,
                                        w, h);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 target.msColor);
  } else {
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  }
  m_gl.GenRenderbuffers(1, &target.depth);
  m_gl.BindRenderbuffer(GL_RENDERBUFFER, target.depth);
  m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, multi ? target.samples : 0,
                                      GL_DEPTH24_STENCIL8, w, h);
  m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                               target.depth);
  bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && (multi || colorTexture)) {
    m_gl.GenFramebuffers(1, &target.textureFbo);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.textureFbo);
    if (colorTexture) {
      m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture,
                                0);
    } else {  // the back buffer resolves into a plain renderbuffer
      m_gl.GenRenderbuffers(1, &target.name);
      m_gl.BindRenderbuffer(GL_RENDERBUFFER, target.name);
      m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, internalFormat, w, h);
      m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   target.name);
    }
    complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_target ? 0 : target.drawFbo);
  if (m_gl.GetError() != GL_NO_ERROR) complete = false;
  return complete;
}

void OpenGLDevice::DeleteTargetNames(Object& target) {
  if (target.drawFbo) m_gl.DeleteFramebuffers(1, &target.drawFbo);
  if (target.textureFbo) m_gl.DeleteFramebuffers(1, &target.textureFbo);
  if (target.msColor) m_gl.DeleteRenderbuffers(1, &target.msColor);
  if (target.depth) m_gl.DeleteRenderbuffers(1, &target.depth);
  target.drawFbo = target.textureFbo = target.msColor = target.depth = 0;
}

GpuId OpenGLDevice::CreateRenderTarget(int32_t width, int32_t height, GpuFormat format,
                                       int32_t samples) {
  if (!m_open || width < 1 || height < 1) return 0;
  DrainErrors();
  Object target;
  target.kind = Kind::kTarget;
  target.width = width;
  target.height = height;
  target.samples = samples < 1 ? 1 : samples;
  target.format = format;
  FormatInfo info = Info(format);
  m_gl.GenTextures(1, &target.name);
  m_gl.BindTexture(GL_TEXTURE_2D, target.name);
  m_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(info.internal), width, height, 0, info.format, info.type,
                  nullptr);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  m_gl.BindTexture(GL_TEXTURE_2D, 0);
  GLuint current = 0;
  if (m_target)
    if (Object* bound = Find(m_target, Kind::kTarget)) current = bound->drawFbo;
  bool ok = MakeFramebuffers(target, info.internal, target.name);
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_target ? current : m_backBuffer.drawFbo);
  if (!ok) {
    DeleteTargetNames(target);
    m_gl.DeleteTextures(1, &target.name);
    return 0;
  }
  return Add(std::move(target));
}

bool OpenGLDevice::SetTarget(GpuId renderTarget) {
  if (!m_open) return false;
  GLuint fbo = m_backBuffer.drawFbo;
  if (renderTarget) {
    Object* target = Find(renderTarget, Kind::kTarget);
    if (!target) return false;
    fbo = target->drawFbo;
  }
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  m_target = renderTarget;
  return true;
}

bool OpenGLDevice::ResolveTarget(GpuId renderTarget) {
  Object* target = Find(renderTarget, Kind::kTarget);
  if (!target) return false;
  if (target->samples <= 1) return true;
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target->drawFbo);
  m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->textureFbo);
  m_gl.BlitFramebuffer(0, 0, target->width, target->height, 0, 0, target->width, target->height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SetTarget(m_target);
  return true;
}

bool OpenGLDevice::ReadTarget(GpuId renderTarget, uint8_t* out, int32_t pitch) {
  Object* target = Find(renderTarget, Kind::kTarget);
  if (!target || !out || target->format != GpuFormat::kRGBA8 || pitch < target->width * 4 ||
      pitch % 4)
    return false;
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target->textureFbo);
  m_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  m_gl.ReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  SetTarget(m_target);
  return m_gl.GetError() == GL_NO_ERROR;
}

bool OpenGLDevice::ReadBackBuffer(uint8_t* out, int32_t pitch) {
  if (!m_open || !out || pitch < m_backBuffer.width * 4 || pitch % 4) return false;
  GLuint source = m_backBuffer.drawFbo;
  if (m_backBuffer.samples > 1) {
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backBuffer.drawFbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_backBuffer.textureFbo);
    m_gl.BlitFramebuffer(0, 0, m_backBuffer.width, m_backBuffer.height, 0, 0, m_backBuffer.width,
                         m_backBuffer.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = m_backBuffer.textureFbo;
  }
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  m_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  m_gl.ReadPixels(0, 0, m_backBuffer.width, m_backBuffer.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  SetTarget(m_target);
  return m_gl.GetError() == GL_NO_ERROR;
}

bool OpenGLDevice::Present(bool vsync) {
  if (!m_open) return false;
  GLuint source = m_backBuffer.drawFbo;
  GLint w = m_backBuffer.width, h = m_backBuffer.height;
  if (m_backBuffer.samples > 1) {
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backBuffer.drawFbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_backBuffer.textureFbo);
    m_gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = m_backBuffer.textureFbo;
  }
  // Memory row 0 is the picture's top; the window's framebuffer counts from the bottom.
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  m_gl.BlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  SDL_GL_SwapWindow(m_window);
  SetTarget(m_target);
  return true;
}

void OpenGLDevice::SetViewport(const GpuViewport& viewport) {
  m_viewport = viewport;
  if (!m_open) return;
  m_gl.Viewport(GLint(viewport.x), GLint(viewport.y), GLsizei(viewport.width),
                GLsizei(viewport.height));
  m_gl.DepthRange(viewport.minZ, viewport.maxZ);
}

bool OpenGLDevice::ClearColor(const float rgba[4]) {
  if (!m_open) return false;
  // Clears ignore the colour-write state, as the engine expects.
  m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  m_gl.ClearBufferfv(GL_COLOR, 0, rgba);
  ApplyBlend(m_blend);
  return true;
}

bool OpenGLDevice::ClearDepth() {
  if (!m_open) return false;
  m_gl.DepthMask(GL_TRUE);
  GLfloat one = 1.0f;
  m_gl.ClearBufferfv(GL_DEPTH, 0, &one);
  m_gl.DepthMask(m_depth.write ? GL_TRUE : GL_FALSE);
  return true;
}

/* ===== buffers, textures, shaders ===== */

GpuId OpenGLDevice::CreateBuffer(GpuBufferKind kind, GpuUsage usage, int32_t bytes,
                                 const void* data) {
  if (!m_open || bytes < 1 || (usage == GpuUsage::kImmutable && !data)) return 0;
  DrainErrors();
  Object buffer;
  buffer.kind = Kind::kBuffer;
  buffer.target = kind == GpuBufferKind::kVertex  ? GL_ARRAY_BUFFER
                  : kind == GpuBufferKind::kIndex ? GL_ELEMENT_ARRAY_BUFFER
                                                  : GL_UNIFORM_BUFFER;
  buffer.bytes = bytes;
  buffer.usage = usage;
  m_gl.GenBuffers(1, &buffer.name);
  // Index buffers go through the copy target so that the vertex array's binding stays.
  GLenum target = GL_COPY_WRITE_BUFFER;
  m_gl.BindBuffer(target, buffer.name);
  m_gl.BufferData(target, bytes, data,
                  usage == GpuUsage::kDynamic     ? GL_DYNAMIC_DRAW
                  : usage == GpuUsage::kImmutable ? GL_STATIC_DRAW
                                                  : GL_DYNAMIC_DRAW);
  m_gl.BindBuffer(target, 0);
  if (m_gl.GetError() != GL_NO_ERROR) {
    m_gl.DeleteBuffers(1, &buffer.name);
    return 0;
  }
  return Add(std::move(buffer));
}

void* OpenGLDevice::MapBuffer(GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->usage != GpuUsage::kDynamic) return nullptr;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  void* memory = m_gl.MapBufferRange(GL_COPY_WRITE_BUFFER, 0, buffer->bytes,
                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return memory;
}

bool OpenGLDevice::UnmapBuffer(GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer) return false;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  bool ok = m_gl.UnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  DrainErrors();  // unmapping a buffer that was not mapped is harmless here
  return ok;
}

bool OpenGLDevice::UpdateBuffer(GpuId id, const void* data) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || !data || buffer->usage == GpuUsage::kImmutable) return false;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  m_gl.BufferSubData(GL_COPY_WRITE_BUFFER, 0, buffer->bytes, data);
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return true;
}

GpuId OpenGLDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                  const GpuLevel* data) {
  if (!m_open || width < 1 || height < 1 || levels < 1 || !data) return 0;
  DrainErrors();
  Object texture;
  texture.kind = Kind::kTexture;
  texture.width = width;
  texture.height = height;
  m_gl.GenTextures(1, &texture.name);
  m_gl.BindTexture(GL_TEXTURE_2D, texture.name);
  m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Immutable storage where the driver has it; plain levels otherwise, never changed later.
  if (m_gl.TexStorage2D) m_gl.TexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
  for (int32_t i = 0; i < levels; ++i) {
    GLsizei w = width >> i, h = height >> i;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, data[i].pitch / 4);
    if (m_gl.TexStorage2D)
      m_gl.TexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data[i].data);
    else
      m_gl.TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data[i].data);
  }
  m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  m_gl.BindTexture(GL_TEXTURE_2D, 0);
  if (m_gl.GetError() != GL_NO_ERROR) {
    m_gl.DeleteTextures(1, &texture.name);
    return 0;
  }
  return Add(std::move(texture));
}

GpuId OpenGLDevice::CreateShader(GpuStage stage, const void* code, int32_t bytes) {
  if (!m_open || !code || bytes < 1) return 0;
  // The clip-space adjustment the vertex shaders apply, after the version line of their source.
  std::string source(static_cast<const char*>(code), size_t(bytes));
  std::string prelude =
      m_gl.ClipControl ? "#define OMR_CLIP(p) (p)\n"
                       : "#define OMR_CLIP(p) vec4((p).x, -(p).y, 2.0 * (p).z - (p).w, (p).w)\n";
  size_t lineEnd = source.rfind("#version", 0) == 0 ? source.find('\n') : std::string::npos;
  if (lineEnd == std::string::npos)
    source = prelude + source;
  else
    source.insert(lineEnd + 1, prelude);
  GLuint shader =
      m_gl.CreateShader(stage == GpuStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* text = source.c_str();
  m_gl.ShaderSource(shader, 1, &text, nullptr);
  m_gl.CompileShader(shader);
  GLint compiled = 0;
  m_gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[512] = {};
    m_gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    DebugPrintLine("GL shader: %s", log);
    m_gl.DeleteShader(shader);
    return 0;
  }
  Object object;
  object.kind = Kind::kShader;
  object.name = shader;
  object.stage = stage;
  return Add(std::move(object));
}

GpuId OpenGLDevice::CreateInputLayout(const int32_t* codes, int32_t count) {
  if (!m_open || !codes || count < 1 || count > 32) return 0;
  Object layout;
  layout.kind = Kind::kLayout;
  for (int32_t i = 0; i < count; ++i) {
    if (codes[i] < 0 || codes[i] > 11) return 0;
    layout.codes.push_back(codes[i]);
  }
  return Add(std::move(layout));
}

GpuId OpenGLDevice::CreateBlendState(const GpuBlendDesc& desc) {
  if (!m_open) return 0;
  Object state;
  state.kind = Kind::kBlend;
  state.blend = desc;
  return Add(std::move(state));
}

GpuId OpenGLDevice::CreateDepthState(const GpuDepthDesc& desc) {
  if (!m_open) return 0;
  Object state;
  state.kind = Kind::kDepth;
  state.depthDesc = desc;
  return Add(std::move(state));
}

GpuId OpenGLDevice::CreateRasterState(const GpuRasterDesc& desc) {
  if (!m_open) return 0;
  Object state;
  state.kind = Kind::kRaster;
  state.raster = desc;
  return Add(std::move(state));
}

GpuId OpenGLDevice::CreateSamplerState(const GpuSamplerDesc& desc) {
  if (!m_open) return 0;
  Object state;
  state.kind = Kind::kSampler;
  m_gl.GenSamplers(1, &state.name);
  GLint wrap = desc.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_WRAP_S, wrap);
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_WRAP_T, wrap);
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_WRAP_R, wrap);
  bool linear = desc.linear || desc.anisotropy > 1;
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_MIN_FILTER,
                         linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  if (desc.anisotropy > 1) {
    m_gl.SamplerParameterf(state.name, GL_TEXTURE_MAX_ANISOTROPY, GLfloat(desc.anisotropy));
    DrainErrors();  // drivers without anisotropic filtering keep plain linear filtering
  }
  return Add(std::move(state));
}

void OpenGLDevice::Destroy(GpuId id) {
  auto it = m_objects.find(id);
  if (it == m_objects.end()) return;
  Object& object = it->second;
  switch (object.kind) {
    case Kind::kBuffer:
      if (m_vertexBuffer == object.name) m_vertexBuffer = 0;
      m_gl.DeleteBuffers(1, &object.name);
      break;
    case Kind::kTexture:
      m_gl.DeleteTextures(1, &object.name);
      break;
    case Kind::kTarget:
      if (m_target == id) SetTarget(0);
      DeleteTargetNames(object);
      m_gl.DeleteTextures(1, &object.name);
      break;
    case Kind::kShader:
      for (auto p = m_programs.begin(); p != m_programs.end();) {
        if (p->first.first == id || p->first.second == id) {
          m_gl.DeleteProgram(p->second);
          p = m_programs.erase(p);
        } else {
          ++p;
        }
      }
      if (m_shaders[0] == id) m_shaders[0] = 0;
      if (m_shaders[1] == id) m_shaders[1] = 0;
      m_gl.DeleteShader(object.name);
      break;
    case Kind::kSampler:
      m_gl.DeleteSamplers(1, &object.name);
      break;
    case Kind::kLayout:
      if (m_layout == id) m_layout = 0;
      break;
    default:
      break;
  }
  m_objects.erase(it);
}

/* ===== states and draws ===== */

void OpenGLDevice::ApplyBlend(const GpuBlendDesc& desc) {
  if (desc.enable)
    m_gl.Enable(GL_BLEND);
  else
    m_gl.Disable(GL_BLEND);
  m_gl.BlendEquation(GL_FUNC_ADD);
  m_gl.BlendFuncSeparate(Factor(desc.source), Factor(desc.dest), GL_ONE, GL_ZERO);
  GLboolean mask = desc.colorWrite ? GL_TRUE : GL_FALSE;
  m_gl.ColorMask(mask, mask, mask, mask);
}

void OpenGLDevice::ApplyRaster(const GpuRasterDesc& desc) {
  if (desc.cull == GpuCull::kNone)
    m_gl.Disable(GL_CULL_FACE);
  else
    m_gl.Enable(GL_CULL_FACE);
  m_gl.CullFace(GL_BACK);
  // Screen space has y down. With an upper-left clip origin GL counts the winding as seen there;
  // with the shaders' flip, memory holds screen space and GL's count runs the other way.
  bool clockwise = m_gl.ClipControl ? desc.frontClockwise : !desc.frontClockwise;
  m_gl.FrontFace(clockwise ? GL_CW : GL_CCW);
  if (desc.multisample)
    m_gl.Enable(GL_MULTISAMPLE);
  else
    m_gl.Disable(GL_MULTISAMPLE);
}

bool OpenGLDevice::BindBlendState(GpuId id) {
  if (!m_open) return false;
  GpuBlendDesc desc;
  if (id) {
    Object* state = Find(id, Kind::kBlend);
    if (!state) return false;
    desc = state->blend;
  }
  m_blend = desc;
  ApplyBlend(desc);
  return true;
}

bool OpenGLDevice::BindDepthState(GpuId id) {
  Object* state = Find(id, Kind::kDepth);
  if (!state) return false;
  m_depth = state->depthDesc;
  if (m_depth.test)
    m_gl.Enable(GL_DEPTH_TEST);
  else
    m_gl.Disable(GL_DEPTH_TEST);
  m_gl.DepthMask(m_depth.write ? GL_TRUE : GL_FALSE);
  return true;
}

bool OpenGLDevice::BindRasterState(GpuId id) {
  if (!m_open) return false;
  GpuRasterDesc desc;
  if (id) {
    Object* state = Find(id, Kind::kRaster);
    if (!state) return false;
    desc = state->raster;
  }
  ApplyRaster(desc);
  return true;
}

bool OpenGLDevice::BindSampler(int32_t stage, GpuId id) {
  if (!m_open || stage < 0 || stage >= kStages) return false;
  GLuint name = 0;
  if (id) {
    Object* state = Find(id, Kind::kSampler);
    if (!state) return false;
    name = state->name;
  }
  m_gl.BindSampler(GLuint(stage), name);
  return true;
}

bool OpenGLDevice::BindTexture(int32_t stage, GpuId id) {
  if (!m_open || stage < 0 || stage >= kStages) return false;
  GLuint name = 0;
  if (id) {
    auto it = m_objects.find(id);
    if (it == m_objects.end() ||
        (it->second.kind != Kind::kTexture && it->second.kind != Kind::kTarget))
      return false;
    name = it->second.name;
  }
  m_gl.ActiveTexture(GL_TEXTURE0 + GLenum(stage));
  m_gl.BindTexture(GL_TEXTURE_2D, name);
  return true;
}

bool OpenGLDevice::BindShader(GpuStage stage, GpuId id) {
  if (!m_open) return false;
  if (id) {
    Object* shader = Find(id, Kind::kShader);
    if (!shader || shader->stage != stage) return false;
  }
  m_shaders[stage == GpuStage::kVertex ? 0 : 1] = id;
  return true;
}

bool OpenGLDevice::BindInputLayout(GpuId id) {
  if (!m_open || (id && !Find(id, Kind::kLayout))) return false;
  m_layout = id;
  return true;
}

bool OpenGLDevice::BindVertexBuffer(GpuId id, int32_t stride) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->target != GL_ARRAY_BUFFER || stride < 1) return false;
  m_vertexBuffer = buffer->name;
  m_stride = stride;
  return true;
}

bool OpenGLDevice::BindIndexBuffer(GpuId id, bool bits32) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->target != GL_ELEMENT_ARRAY_BUFFER) return false;
  m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
  m_indexBits32 = bits32;
  return true;
}

bool OpenGLDevice::BindConstantBuffer(GpuStage stage, GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->target != GL_UNIFORM_BUFFER) return false;
  m_gl.BindBufferBase(GL_UNIFORM_BUFFER, stage == GpuStage::kVertex ? 0 : 1, buffer->name);
  return true;
}

// The program of the bound pair, linked on first use and kept.
GLuint OpenGLDevice::Program() {
  auto key = std::make_pair(m_shaders[0], m_shaders[1]);
  if (auto it = m_programs.find(key); it != m_programs.end()) return it->second;
  Object* vertex = Find(m_shaders[0], Kind::kShader);
  Object* pixel = Find(m_shaders[1], Kind::kShader);
  if (!vertex || !pixel) return 0;
  GLuint program = m_gl.CreateProgram();
  m_gl.AttachShader(program, vertex->name);
  m_gl.AttachShader(program, pixel->name);
  m_gl.LinkProgram(program);
  GLint linked = 0;
  m_gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[512] = {};
    m_gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
    DebugPrintLine("GL program: %s", log);
    m_gl.DeleteProgram(program);
    return 0;
  }
  static const char* const kBlocks[2] = {"VSConstants", "PSConstants"};
  for (GLuint binding = 0; binding < 2; ++binding) {
    GLuint block = m_gl.GetUniformBlockIndex(program, kBlocks[binding]);
    if (block != GL_INVALID_INDEX) m_gl.UniformBlockBinding(program, block, binding);
  }
  m_gl.UseProgram(program);
  for (int stage = 0; stage < kStages; ++stage) {
    char name[8] = {'t', 'e', 'x', char('0' + stage), 0};
    GLint location = m_gl.GetUniformLocation(program, name);
    if (location >= 0) m_gl.Uniform1i(location, stage);
  }
  m_programs.emplace(key, program);
  return program;
}

bool OpenGLDevice::PrepareDraw() {
  if (!m_open) return false;
  GLuint program = Program();
  Object* layout = Find(m_layout, Kind::kLayout);
  if (!program || !layout || !m_vertexBuffer) return false;
  m_gl.UseProgram(program);
  m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  uint32_t enabled = 0;
  uintptr_t offset = 0;
  for (int32_t code : layout->codes) {
    const Element& element = kElements[code];
    auto* pointer = reinterpret_cast<const void*>(offset);
    if (element.integer)
      m_gl.VertexAttribIPointer(GLuint(code), element.size, element.type, m_stride, pointer);
    else
      m_gl.VertexAttribPointer(GLuint(code), element.size, element.type,
                               element.normalized ? GL_TRUE : GL_FALSE, m_stride, pointer);
    enabled |= 1u << code;
    offset += uintptr_t(element.bytes);
  }
  for (GLuint code = 0; code < 12; ++code) {
    bool on = (enabled >> code) & 1, was = (m_enabledAttributes >> code) & 1;
    if (on && !was) m_gl.EnableVertexAttribArray(code);
    if (!on && was) m_gl.DisableVertexAttribArray(code);
  }
  m_enabledAttributes = enabled;
  return true;
}

bool OpenGLDevice::Draw(GpuTopology topology, int32_t start, int32_t count) {
  if (start < 0 || count < 0 || !PrepareDraw()) return false;
  m_gl.DrawArrays(Mode(topology), start, count);
  return true;
}

bool OpenGLDevice::DrawIndexed(GpuTopology topology, int32_t startIndex, int32_t count) {
  if (startIndex < 0 || count < 0 || !PrepareDraw()) return false;
  uintptr_t offset = uintptr_t(startIndex) * (m_indexBits32 ? 4 : 2);
  m_gl.DrawElements(Mode(topology), count, m_indexBits32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(offset));
  return true;
}

}  // namespace

std::unique_ptr<GpuDevice> CreateOpenGLDevice() { return std::make_unique<OpenGLDevice>(); }

}  // namespace platform
