// A texture attached to a read framebuffer.
#include "platform/host/gl_texture_framebuffer.h"

namespace platform {

// Names are generated only after Load has succeeded, so without a complete function table there is
// nothing to delete and perhaps no function to call.
GLTextureFramebuffer::~GLTextureFramebuffer() {
  if (!m_complete) return;
  if (m_framebuffer) m_gl.DeleteFramebuffers(1, &m_framebuffer);
  if (m_texture) m_gl.DeleteTextures(1, &m_texture);
}

// A failure is remembered too: later calls return the first result without loading again.
bool GLTextureFramebuffer::Load() {
  if (!m_loaded) m_complete = gl::LoadListedFunctions(&m_gl);
  m_loaded = true;
  return m_complete;
}

bool GLTextureFramebuffer::Define(int32_t width, int32_t height, GLenum format,
                                  const void* pixels) {
  // Cleared first, so every failed call leaves the size at 0.
  m_width = m_height = 0;
  if (width < 1 || height < 1 || !Load()) return false;
  if (!m_texture) m_gl.GenTextures(1, &m_texture);
  if (!m_framebuffer) m_gl.GenFramebuffers(1, &m_framebuffer);
  GLint bound = 0;
  m_gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  m_gl.BindTexture(GL_TEXTURE_2D, m_texture);
  // Rows are read as width pixels padded to 4 bytes: three 3-byte pixels take 12 bytes, not 9.
  m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m_gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Only level 0 is defined; the default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  m_gl.BindTexture(GL_TEXTURE_2D, GLuint(bound));
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  m_gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
  const bool ready = m_gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The read binding ends at 0, whatever was bound before.
  m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (!ready) return false;
  m_width = width, m_height = height;
  return true;
}

}  // namespace platform
