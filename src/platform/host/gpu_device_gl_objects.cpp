// The OpenGL device's objects and draws: buffers, textures, shaders, layouts, pipeline states,
// and the program of each shader pair, linked at its first draw.
#include <cstring>

#include "platform/debug_output.h"
#include "platform/host/gpu_device_gl.h"

namespace platform::gldevice {

/* ===== buffers, textures, shaders ===== */

GpuId OpenGLDevice::CreateBuffer(GpuBufferKind kind, GpuUsage usage, int32_t bytes,
                                 const void* data) {
  // An immutable buffer can't be filled later, since MapBuffer and UpdateBuffer refuse it, so it
  // must come with its data. For the other usages null data reserves the bytes with undefined
  // contents.
  if (!m_open || bytes < 1 || (usage == GpuUsage::kImmutable && !data)) return 0;
  DrainErrors();
  Object buffer;
  buffer.kind = Kind::kBuffer;
  // The real target is kept in the object although creation does not bind to it: the Bind methods
  // compare it to refuse a buffer of the wrong kind.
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

// Null comes back for an unknown id and for a buffer that is not dynamic. The caller has to call
// UnmapBuffer before drawing from the buffer.
void* OpenGLDevice::MapBuffer(GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->usage != GpuUsage::kDynamic) return nullptr;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  // Invalidating discards the old contents, so the driver need not wait for draws still using
  // them. The caller must therefore write everything it will draw, not just the part that changed.
  void* memory = m_gl.MapBufferRange(GL_COPY_WRITE_BUFFER, 0, buffer->bytes,
                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
  // The mapping belongs to the buffer and not to the binding, so the pointer stays usable after
  // this.
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return memory;
}

bool OpenGLDevice::UnmapBuffer(GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer) return false;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  // GL answers false when the contents were lost while mapped, for example in a display mode
  // change. The caller then has to fill the buffer again.
  bool ok = m_gl.UnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  DrainErrors();  // unmapping a buffer that was not mapped is harmless here
  return ok;
}

bool OpenGLDevice::UpdateBuffer(GpuId id, const void* data) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || !data || buffer->usage == GpuUsage::kImmutable) return false;
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
  // The whole buffer is replaced, so data must point to at least as many bytes as the buffer was
  // created with.
  m_gl.BufferSubData(GL_COPY_WRITE_BUFFER, 0, buffer->bytes, data);
  m_gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return true;
}

GpuId OpenGLDevice::CreateTexture(int32_t width, int32_t height, int32_t levels,
                                  const GpuLevel* data) {
  // The data array must hold one entry for each level, as the uploads index it by level.
  if (!m_open || width < 1 || height < 1 || levels < 1 || !data) return 0;
  DrainErrors();
  Object texture;
  // Textures made here are all RGBA8, so a match in size and level count is enough to refill a
  // spare. Its fields are already right and it can be added as it is.
  if (TakeSpareTexture(width, height, levels, texture)) {
    if (UploadLevels(texture, data)) return Add(std::move(texture));
    // The spare has left the list by now and is not yet in the object table, so nothing else would
    // delete it.
    m_gl.DeleteTextures(1, &texture.name);
    return 0;
  }
  texture.kind = Kind::kTexture;
  texture.width = width;
  texture.height = height;
  texture.levels = levels;
  m_gl.GenTextures(1, &texture.name);
  m_gl.ActiveTexture(GL_TEXTURE0 + GLenum(kScratchUnit));
  m_gl.BindTexture(GL_TEXTURE_2D, texture.name);
  m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Immutable storage where the driver has it; plain levels otherwise, never changed later.
  if (m_gl.TexStorage2D) m_gl.TexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
  for (int32_t i = 0; i < levels; ++i) {
    // Each level halves the one before, rounding down but not below 1. A 100 by 30 texture goes
    // 50x15, 25x7, 12x3, 6x1 and then 3x1, where the height of 0 is raised to 1.
    GLsizei w = width >> i, h = height >> i;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    // Pitch is in bytes and GL wants pixels of 4 bytes each: a pitch of 256 gives a row length of
    // 64. Rows may thus be padded beyond the level's width.
    m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, data[i].pitch / 4);
    if (m_gl.TexStorage2D)
      m_gl.TexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data[i].data);
    else
      m_gl.TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data[i].data);
  }
  m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Limiting the chain to the levels given keeps the texture complete for mipmapped filtering even
  // when the chain stops before 1 by 1.
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  m_gl.BindTexture(GL_TEXTURE_2D, 0);
  if (m_gl.GetError() != GL_NO_ERROR) {
    m_gl.DeleteTextures(1, &texture.name);
    return 0;
  }
  return Add(std::move(texture));
}

