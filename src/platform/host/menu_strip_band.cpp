// The menu strip's band kept in a texture: one framebuffer blit to keep it, one to draw it back.
#include "platform/host/menu_strip_band.h"

#include "platform/host/gl_texture_framebuffer.h"

namespace platform {

struct MenuStripBand::Impl {
  GLTextureFramebuffer band;

  // One blit between the window's framebuffer and the texture, the scissor test off for it (it
  // limits blits too); the window's framebuffer is left bound for both.
  void Blit(GLuint from, GLuint to, const GLint source[4], const GLint target[4]) {
    gl::Functions& gl = band.Gl();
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

MenuStripBand::~MenuStripBand() = default;

bool MenuStripBand::Keep(int32_t width, int32_t height, int32_t band) {
  m_kept = false;
  GLTextureFramebuffer& texture = m_impl->band;
  if (width < 1 || band < 1 || band > height) return false;
  if ((texture.Width() != width || texture.Height() != band) &&
      !texture.Define(width, band, GL_RGBA, nullptr))
    return false;
  // GL rows run upward: the band is the drawable's top, rows height - band to height.
  const GLint source[4] = {0, height - band, width, height}, target[4] = {0, 0, width, band};
  m_impl->Blit(0, texture.Framebuffer(), source, target);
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
  m_impl->Blit(m_impl->band.Framebuffer(), 0, source, target);
  return true;
}

}  // namespace platform
