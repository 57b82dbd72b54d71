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
CursorShape g_shape = CursorShape::kArrow;

}  // namespace

CursorDisplay& ProcessCursorDisplay() {
  static SDLCursorDisplay s_host;
  return g_installedCursorDisplay ? *g_installedCursorDisplay : s_host;
}

void SetCursorDisplay(CursorDisplay* display) { g_installedCursorDisplay = display; }

void SetCursorShape(CursorShape shape) {
  g_shape = shape;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // System cursors are made once and kept for the process.
  static SDL_Cursor* s_cursors[5] = {};
  static constexpr SDL_SystemCursor kIds[5] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,
                                               SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,
                                               SDL_SYSTEM_CURSOR_SIZENWSE};
  const int index = int(shape);
  if (!s_cursors[index]) s_cursors[index] = SDL_CreateSystemCursor(kIds[index]);
  if (s_cursors[index]) SDL_SetCursor(s_cursors[index]);
}

CursorShape CurrentCursorShape() { return g_shape; }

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
