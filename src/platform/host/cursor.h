// The system cursor: a display counter (the cursor shows while it is 0 or more) and placing the
// cursor inside a window.
#pragma once

#include <cstdint>

namespace platform {

class Window;

class CursorDisplay {
 public:
  virtual ~CursorDisplay() = default;
  // Moves the counter one step up (show) or down; answers the new count.
  virtual int32_t ShowCursor(bool show) = 0;
};

// The host's counter over its cursor, or the one installed by SetCursorDisplay.
CursorDisplay& ProcessCursorDisplay();
// Tests install their own; null puts the host's back.
void SetCursorDisplay(CursorDisplay* display);

// Moves the cursor to a client point of the window; false when the window has no host window.
bool WarpCursorInWindow(Window& window, int32_t x, int32_t y);

}  // namespace platform
