// Host-internal: shows a tool window's frame image with OpenGL, one texture upload and one
// framebuffer blit a present, and reads the shown pixels back. Call with the window's GL context
// current; the object lives while that context does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ToolImagePresenter {
 public:
  ToolImagePresenter();
  ~ToolImagePresenter();
  ToolImagePresenter(const ToolImagePresenter&) = delete;
  ToolImagePresenter& operator=(const ToolImagePresenter&) = delete;

  // Uploads the image (blue, green, red, 255 a pixel, rows from the top) and blits it over the
  // drawable's top-left (drawable height given, GL rows running upward); false when the
  // context lacks what it needs.
  bool Draw(const uint8_t* bgra, int32_t width, int32_t height, int32_t drawableHeight);
  // Draws the last image again and reads it back from the drawable: red, green, blue, alpha a
  // pixel, rows from the top.
  bool Read(int32_t drawableHeight, std::vector<uint8_t>* rgba, int32_t* width, int32_t* height);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
