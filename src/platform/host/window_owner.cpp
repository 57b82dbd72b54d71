// The owner, the name and the map state of an SDL window, through Xlib on an X11 display.
#include "platform/host/window_owner.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace platform {

namespace {

bool X11WindowOf(SDL_Window* window, Display** display, ::Window* x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x11Window = info.info.x11.window;
  return *display != nullptr && *x11Window != 0;
}

}  // namespace

void SetWindowOwner(SDL_Window* window, SDL_Window* owner) {
  Display* display = nullptr;
  Display* ownerDisplay = nullptr;
  ::Window child = 0, parent = 0;
  if (!X11WindowOf(window, &display, &child) || !X11WindowOf(owner, &ownerDisplay, &parent) ||
      display != ownerDisplay)
    return;
  XSetTransientForHint(display, child, parent);
  XFlush(display);
}

void SetWindowName(SDL_Window* window, const std::string& utf8Title) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return;
  const bool ascii = std::all_of(utf8Title.begin(), utf8Title.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const Atom type = ascii ? XA_STRING : XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Title.data());
  XChangeProperty(display, x11Window, XA_WM_NAME, type, 8, PropModeReplace, bytes,
                  int(utf8Title.size()));
  XFlush(display);
}

uint64_t X11WindowId(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  return X11WindowOf(window, &display, &x11Window) ? uint64_t(x11Window) : 0;
}

bool X11ViewablePlace(SDL_Window* window, bool* viewable, int* x, int* y) {
  Display* display = nullptr;
  ::Window x11Window = 0, child = 0;
  XWindowAttributes attributes;
  if (!X11WindowOf(window, &display, &x11Window) ||
      !XGetWindowAttributes(display, x11Window, &attributes) ||
      !XTranslateCoordinates(display, x11Window, attributes.root, 0, 0, x, y, &child))
    return false;
  *viewable = attributes.map_state == IsViewable;
  return true;
}

bool X11WindowManagerRuns(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &data) == Success &&
      type == XA_WINDOW && items == 1;
  if (data) XFree(data);
  return found;
}

bool X11FrameExtents(SDL_Window* window, int* left, int* top) {
  Display* display = nullptr;
  ::Window x11Window = 0;
  if (!X11WindowOf(window, &display, &x11Window)) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const bool found = XGetWindowProperty(display, x11Window, extents, 0, 4, False, XA_CARDINAL,
                                        &type, &format, &items, &after, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && items == 4 && data;
  if (found) {
    // Format-32 properties come back as longs: left, right, top, bottom.
    const auto* values = reinterpret_cast<const long*>(data);
    *left = int(values[0]);
    *top = int(values[2]);
  }
  if (data) XFree(data);
  return found;
}

uint64_t X11MappedWindow(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& event = message->msg.x11.event;
  return event.type == MapNotify ? uint64_t(event.xmap.window) : 0;
}

}  // namespace platform
