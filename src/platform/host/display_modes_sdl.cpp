// Display modes and full-screen switching through SDL.
#include <SDL.h>

#include "platform/host/display_modes.h"
#include "platform/host/sdl_event_poll.h"
#include "platform/host/window.h"
#include "platform/host/window_owner.h"

namespace platform {

namespace {

SDL_Window* Native(Window* window) {
  return window ? static_cast<SDL_Window*>(window->NativeHandle()) : nullptr;
}

// Full screen on X11 is a request to the window manager. With none running, nobody answers:
// the server keeps the window at its size while SDL reports the screen's, and the picture is
// drawn for a size the window does not have. So the window then takes the screen's place and
// size itself. Under a manager it must not: the manager takes that framed place as the window's
// own, keeps its title bar inside the screen and puts the client below it in full screen, or
// gives that place back when full screen ends (a title bar above the screen's top edge).
void CoverScreen(SDL_Window* native, FullScreenKind kind) {
  if (X11WindowManagerRuns(native)) return;
  const int display = SDL_GetWindowDisplayIndex(native);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
  if (kind == FullScreenKind::kExclusive) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(native, &mode) != 0) return;
    bounds.w = mode.w;
    bounds.h = mode.h;
  }
  SDL_SetWindowPosition(native, bounds.x, bounds.y);
  SDL_SetWindowSize(native, bounds.w, bounds.h);
}

// SDL's switch asks the window manager through the trapped path of the window requests.
bool SetFullscreenFlags(SDL_Window* native, Uint32 flags) {
  int result = -1;
  X11Request(native, "a change of full screen",
             [&] { result = SDL_SetWindowFullscreen(native, flags); });
  return result == 0;
}

}  // namespace

bool HostDisplayModes::ListModes(std::vector<DisplayMode>& modes) {
  modes.clear();
  if (!StartSDLVideo()) return false;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    modes.push_back({mode.w, mode.h, int32_t(SDL_BYTESPERPIXEL(mode.format))});
  }
  return count >= 0;
}

bool HostDisplayModes::GetDesktopMode(DisplayMode* mode) { return GetDesktopDisplayMode(mode); }

bool HostDisplayModes::SetExclusiveMode(const DisplayMode& mode) {
  SDL_Window* window = Native(m_window);
  if (!window) return false;
  SDL_DisplayMode wanted{};
  wanted.w = mode.width;
  wanted.h = mode.height;
  SDL_DisplayMode closest{};
  if (!SDL_GetClosestDisplayMode(0, &wanted, &closest)) return false;
  return SDL_SetWindowDisplayMode(window, &closest) == 0;
}

bool HostDisplayModes::RestoreMode() {
  SDL_Window* window = Native(m_window);
  // Leaving an exclusive full screen gives the desktop its mode back.
  if (window &&
      (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN)
    return SetFullscreenFlags(window, 0);
  return true;
}

bool SetWindowFullScreen(Window& window, FullScreenKind kind) {
  SDL_Window* native = Native(&window);
  if (!native) return false;
  // Minimising on focus loss is the window setting's decision, not the host's.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (kind != FullScreenKind::kWindowed &&
      (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) == 0)
    CoverScreen(native, kind);
  Uint32 flags = kind == FullScreenKind::kDesktop     ? SDL_WINDOW_FULLSCREEN_DESKTOP
                 : kind == FullScreenKind::kExclusive ? SDL_WINDOW_FULLSCREEN
                                                      : 0;
  if (!SetFullscreenFlags(native, flags)) return false;
  // Up front as any raise of the window is (the focus rules): its tools stay above it.
  if (kind != FullScreenKind::kWindowed) window.Raise();
  SDL_PumpEvents();
  return true;
}

bool SetWindowClientSizeCentred(Window& window, int32_t width, int32_t height) {
  SDL_Window* native = Native(&window);
  if (!native) return false;
  SDL_SetWindowSize(native, width, height);
  SDL_SetWindowPosition(native, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_PumpEvents();
  return true;
}

bool IsWindowMinimised(Window& window) {
  SDL_Window* native = Native(&window);
  return native && (SDL_GetWindowFlags(native) & SDL_WINDOW_MINIMIZED) != 0;
}

}  // namespace platform
