// The frame image of a tool window through OpenGL: a texture attached to a read framebuffer,
// blitted (flipped) to the window's own framebuffer.
#include "platform/host/tool_image_gl.h"

#include "platform/host/gpu_gl_functions.h"

namespace platform {

struct ToolImagePresenter::Impl {
  gl::Functions gl;
  bool loaded = false;
  bool complete = false;
  GLuint texture = 0;
  GLuint framebuffer = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool Load() {
    if (!loaded) complete = gl::LoadListedFunctions(&gl);
    loaded = true;
    return complete;
  }

  void Blit(int32_t drawableHeight) {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Texture row 0 is the image's top row: flipped onto the drawable's top.
    gl.BlitFramebuffer(0, 0, width, height, 0, drawableHeight, width, drawableHeight - height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
};

ToolImagePresenter::ToolImagePresenter() : m_impl(std::make_unique<Impl>()) {}

ToolImagePresenter::~ToolImagePresenter() {
  Impl& m = *m_impl;
  if (!m.complete) return;
  if (m.framebuffer) m.gl.DeleteFramebuffers(1, &m.framebuffer);
  if (m.texture) m.gl.DeleteTextures(1, &m.texture);
}

bool ToolImagePresenter::Draw(const uint8_t* bgra, int32_t width, int32_t height,
                              int32_t drawableHeight) {
  Impl& m = *m_impl;
  if (!bgra || width < 1 || height < 1 || !m.Load()) return false;
  if (!m.texture) m.gl.GenTextures(1, &m.texture);
  if (!m.framebuffer) m.gl.GenFramebuffers(1, &m.framebuffer);
  m.gl.BindTexture(GL_TEXTURE_2D, m.texture);
  m.gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m.gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  m.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  m.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  m.gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  m.gl.BindTexture(GL_TEXTURE_2D, 0);
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m.framebuffer);
  m.gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.texture, 0);
  const bool ready = m.gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (!ready) return false;
  m.width = width;
  m.height = height;
  m.Blit(drawableHeight);
  return true;
}

bool ToolImagePresenter::Read(int32_t drawableHeight, std::vector<uint8_t>* rgba, int32_t* width,
                              int32_t* height) {
  Impl& m = *m_impl;
  if (!m.complete || !m.framebuffer || m.width < 1 || !rgba || !width || !height) return false;
  m.Blit(drawableHeight);
  const size_t row = size_t(m.width) * 4;
  std::vector<uint8_t> upward(row * size_t(m.height));
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  m.gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  m.gl.ReadPixels(0, drawableHeight - m.height, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE,
                  upward.data());
  rgba->resize(upward.size());
  for (int32_t y = 0; y < m.height; ++y)
    std::copy(upward.begin() + std::ptrdiff_t(row * size_t(m.height - 1 - y)),
              upward.begin() + std::ptrdiff_t(row * size_t(m.height - y)),
              rgba->begin() + std::ptrdiff_t(row * size_t(y)));
  *width = m.width;
  *height = m.height;
  return true;
}

}  // namespace platform
