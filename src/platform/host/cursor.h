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

// The pointer's shape: the arrow, the text I-beam and the three sizing arrows. Shown by the host
// when it has a display; the last shape set is kept either way.
enum class CursorShape { kArrow, kIBeam, kSizeWE, kSizeNS, kSizeNWSE };
void SetCursorShape(CursorShape shape);
CursorShape CurrentCursorShape();

// Moves the cursor to a client point of the window; false when the window has no host window.
bool WarpCursorInWindow(Window& window, int32_t x, int32_t y);

}  // namespace platform