// Refills storage that already exists, so it uses TexSubImage2D, which works on immutable storage
// and plain levels alike. CreateTexture empties the error flags beforehand, so an error at the end
// belongs to this upload.
bool OpenGLDevice::UploadLevels(Object& texture, const GpuLevel* data) {
  m_gl.ActiveTexture(GL_TEXTURE0 + GLenum(kScratchUnit));
  m_gl.BindTexture(GL_TEXTURE_2D, texture.name);
  m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int32_t i = 0; i < texture.levels; ++i) {
    GLsizei w = texture.width >> i, h = texture.height >> i;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, data[i].pitch / 4);
    m_gl.TexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data[i].data);
  }
  m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  m_gl.BindTexture(GL_TEXTURE_2D, 0);
  return m_gl.GetError() == GL_NO_ERROR;
}

bool OpenGLDevice::TakeSpareTexture(int32_t width, int32_t height, int32_t levels,
                                    Object& texture) {
  // The search runs from the newest spare to the oldest. The test comes before the decrement, so
  // an empty list ends the loop at once.
  for (size_t i = m_spareTextures.size(); i-- > 0;) {
    const Object& spare = m_spareTextures[i];
    if (spare.width != width || spare.height != height || spare.levels != levels) continue;
    texture = std::move(m_spareTextures[i]);
    // Erasing in place keeps the remaining spares in order of age, which KeepSpareTexture relies
    // on when it drops the front one.
    m_spareTextures.erase(m_spareTextures.begin() + ptrdiff_t(i));
    return true;
  }
  return false;
}

void OpenGLDevice::KeepSpareTexture(Object& texture) {
  // The limit is on texels of the top level, not on either side: 256x256 and 512x128 are both
  // 65536 and are kept, 257x256 is 65792 and is deleted. The product is taken in 64 bits so that
  // large sizes can't overflow.
  if (!m_open || int64_t(texture.width) * texture.height > kSpareTexels) {
    m_gl.DeleteTextures(1, &texture.name);
    return;
  }
  if (m_spareTextures.capacity() < kSpareTextures) m_spareTextures.reserve(kSpareTextures);
  // A full list gives up its oldest texture to make room, so the count stays at kSpareTextures or
  // below.
  if (m_spareTextures.size() == kSpareTextures) {
    m_gl.DeleteTextures(1, &m_spareTextures.front().name);
    m_spareTextures.erase(m_spareTextures.begin());
  }
  m_spareTextures.push_back(std::move(texture));
}

void OpenGLDevice::DeleteSpareTextures() {
  for (Object& spare : m_spareTextures) m_gl.DeleteTextures(1, &spare.name);
  m_spareTextures.clear();
}

