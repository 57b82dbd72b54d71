// The frames-per-second counter and the sleeper the frame pacing waits through.
#pragma once

#include <cstdint>

#include "iface/services.h"

namespace tarvolin {

// Frames per second over windows of at least 1000 ms.
class CFPS {
 public:
  // The clock is not owned; null: the process's monotonic clock.
  void SetClock(ITimer* clock) { m_clock = clock; }
  // Starts a new window now.
  void Restart();
  void Tick();
  // The clock's time, or the monotonic milliseconds, never going backwards.
  uint32_t GetTime();
  float GetFPS() const { return m_fps; }

 private:
  int32_t m_count = 0;
  uint32_t m_start = 0;
  float m_fps = 0.0f;
  ITimer* m_clock = nullptr;
};

// Blocks the calling thread; tests hand in a recording one.
class ISleeper {
 public:
  virtual void Sleep(uint32_t ms) = 0;
  virtual ~ISleeper() = default;
};

// The process's sleeper: a sleep a termination request cuts short.
ISleeper& SystemSleeper();

}  // namespace tarvolin
