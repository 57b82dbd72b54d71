// The OpenGL device: an SDL GL context on an SDL window, functions through SDL_GL_GetProcAddress,
// the back buffer a framebuffer object shown by a flipped blit at Present.
//
// Rows are kept top to bottom in memory: with clip control the clip origin is the upper left;
// without it the vertex shaders' OMR_CLIP negates y. Either way memory row 0 is the top of the
// picture, so uploads, read-backs and viewports need no flipping, and only Present flips.
#include "platform/host/gpu_device_gl.h"

#include "platform/debug_output.h"

namespace platform::gldevice {

/* ===== context ===== */

bool OpenGLDevice::Attach(Window& window) {
  // Starting from a detached state means a failed attach never leaves the device tied to the
  // previous window.
  Detach();
  auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
  if (!sdlWindow) {
    DebugPrintLine("%s", "GL context: the window is not created");
    return false;
  }
  // The main window's own context is shared with its menu strip; other windows get one here.
  auto context = static_cast<SDL_GLContext>(window.GLContext());
  m_hostWindow = context ? &window : nullptr;
  if (!context) context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    DebugPrintLine("GL context: %s", SDL_GetError());
    return false;
  }
  // Both fields are set before loading because Detach returns at once while m_context is null; set
  // this early, a failed load still gives up the context.
  m_window = sdlWindow;
  m_context = context;
  if (!LoadFunctions()) {
    Detach();
    return false;
  }
  return true;
}

void OpenGLDevice::Swap() {
  if (!m_context) return;
  // The host window draws its menu strip above the client before it swaps.
  if (m_hostWindow)
    m_hostWindow->PresentFrame(ClientContent::kDrawn);
  else
    SDL_GL_SwapWindow(m_window);
}

// The GL objects go first, while the context still exists. A context borrowed from the host window
// is released but not deleted, so m_hostWindow has to keep its value until that choice is made.
void OpenGLDevice::Detach() {
  if (!m_context) return;
  CloseDevice();
  SDL_GL_MakeCurrent(m_window, nullptr);
  if (!m_hostWindow) SDL_GL_DeleteContext(m_context);
  m_context = nullptr;
  m_window = nullptr;
  m_hostWindow = nullptr;
  // Clearing the table also clears the optional entries, whose null value is what the rest of the
  // device tests to choose its fallback paths.
  m_gl = {};
}

bool OpenGLDevice::LoadFunctions() {
  bool complete = true;
// A missing function does not stop the loading, so the log names each one the driver lacks in a
// single run.
#define OMR_GL_LOAD(type, name)                                          \
  m_gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!m_gl.name) {                                                      \
    DebugPrintLine("GL context: the driver lacks %s", "gl" #name);       \
    complete = false;                                                    \
  }
  OMR_GL_FUNCTIONS(OMR_GL_LOAD)
#undef OMR_GL_LOAD
  int major = 0, minor = 0;
  // GetIntegerv may itself be among the missing functions, so the version is asked for only when
  // the table is full. Otherwise it stays 0, which skips the optional functions below.
  if (complete) {
    m_gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    m_gl.GetIntegerv(GL_MINOR_VERSION, &minor);
  }
  // Functions of later versions are only trusted when the context has that version.
  int version = major * 10 + minor;
  // Major and minor are packed as two digits: 4.5 becomes 45 and 3.3 becomes 33. Below 45
  // ClipControl stays null, and CreateShader and ApplyRaster make up for it.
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
  // Reopening on the same window, for instance at a new size, keeps the context and its loaded
  // functions. Another window brings a full attach.
  if (!m_context || m_window != window.NativeHandle()) {
    if (!Attach(window)) return false;
  }
  if (!MakeCurrent()) return false;
  // MakeFramebuffers treats a pending GL error as its own failure, so errors left by earlier calls
  // are emptied first.
  DrainErrors();
  // This one vertex array serves each draw of the device. It holds the attribute pointers and the
  // index buffer binding, and a core profile context refuses to draw without one.
  m_gl.GenVertexArrays(1, &m_vao);
  m_gl.BindVertexArray(m_vao);
  if (m_gl.ClipControl) m_gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  m_backBuffer = {};
  m_backBuffer.kind = Kind::kTarget;
  m_backBuffer.width = width;
  m_backBuffer.height = height;
  m_backBuffer.samples = samples < 1 ? 1 : samples;
  m_open = true;  // CloseDevice frees what a failure leaves
  // A colour texture of 0 asks for renderbuffer storage, as the back buffer is blitted and read
  // but not sampled.
  if (!MakeFramebuffers(m_backBuffer, GL_RGBA8, 0)) {
    CloseDevice();
    return false;
  }
  m_target = 0;
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_backBuffer.drawFbo);
  // SetViewport reaches GL only while m_open is set, so this has to follow that assignment.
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

