// Window timers and the high-resolution counter. A window timer posts WM_TIMER (wParam: its id)
// to its window each time its interval has passed; the posts happen when a pump calls
// PostDueTimers, as the host has no timers of its own.
#pragma once

#include <cstdint>

#include "platform/win32only/window_handle.h"

namespace platform {
class Window;
}

namespace win32only {

class CTimer {
 public:
  virtual ~CTimer();
  // Kills a running timer, then starts id 1 on the window. Always true. A timer whose window has
  // gone posts nothing.
  bool Start(HWND window, uint32_t intervalMs);
  // The same for a host window of the runtime's own (the main window), which outlives its timer.
  bool Start(platform::Window* window, uint32_t intervalMs);
  void Kill();
  // 0 when not running.
  uint32_t Id() const { return m_id; }

 private:
  uint32_t m_id = 0;
};

// Posts one WM_TIMER to each running timer's window whose interval has passed since its last
// post (one post however many intervals passed). nowMs: the steady clock in milliseconds.
void PostDueTimers(uint64_t nowMs);
uint64_t TimerClockMs();

class CHighResolutionTimer {
 public:
  CHighResolutionTimer();
  virtual ~CHighResolutionTimer() = default;
  void Start();
  // Counts since the start; Frequency() counts make one second.
  int64_t ElapsedCounts() const;
  static int64_t Frequency();

 private:
  int64_t m_start = 0;
};

}  // namespace win32only