GpuId OpenGLDevice::CreateShader(GpuStage stage, const void* code, int32_t bytes) {
  if (!m_open || !code || bytes < 1) return 0;
  // The clip-space adjustment the vertex shaders apply, after the version line of their source.
  std::string source(static_cast<const char*>(code), size_t(bytes));
  // Without clip control GL expects depth from -w to w, while the shaders produce 0 to w. With w =
  // 1 the macro turns z of 0, 0.5 and 1 into -1, 0 and 1, and it negates y as well.
  std::string prelude =
      m_gl.ClipControl ? "#define OMR_CLIP(p) (p)\n"
                       : "#define OMR_CLIP(p) vec4((p).x, -(p).y, 2.0 * (p).z - (p).w, (p).w)\n";
  // GLSL wants the version directive ahead of other code, so the macro goes in just after that
  // line. Source with no version line gets it at the very front. Lines after the macro count one
  // higher in compile messages than in the caller's source.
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
    // A code indexes kElements and doubles as the attribute location, so PrepareDraw relies on
    // this range check. The order of the codes matters too, as it sets where each element lies in
    // the vertex.
    if (codes[i] < 0 || codes[i] > 11) return 0;
    layout.codes.push_back(codes[i]);
  }
  return Add(std::move(layout));
}

// The description is just stored here; GL sees it when BindBlendState applies it. Depth and raster
// states work the same way.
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
  // Anisotropic filtering builds on linear filtering, so asking for more than 1 turns linear on
  // even if the description does not.
  bool linear = desc.linear || desc.anisotropy > 1;
  // Both minifying filters choose among mip levels, which is why textures and targets set their
  // maximum level when they are created.
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_MIN_FILTER,
                         linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  m_gl.SamplerParameteri(state.name, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  if (desc.anisotropy > 1) {
    m_gl.SamplerParameterf(state.name, GL_TEXTURE_MAX_ANISOTROPY, GLfloat(desc.anisotropy));
    DrainErrors();  // drivers without anisotropic filtering keep plain linear filtering
  }
  return Add(std::move(state));
}

