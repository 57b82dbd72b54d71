// Host-internal: the X11 properties of an SDL window that SDL leaves to us: its owner (as a tool
// window is owned by the main window) and its name in a form readers decode.
#pragma once

#include <string>

struct SDL_Window;

namespace platform {

/* Tells the window system that the window belongs to the owner (on X11 its WM_TRANSIENT_FOR
 * names the owner's window): a window manager keeps it above the owner and raises it when it is
 * opened or clicked, and the owner stays usable. Nothing when either is null or the video driver
 * has no such notion (the offscreen driver). */
void SetWindowOwner(SDL_Window* window, SDL_Window* owner);

/* Writes the window's WM_NAME from the UTF-8 title: STRING when it is plain
 * ASCII, else UTF8_STRING. SDL sets _NET_WM_NAME right but writes WM_NAME as STRING holding the
 * UTF-8 bytes, which readers of WM_NAME show as Latin-1. Nothing off X11. */
void SetWindowName(SDL_Window* window, const std::string& utf8Title);

}  // namespace platform
