// Reading the X server's screen through Xlib, kept in one file: Xlib's macros (None, Bool,
// Status) stay away from the tests.
#include "x11/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace omrtest {

namespace {

// One colour channel of a true-colour pixel, whose mask is a run of bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  return mask ? uint8_t((pixel & mask) >> std::countr_zero(mask)) : 0;
}

}  // namespace

bool ReadX11Screen(std::vector<uint8_t>* rgba, int32_t* width, int32_t* height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, root, &attributes))
    image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                      AllPlanes, ZPixmap);
  if (image) {
    *width = attributes.width;
    *height = attributes.height;
    rgba->clear();
    rgba->reserve(size_t(*width) * size_t(*height) * 4);
    for (int32_t y = 0; y < *height; ++y) {
      for (int32_t x = 0; x < *width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        rgba->insert(rgba->end(),
                     {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                      Channel(pixel, image->blue_mask), 255});
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return image != nullptr;
}

}  // namespace omrtest