// Everything below needs the context current, so Detach calls this before it gives the context up.
// A second call returns at once.
void OpenGLDevice::CloseDevice() {
  if (!m_open) return;
  MakeCurrent();
  // Destroy erases from m_objects, which would break a loop running over that map, so the ids are
  // copied first.
  std::vector<GpuId> ids;
  for (auto& [id, object] : m_objects) ids.push_back(id);
  for (GpuId id : ids) Destroy(id);
  // Destroy hands small textures to the spare list, so the list is emptied after the objects are
  // gone. The back buffer outlasts them too, because destroying the bound target switches back to
  // it.
  DeleteSpareTextures();
  DeleteTargetNames(m_backBuffer);
  m_backBuffer = {};
  if (m_vao) m_gl.DeleteVertexArrays(1, &m_vao);
  m_vao = 0;
  m_open = false;
  m_target = 0;
  m_shaders[0] = m_shaders[1] = 0;
  m_layout = 0;
  m_vertexBuffer = 0;
  // The attribute mask mirrors the vertex array just deleted. A new array starts with all
  // attributes disabled, so a leftover bit would make PrepareDraw skip an enable it needs.
  m_enabledAttributes = 0;
  for (GLuint& bound : m_stageTextures) bound = 0;
}

// One sample is accepted even without a context. Beyond that the count must be within
// GL_MAX_SAMPLES and, where the driver can list its counts for the format, be in that list. With a
// maximum of 8 and a list of 8, 4, 2, a request for 6 passes the first test and fails the second.
bool OpenGLDevice::SupportsSamples(GpuFormat format, int32_t samples) {
  if (samples == 1) return true;
  if (!m_context || samples < 1 || !MakeCurrent()) return false;
  GLint max = 0;
  m_gl.GetIntegerv(GL_MAX_SAMPLES, &max);
  if (samples > max) return false;
  // Contexts below 4.2 have no list to ask for, so the general maximum decides alone.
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

// An id of another kind gives null just like an unknown one, so callers need a single check. Id 0
// is never handed out and also gives null. The pointer stays good until that object is destroyed.
Object* OpenGLDevice::Find(GpuId id, Kind kind) {
  auto it = m_objects.find(id);
  return it != m_objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

GpuId OpenGLDevice::Add(Object object) {
  GpuId id = m_nextId++;
  // Id 0 means "none", or the back buffer in SetTarget, so the counter steps over it when it
  // wraps.
  if (m_nextId == 0) m_nextId = 1;
  m_objects.emplace(id, std::move(object));
  return id;
}

/* ===== render targets ===== */

// Makes the colour (a texture given, or a renderbuffer) and depth-stencil buffers of a target at
// its sample count, with a resolve framebuffer when multisampled.
bool OpenGLDevice::MakeFramebuffers(Object& target, GLenum internalFormat, GLuint colorTexture) {
  GLsizei w = target.width, h = target.height;
  // With 4 samples and a texture, drawFbo gets a multisampled renderbuffer and textureFbo the
  // texture. With 1 sample and a texture, both framebuffers share the texture, so drawing lands in
  // it directly. A back buffer of 1 sample gets drawFbo alone.
  bool multi = target.samples > 1;
  m_gl.GenFramebuffers(1, &target.drawFbo);
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.drawFbo);
  if (multi || !colorTexture) {
    m_gl.GenRenderbuffers(1, &target.msColor);
    m_gl.BindRenderbuffer(GL_RENDERBUFFER, target.msColor);
    // A sample count of 0 asks for ordinary storage, so msColor also holds the colour of a back
    // buffer that is not multisampled.
    m_gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, multi ? target.samples : 0, internalFormat,
                                        w, h);
    m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 target.msColor);
  } else {
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
  }
  m_gl.GenRenderbuffers(1, &target.depth);
  m_gl.BindRenderbuffer(GL_RENDERBUFFER, target.depth);
  // The depth buffer takes the same sample count as the colour buffer; a mismatch would leave the
  // framebuffer incomplete.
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
  // This binding is provisional: OpenDevice and CreateRenderTarget each bind the framebuffer they
  // want once this returns.
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_target ? 0 : target.drawFbo);
  // Storage calls report running out of memory through the error flag, which the completeness
  // check need not show.
  if (m_gl.GetError() != GL_NO_ERROR) complete = false;
  return complete;
}