// An unknown id, including 0, is ignored. Each case first clears the device's own records of the
// object where it keeps them, so that later draws do not use a dead name.
void OpenGLDevice::Destroy(GpuId id) {
  auto it = m_objects.find(id);
  if (it == m_objects.end()) return;
  Object& object = it->second;
  switch (object.kind) {
    case Kind::kBuffer:
      // With the name back at 0, PrepareDraw refuses to draw until another vertex buffer is bound.
      if (m_vertexBuffer == object.name) m_vertexBuffer = 0;
      m_gl.DeleteBuffers(1, &object.name);
      break;
    case Kind::kTexture:
      ForgetStageTexture(object.name);
      // The GL texture may live on in the spare list. The table entry has then been moved from,
      // and is erased below.
      KeepSpareTexture(object);
      break;
    case Kind::kTarget:
      // Switching to the back buffer first keeps m_target valid. Deleting a bound framebuffer
      // would make GL fall back to the window's own framebuffer.
      if (m_target == id) SetTarget(0);
      DeleteTargetNames(object);
      ForgetStageTexture(object.name);
      m_gl.DeleteTextures(1, &object.name);
      break;
    case Kind::kShader:
      // A shader can belong to several linked programs. With the pairs (1,2), (1,3) and (4,3),
      // destroying shader 1 deletes the first two and keeps the third. Taking the iterator from
      // erase keeps the loop valid.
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
    // Blend, depth and raster states own no GL name, so dropping the table entry is enough. Their
    // settings stay in force, since binding copied them.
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
  // The description's factors apply to colour alone; the target's alpha is replaced by the
  // source's. With source alpha 0.5 and the factors kSrcAlpha and kInvSrcAlpha, colour is mixed
  // half and half while the stored alpha becomes 0.5.
  m_gl.BlendFuncSeparate(Factor(desc.source), Factor(desc.dest), GL_ONE, GL_ZERO);
  // One switch covers all four channels, alpha included. ClearColor relies on this call to put the
  // mask back after opening it.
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
  // Id 0 applies the default description, while an unknown id returns false and leaves the current
  // state as it was.
  if (id) {
    Object* state = Find(id, Kind::kBlend);
    if (!state) return false;
    desc = state->blend;
  }
  // The copy lets ClearColor restore the colour mask, and keeps working after the state object is
  // destroyed.
  m_blend = desc;
  ApplyBlend(desc);
  return true;
}

bool OpenGLDevice::BindDepthState(GpuId id) {
  // Unlike blend and raster states there is no default for id 0: Find gives null and the call
  // fails.
  Object* state = Find(id, Kind::kDepth);
  if (!state) return false;
  m_depth = state->depthDesc;
  if (m_depth.test)
    m_gl.Enable(GL_DEPTH_TEST);
  else
    m_gl.Disable(GL_DEPTH_TEST);
  // The mask matters only while the test is enabled, because GL writes no depth with the test off.
  // ClearDepth later restores it from m_depth.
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
  // A sampler belongs to the texture unit and overrides the texture's own filter and wrap
  // settings. Binding 0 brings those settings back into effect.
  m_gl.BindSampler(GLuint(stage), name);
  return true;
}

bool OpenGLDevice::BindTexture(int32_t stage, GpuId id) {
  if (!m_open || stage < 0 || stage >= kStages) return false;
  GLuint name = 0;
  if (id) {
    // Textures and render targets can both be sampled, so the lookup checks two kinds itself
    // instead of using Find. For a multisampled target the name is the resolved texture, which
    // ResolveTarget has to bring up to date first.
    auto it = m_objects.find(id);
    if (it == m_objects.end() ||
        (it->second.kind != Kind::kTexture && it->second.kind != Kind::kTarget))
      return false;
    name = it->second.name;
  }
  // Skipping is right only while the record matches GL, so code that binds textures on a stage's
  // unit must update m_stageTextures too.
  if (m_stageTextures[stage] == name) return true;
  m_gl.ActiveTexture(GL_TEXTURE0 + GLenum(stage));
  m_gl.BindTexture(GL_TEXTURE_2D, name);
  m_stageTextures[stage] = name;
  return true;
}

// A deleted texture leaves every stage unbound, and its name may be given out again.
void OpenGLDevice::ForgetStageTexture(GLuint name) {
  // One texture can sit on several stages, so the loop does not stop at the first match. A name
  // left behind would make BindTexture skip the bind for a new texture given the same name.
  for (GLuint& bound : m_stageTextures)
    if (bound == name) bound = 0;
}

bool OpenGLDevice::BindShader(GpuStage stage, GpuId id) {
  if (!m_open) return false;
  if (id) {
    Object* shader = Find(id, Kind::kShader);
    // The stage check keeps a pixel shader out of the vertex slot and the reverse. Id 0 skips it
    // and empties the slot.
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
  // Only the name and stride are recorded, since the attribute pointers also depend on the layout,
  // which may be bound later. PrepareDraw combines them.
  m_vertexBuffer = buffer->name;
  m_stride = stride;
  return true;
}

bool OpenGLDevice::BindIndexBuffer(GpuId id, bool bits32) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->target != GL_ELEMENT_ARRAY_BUFFER) return false;
  // This binding is stored in the device's vertex array, so it lasts through later draws until
  // another index buffer is bound.
  m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->name);
  m_indexBits32 = bits32;
  return true;
}

bool OpenGLDevice::BindConstantBuffer(GpuStage stage, GpuId id) {
  Object* buffer = Find(id, Kind::kBuffer);
  if (!buffer || buffer->target != GL_UNIFORM_BUFFER) return false;
  // Binding point 0 serves the vertex stage and 1 the pixel stage, the same numbers Program gives
  // to the two constant blocks.
  m_gl.BindBufferBase(GL_UNIFORM_BUFFER, stage == GpuStage::kVertex ? 0 : 1, buffer->name);
  return true;
}

