// The cursor counter and placement over SDL.
#include <SDL.h>

#include "platform/host/cursor.h"
#include "platform/host/window.h"

namespace platform {

namespace {

class SDLCursorDisplay : public CursorDisplay {
 public:
  int32_t ShowCursor(bool show) override {
    m_count += show ? 1 : -1;
    // Without video (a bare test process) there is no cursor to change.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(m_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return m_count;
  }

 private:
  int32_t m_count = 0;
};

CursorDisplay* g_installedCursorDisplay = nullptr;

}  // namespace

CursorDisplay& ProcessCursorDisplay() {
  static SDLCursorDisplay s_host;
  return g_installedCursorDisplay ? *g_installedCursorDisplay : s_host;
}

void SetCursorDisplay(CursorDisplay* display) { g_installedCursorDisplay = display; }

bool WarpCursorInWindow(Window& window, int32_t x, int32_t y) {
  auto* native = static_cast<SDL_Window*>(window.NativeHandle());
  if (!native) return false;
  // SDL counts from the window's top, the client starts below the strip.
  int windowX = 0, windowY = 0;
  int32_t clientX = 0, clientY = 0;
  SDL_GetWindowPosition(native, &windowX, &windowY);
  if (!window.GetClientPos(&clientX, &clientY)) return false;
  SDL_WarpMouseInWindow(native, x + (clientX - windowX), y + (clientY - windowY));
  return true;
}

}  // namespace platform