// Names of 0 are skipped, so this also cleans up a target that was only partly built, and zeroing
// them makes a repeated call harmless.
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
  // Binding on the scratch unit keeps the stage units as m_stageTextures records them.
  m_gl.ActiveTexture(GL_TEXTURE0 + GLenum(kScratchUnit));
  m_gl.BindTexture(GL_TEXTURE_2D, target.name);
  m_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(info.internal), width, height, 0, info.format, info.type,
                  nullptr);
  // GL's default maximum level expects a full mip chain. Without this limit the single-level
  // texture would be incomplete under the mipmapping filters CreateSamplerState sets, and would
  // not sample properly.
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  m_gl.BindTexture(GL_TEXTURE_2D, 0);
  // The bound target's framebuffer is looked up so that it can be bound again after
  // MakeFramebuffers has changed the binding. Creating a target thus does not redirect later
  // draws.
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

// Id 0 selects the back buffer. An unknown id returns false and leaves the current target in
// place. The viewport is not touched, so a caller moving to a target of another size sets it
// separately.
bool OpenGLDevice::SetTarget(GpuId renderTarget) {
  if (!m_open) return false;
  GLuint fbo = m_backBuffer.drawFbo;
  if (renderTarget) {
    Object* target = Find(renderTarget, Kind::kTarget);
    if (!target) return false;
    fbo = target->drawFbo;
  }
  // GL_FRAMEBUFFER sets the read and draw bindings together, which is why the blits and read-backs
  // here end with SetTarget(m_target) to undo their split bindings.
  m_gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  m_target = renderTarget;
  return true;
}

bool OpenGLDevice::ResolveTarget(GpuId renderTarget) {
  Object* target = Find(renderTarget, Kind::kTarget);
  if (!target) return false;
  // With one sample the draws already went into the texture, so there is nothing to copy.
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
  // This reads the resolved side, so a multisampled target shows what the last ResolveTarget
  // copied, not draws made since.
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target->textureFbo);
  m_gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL counts row length in pixels, hence the checks on pitch. A target 100 wide with a pitch of
  // 512 bytes gives a row length of 128 and leaves the last 112 bytes of each row unwritten.
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
  m_gl.ReadPixels(0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  m_gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  SetTarget(m_target);
  return m_gl.GetError() == GL_NO_ERROR;
}

bool OpenGLDevice::ReadBackBuffer(uint8_t* out, int32_t pitch) {
  if (!m_open || !out || pitch < m_backBuffer.width * 4 || pitch % 4) return false;
  GLuint source = m_backBuffer.drawFbo;
  // Multisampled pixels cannot be read directly, so they are resolved first. Unlike ReadTarget,
  // this needs no separate resolve call from the caller.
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
  // Resolving is a step of its own because a blit from a multisampled source needs matching
  // rectangles, while the one to the window is flipped.
  if (m_backBuffer.samples > 1) {
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_backBuffer.drawFbo);
    m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_backBuffer.textureFbo);
    m_gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = m_backBuffer.textureFbo;
  }
  // Memory row 0 is the picture's top; the window's framebuffer counts from the bottom.
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The destination runs from h down to 0: at a height of 600, memory row 0 lands on window row
  // 599. The picture is copied at its own size, not stretched to the window.
  m_gl.BlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  Swap();
  // The blits left the window's framebuffer bound, and the host window may draw during the swap,
  // so target and viewport are put back from the device's records.
  SetTarget(m_target);
  SetViewport(m_viewport);
  return true;
}

void OpenGLDevice::SetViewport(const GpuViewport& viewport) {
  m_viewport = viewport;
  if (!m_open) return;
  // The casts drop fractions, so an x of 10.7 becomes 10. The depth range keeps its fractions.
  m_gl.Viewport(GLint(viewport.x), GLint(viewport.y), GLsizei(viewport.width),
                GLsizei(viewport.height));
  m_gl.DepthRange(viewport.minZ, viewport.maxZ);
}

bool OpenGLDevice::ClearColor(const float rgba[4]) {
  if (!m_open) return false;
  // Clears ignore the colour-write state, as the engine expects.
  m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The whole bound target is cleared; the viewport does not limit a clear.
  m_gl.ClearBufferfv(GL_COLOR, 0, rgba);
  // The colour mask comes back from m_blend, so that field has to match the blend state last
  // applied.
  ApplyBlend(m_blend);
  return true;
}

bool OpenGLDevice::ClearDepth() {
  if (!m_open) return false;
  // GL skips a depth clear while depth writes are off, so they are switched on for the clear and
  // then returned to what m_depth says.
  m_gl.DepthMask(GL_TRUE);
  GLfloat one = 1.0f;
  m_gl.ClearBufferfv(GL_DEPTH, 0, &one);
  m_gl.DepthMask(m_depth.write ? GL_TRUE : GL_FALSE);
  return true;
}

}  // namespace platform::gldevice

namespace platform {

// The device comes back without a context; Attach, or OpenDevice through it, loads the GL
// functions.
std::unique_ptr<GpuDevice> CreateOpenGLDevice() {
  return std::make_unique<gldevice::OpenGLDevice>();
}

}  // namespace platform