// The program of the bound pair, linked on first use and kept.
GLuint OpenGLDevice::Program() {
  auto key = std::make_pair(m_shaders[0], m_shaders[1]);
  if (auto it = m_programs.find(key); it != m_programs.end()) return it->second;
  Object* vertex = Find(m_shaders[0], Kind::kShader);
  Object* pixel = Find(m_shaders[1], Kind::kShader);
  // An empty slot ends here with 0, which PrepareDraw turns into a refused draw.
  if (!vertex || !pixel) return 0;
  GLuint program = m_gl.CreateProgram();
  m_gl.AttachShader(program, vertex->name);
  m_gl.AttachShader(program, pixel->name);
  m_gl.LinkProgram(program);
  GLint linked = 0;
  m_gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  // A failed link is not stored, so the next draw with the same pair links and logs again.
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
    // The position in kBlocks is the binding point that BindConstantBuffer uses. A block that a
    // shader does not use has no index and is skipped.
    if (block != GL_INVALID_INDEX) m_gl.UniformBlockBinding(program, block, binding);
  }
  // Uniform1i writes to the program in use, so it has to be made current before the samplers are
  // set.
  m_gl.UseProgram(program);
  for (int stage = 0; stage < kStages; ++stage) {
    // Builds the names tex0 to tex7 and ties each to the unit of the same number. This is stored
    // in the program, so doing it once after linking is enough.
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
  // A draw needs a linked pair, a layout and a vertex buffer; the Bind calls for them may come in
  // any order before it.
  if (!program || !layout || !m_vertexBuffer) return false;
  m_gl.UseProgram(program);
  // Each attribute pointer call captures the buffer bound at that moment, so this has to come
  // before the loop.
  m_gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  uint32_t enabled = 0;
  uintptr_t offset = 0;
  // Elements are packed in the order of the codes, with no padding. Codes 1, 4 and 6 take 12, 4
  // and 8 bytes, so they start at offsets 0, 12 and 16 and fill 24 bytes. The stride comes from
  // BindVertexBuffer and is not checked against this sum.
  for (int32_t code : layout->codes) {
    const Element& element = kElements[code];
    auto* pointer = reinterpret_cast<const void*>(offset);
    // The integer form passes the values to the shader as integers; the other form would convert
    // them to floats.
    if (element.integer)
      m_gl.VertexAttribIPointer(GLuint(code), element.size, element.type, m_stride, pointer);
    else
      m_gl.VertexAttribPointer(GLuint(code), element.size, element.type,
                               element.normalized ? GL_TRUE : GL_FALSE, m_stride, pointer);
    enabled |= 1u << code;
    offset += uintptr_t(element.bytes);
  }
  // Only differences from the last draw reach GL. Going from codes 1 and 4 to codes 1 and 6
  // disables 4, enables 6 and leaves 1 alone.
  for (GLuint code = 0; code < 12; ++code) {
    bool on = (enabled >> code) & 1, was = (m_enabledAttributes >> code) & 1;
    if (on && !was) m_gl.EnableVertexAttribArray(code);
    if (!on && was) m_gl.DisableVertexAttribArray(code);
  }
  m_enabledAttributes = enabled;
  return true;
}

bool OpenGLDevice::Draw(GpuTopology topology, int32_t start, int32_t count) {
  // A count of 0 is accepted and draws nothing. True means the call was issued; GL errors are not
  // looked at here.
  if (start < 0 || count < 0 || !PrepareDraw()) return false;
  m_gl.DrawArrays(Mode(topology), start, count);
  return true;
}

bool OpenGLDevice::DrawIndexed(GpuTopology topology, int32_t startIndex, int32_t count) {
  if (startIndex < 0 || count < 0 || !PrepareDraw()) return false;
  // GL takes the start as a byte offset into the bound index buffer: start index 6 is byte 12 with
  // 16-bit indices and byte 24 with 32-bit ones.
  uintptr_t offset = uintptr_t(startIndex) * (m_indexBits32 ? 4 : 2);
  m_gl.DrawElements(Mode(topology), count, m_indexBits32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(offset));
  return true;
}

}  // namespace platform::gldevice
