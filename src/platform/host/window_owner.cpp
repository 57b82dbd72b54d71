// The owner and the name of an SDL window, through Xlib on an X11 display.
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

}  // namespace platform
