// The desktop's display mode through SDL.
#include <SDL.h>

#include "platform/host/display.h"
#include "platform/host/sdl_event_poll.h"

namespace platform {

bool GetDesktopDisplayMode(DisplayMode* mode) {
  if (!StartSDLVideo()) return false;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  mode->width = desktop.w;
  mode->height = desktop.h;
  mode->bytesPerPixel = int32_t(SDL_BYTESPERPIXEL(desktop.format));
  return true;
}

void AllowScreenSaver(bool allow) {
  // Without video nothing is shown, so nothing could wake the screen.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (allow && !SDL_IsScreenSaverEnabled()) SDL_EnableScreenSaver();
  if (!allow && SDL_IsScreenSaverEnabled()) SDL_DisableScreenSaver();
}

}  // namespace platform
