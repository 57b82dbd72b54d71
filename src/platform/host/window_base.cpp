// The frame operations of a window without a host frame (tool windows, test doubles), and the
// null display's metrics.
#include "platform/host/window.h"

namespace platform {

namespace {
// Supplies fallback window geometry from the client position and size, and keeps one replaceable
// set of display metrics for the process. With no frame or strip to add, the outer rectangle
// equals the client rectangle, and the viewport starts at 0, 0. Metrics are handed out as copies,
// so a caller's edits leave the stored set alone.
DisplayMetrics DefaultNullMetrics() {
  DisplayMetrics m;
  m.screen = {0, 0, 1920, 1080};
  m.virtualScreen = m.screen;
  m.usable = m.screen;
  m.menuHeight = 20;
  return m;
}
DisplayMetrics g_nullMetrics = DefaultNullMetrics();
}  // namespace

void SetNullDisplayMetrics(const DisplayMetrics& metrics) { g_nullMetrics = metrics; }
DisplayMetrics NullDisplayMetrics() { return g_nullMetrics; }

bool Window::GetDisplayMetrics(DisplayMetrics* metrics) {
  if (!metrics || !IsCreated()) return false;
  *metrics = NullDisplayMetrics();
  // Clears the height in the caller's copy only; g_nullMetrics keeps its own value.
  metrics->menuHeight = 0;
  return true;
}

bool Window::GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  // Both queries must succeed before any output is written.
  if (!left || !top || !right || !bottom || !GetClientPos(&x, &y) || !GetClientSize(&w, &h))
    return false;
  *left = x;
  *top = y;
  *right = x + w;
  *bottom = y + h;
  return true;
}

bool Window::SetWindowRect(int32_t, int32_t, int32_t, int32_t) { return false; }

bool Window::GetClientViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  if (!x || !y || !GetClientSize(width, height)) return false;
  *x = 0;
  *y = 0;
  return true;
}

}  // namespace platform
