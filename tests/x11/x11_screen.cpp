// Asking the X server through Xlib, kept in one file: Xlib's macros (None, Bool, Status) stay
// away from the tests.
#include "x11/x11_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace omrtest {

namespace {

// One colour channel of a true-colour pixel, whose mask is a run of bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  return mask ? uint8_t((pixel & mask) >> std::countr_zero(mask)) : 0;
}

// The window's UTF-8 property as text; empty when it has none.
std::string Utf8Property(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

bool IsDialogType(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  bool found = false;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) found |= atoms[i] == dialog;
  }
  if (data) XFree(data);
  return found;
}

// Looks through the window and its descendants (a window manager puts a frame around each); the
// dialog's window, or 0.
Window FindDialog(Display* display, Window window, const std::string& title, int depth,
                  bool dialogOnly = true) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      (!dialogOnly || IsDialogType(display, window)) &&
      Utf8Property(display, window, XInternAtom(display, "_NET_WM_NAME", False)) == title)
    return window;
  if (depth == 0) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count))
    for (unsigned int i = 0; i < count && !found; ++i)
      found = FindDialog(display, children[i], title, depth - 1, dialogOnly);
  if (children) XFree(children);
  return found;
}

// The walk reads other processes' windows, which can go away between listing and asking. Xlib's
// default handler ends the process on such an error, so the walk takes the errors itself: a
// window that went away answers as not found.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool X11DialogShown(const std::string& title) { return X11DialogWindow(title) != 0; }

namespace {

// Where the window titled `title` (a dialog only, when `dialogOnly`) lies on the screen and how
// large it is; false when none is shown.
bool ShownArea(const std::string& title, bool dialogOnly, int32_t* x, int32_t* y, int32_t* width,
               int32_t* height) {
  // One connection for the process: a test asks every few milliseconds.
  static Display* s_display = XOpenDisplay(nullptr);
  if (!s_display) return false;
  XSync(s_display, False);
  const auto previous = XSetErrorHandler(IgnoreXError);
  const Window root = DefaultRootWindow(s_display);
  const Window found = FindDialog(s_display, root, title, 3, dialogOnly);
  XWindowAttributes attributes{};
  Window child = 0;
  int left = 0, top = 0;
  const bool placed = found && XGetWindowAttributes(s_display, found, &attributes) &&
                      XTranslateCoordinates(s_display, found, root, 0, 0, &left, &top, &child);
  XSync(s_display, False);  // errors of the walk arrive under its own handler
  XSetErrorHandler(previous);
  if (!placed) return false;
  *x = left;
  *y = top;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

}  // namespace

bool X11DialogArea(const std::string& title, int32_t* x, int32_t* y, int32_t* width,
                   int32_t* height) {
  return ShownArea(title, true, x, y, width, height);
}

bool X11ShownPlace(const std::string& title, int32_t* x, int32_t* y) {
  int32_t width = 0, height = 0;
  return ShownArea(title, false, x, y, &width, &height);
}

uint64_t X11DialogWindow(const std::string& title) {
  // One connection for the process: a test asks every few milliseconds.
  static Display* s_display = XOpenDisplay(nullptr);
  if (!s_display) return 0;
  XSync(s_display, False);
  const auto previous = XSetErrorHandler(IgnoreXError);
  const Window found = FindDialog(s_display, DefaultRootWindow(s_display), title, 3);
  XSync(s_display, False);  // errors of the walk arrive under its own handler
  XSetErrorHandler(previous);
  return found;
}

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
