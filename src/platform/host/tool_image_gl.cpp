// The frame image of a tool window through OpenGL: a texture attached to a read framebuffer,
// blitted (flipped) to the window's own framebuffer.
#include "platform/host/tool_image_gl.h"

#include "platform/host/gl_texture_framebuffer.h"

namespace platform {

// Uploads a top-down BGRA image into a texture-backed framebuffer and copies it to framebuffer 0
// with a vertically flipping blit. Draw stores the image in Impl, and Read blits that stored image
// again before fetching pixels, so Read fails until an image has a width. Both take the drawable's
// height because GL counts rows from the bottom.
struct ToolImagePresenter::Impl {
  GLTextureFramebuffer image;

  // With a drawable 600 high and an image 200 high, destination y runs from 600 down to 400, so
  // source row 0 lands on the top edge.
  void Blit(int32_t drawableHeight) {
    gl::Functions& gl = image.Gl();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, image.Framebuffer());
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Texture row 0 is the image's top row: flipped onto the drawable's top.
    gl.BlitFramebuffer(0, 0, image.Width(), image.Height(), 0, drawableHeight, image.Width(),
                       drawableHeight - image.Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
};

ToolImagePresenter::ToolImagePresenter() : m_impl(std::make_unique<Impl>()) {}

ToolImagePresenter::~ToolImagePresenter() = default;

bool ToolImagePresenter::Draw(const uint8_t* bgra, int32_t width, int32_t height,
                              int32_t drawableHeight) {
  if (!bgra || !m_impl->image.Define(width, height, GL_BGRA, bgra)) return false;
  m_impl->Blit(drawableHeight);
  return true;
}

bool ToolImagePresenter::Read(int32_t drawableHeight, std::vector<uint8_t>* rgba, int32_t* width,
                              int32_t* height) {
  GLTextureFramebuffer& image = m_impl->image;
  if (image.Width() < 1 || !rgba || !width || !height) return false;
  // Drawn again because a back buffer need not keep its contents after a swap.
  m_impl->Blit(drawableHeight);
  const int32_t w = image.Width(), h = image.Height();
  const size_t row = size_t(w) * 4;
  std::vector<uint8_t> upward(row * size_t(h));
  gl::Functions& gl = image.Gl();
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Rows of four-byte pixels are already multiples of 4, so no padding is written and the buffer's
  // exact size suffices.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.ReadPixels(0, drawableHeight - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, upward.data());
  rgba->resize(upward.size());
  // ReadPixels returns the bottom row first; with h = 3, output row 0 is copied from row 2.
  for (int32_t y = 0; y < h; ++y)
    std::copy(upward.begin() + std::ptrdiff_t(row * size_t(h - 1 - y)),
              upward.begin() + std::ptrdiff_t(row * size_t(h - y)),
              rgba->begin() + std::ptrdiff_t(row * size_t(y)));
  *width = w;
  *height = h;
  return true;
}

}  // namespace platform
