// The menu strip's band kept in a texture: one framebuffer blit to keep it, one to draw it back.
#include "platform/host/menu_strip_band.h"

#include "platform/host/gpu_gl_functions.h"

namespace platform {

struct MenuStripBand::Impl {
  gl::Functions gl;
  bool loaded = false;
  bool complete = false;
  GLuint texture = 0;
  GLuint framebuffer = 0;
  int32_t width = 0, height = 0;  // the texture's size

  bool Load() {
    if (!loaded) complete = gl::LoadListedFunctions(&gl);
    loaded = true;
    return complete;
  }

  bool Size(int32_t w, int32_t h) {
    if (texture && framebuffer && width == w && height == h) return true;
    if (!texture) gl.GenTextures(1, &texture);
    if (!framebuffer) gl.GenFramebuffers(1, &framebuffer);
    GLint bound = 0;  // the GPU device's texture stays bound
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, GLuint(bound));
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool ready = gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    width = ready ? w : 0, height = ready ? h : 0;
    return ready;
  }

  // One blit between the window's framebuffer and the texture, the scissor test off for it (it
  // limits blits too); the window's framebuffer is left bound for both.
  void Blit(GLuint from, GLuint to, const GLint source[4], const GLint target[4]) {
    GLint scissor = 0;
    gl.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    if (scissor) gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    gl.BlitFramebuffer(source[0], source[1], source[2], source[3], target[0], target[1], target[2],
                       target[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (scissor) gl.Enable(GL_SCISSOR_TEST);
  }
};

MenuStripBand::MenuStripBand() : m_impl(std::make_unique<Impl>()) {}

MenuStripBand::~MenuStripBand() {
  Impl& m = *m_impl;
  if (!m.complete) return;
  if (m.framebuffer) m.gl.DeleteFramebuffers(1, &m.framebuffer);
  if (m.texture) m.gl.DeleteTextures(1, &m.texture);
}

bool MenuStripBand::Keep(int32_t width, int32_t height, int32_t band) {
  m_kept = false;
  Impl& m = *m_impl;
  if (width < 1 || band < 1 || band > height || !m.Load() || !m.Size(width, band)) return false;
  // GL rows run upward: the band is the drawable's top, rows height - band to height.
  const GLint source[4] = {0, height - band, width, height}, target[4] = {0, 0, width, band};
  m.Blit(0, m.framebuffer, source, target);
  m_kept = true;
  m_width = width, m_height = height, m_band = band;
  return true;
}

bool MenuStripBand::Holds(int32_t width, int32_t height, int32_t band) const {
  return m_kept && m_width == width && m_height == height && m_band == band;
}

bool MenuStripBand::Restore(int32_t width, int32_t height, int32_t band) {
  if (!Holds(width, height, band)) return false;
  const GLint source[4] = {0, 0, width, band}, target[4] = {0, height - band, width, height};
  m_impl->Blit(m_impl->framebuffer, 0, source, target);
  return true;
}

}  // namespace platform
