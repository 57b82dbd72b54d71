// Host-internal: an SDL window owned by another, as a tool window is by the main window.
#pragma once

struct SDL_Window;

namespace platform {

/* Tells the window system that the window belongs to the owner (on X11 its WM_TRANSIENT_FOR
 * names the owner's window): a window manager keeps it above the owner and raises it when it is
 * opened or clicked, and the owner stays usable. Nothing when either is null or the video driver
 * has no such notion (the offscreen driver). */
void SetWindowOwner(SDL_Window* window, SDL_Window* owner);

}  // namespace platform
