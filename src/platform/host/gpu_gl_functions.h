// The OpenGL functions the GPU device calls, loaded once per context through
// SDL_GL_GetProcAddress. Only the host's GL files include this.
#pragma once

#include <GL/glcorearb.h>

namespace platform::gl {

// Every function the device needs; glClipControl, glGetInternalformativ and glTexStorage2D may
// be missing.
#define OMR_GL_FUNCTIONS(X)                                                  \
  X(PFNGLGETERRORPROC, GetError)                                             \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                       \
  X(PFNGLENABLEPROC, Enable)                                                 \
  X(PFNGLDISABLEPROC, Disable)                                               \
  X(PFNGLVIEWPORTPROC, Viewport)                                             \
  X(PFNGLDEPTHRANGEPROC, DepthRange)                                         \
  X(PFNGLCLEARBUFFERFVPROC, ClearBufferfv)                                   \
  X(PFNGLCLEARBUFFERFIPROC, ClearBufferfi)                                   \
  X(PFNGLCOLORMASKPROC, ColorMask)                                           \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                           \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                           \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                           \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                   \
  X(PFNGLCULLFACEPROC, CullFace)                                             \
  X(PFNGLFRONTFACEPROC, FrontFace)                                           \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                         \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                 \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                   \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
  X(PFNGLBUFFERDATAPROC, BufferData)                                         \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                 \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                       \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                 \
  X(PFNGLCREATESHADERPROC, CreateShader)                                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                     \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)                     \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                         \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                     \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                                       \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                 \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                                       \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                           \
  X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)

// One pointer per GL entry point, filled per context: an address found under one context need not
// be valid under another, so a table belongs to the context that was current when it was loaded.
// The list above is expanded twice, here to declare the members and in LoadListedFunctions to fill
// them, so one new row gives both the member and its loading. The row X(PFNGLENABLEPROC, Enable)
// becomes the member PFNGLENABLEPROC Enable = nullptr here, and there a lookup of "glEnable"
// stored in gl->Enable.
struct Functions {
// The name column is the GL name without its gl prefix, since the loader joins "gl" and the
// spelled-out name into the string it looks up; a row named glEnable would ask for "glglEnable".
// The type column has to be the pointer type of that same function: the loader casts the address
// with reinterpret_cast, so a mismatched row compiles and goes wrong only at the call. Until a
// load has filled the table the members are null and must not be called.
#define OMR_GL_MEMBER(type, name) type name = nullptr;
  // The rows carry no separators, so the semicolon has to come from the macro passed in. Row order
  // sets only the layout of the struct, as loading goes by name. A row in the list is a required
  // function: when its lookup gives null, LoadListedFunctions returns false, but it still goes
  // through the remaining rows, so a failed load leaves a partly filled table. A function the
  // device can do without belongs below as a plain member.
  OMR_GL_FUNCTIONS(OMR_GL_MEMBER)
#undef OMR_GL_MEMBER
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  // Core since OpenGL 4.2, or offered by ARB_internalformat_query, so a 3.3 context may lack it.
  // Being outside the list, it is neither looked up nor counted by LoadListedFunctions: it has to
  // be assigned separately, and callers must test it for null first.
  PFNGLGETINTERNALFORMATIVPROC GetInternalformativ = nullptr;
  // Also core since 4.2, or offered by ARB_texture_storage. It allocates all the requested mip
  // levels at once and fixes the texture's size and format, whereas the listed TexImage2D defines
  // one level per call and can redefine it later; code that falls back from one to the other has
  // to allow for that.
  PFNGLTEXSTORAGE2DPROC TexStorage2D = nullptr;
};

// Loads every function of the list for the current context (the optional three stay null);
// false when one is missing.
bool LoadListedFunctions(Functions* gl);

}  // namespace platform::gl
