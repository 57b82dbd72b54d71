// Host-internal: a texture attached to a framebuffer of the current GL context, the image that a
// window's own framebuffer is blitted from or into. Call with that context current; the object
// lives while the context does.
#pragma once

#include <cstdint>

#include "platform/host/gpu_gl_functions.h"

namespace platform {

class GLTextureFramebuffer {
 public:
  GLTextureFramebuffer() = default;
  ~GLTextureFramebuffer();
  GLTextureFramebuffer(const GLTextureFramebuffer&) = delete;
  GLTextureFramebuffer& operator=(const GLTextureFramebuffer&) = delete;

  // Loads the GL functions once; false when the context lacks one.
  bool Load();
  // Makes the texture width × height RGBA8 from the pixels (rows from the bottom as GL takes
  // them, in the given format; null leaves them undefined) and attaches it; false when the
  // framebuffer is not complete. The texture bound before stays bound.
  bool Define(int32_t width, int32_t height, GLenum format, const void* pixels);

  gl::Functions& Gl() { return m_gl; }
  GLuint Framebuffer() const { return m_framebuffer; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

 private:
  gl::Functions m_gl;
  bool m_loaded = false;
  bool m_complete = false;
  GLuint m_texture = 0;
  GLuint m_framebuffer = 0;
  int32_t m_width = 0;  // of the last complete definition; 0: none
  int32_t m_height = 0;
};

}  // namespace platform
