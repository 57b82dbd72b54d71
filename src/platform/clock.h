// The process-wide monotonic millisecond clock and the clock service behind it.
#pragma once

#include <cstdint>

namespace platform {

// A calendar date and time of day (month 1-12).
struct LocalDateTime {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// Where the runtime reads the time; tests install a clock they move by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock's own start; never decreases.
  virtual uint64_t NowMilliseconds() = 0;
  // The wall-clock date and time in the local time zone.
  virtual LocalDateTime LocalNow();
};

// The real clock: milliseconds since the process started, from std::chrono::steady_clock.
Clock& SteadyClock();

// Installs the clock every time read goes through; nullptr restores the steady clock. The clock
// must outlive its installation.
void SetClock(Clock* clock);
// The clock every time read goes through now.
Clock& CurrentClock();

}  // namespace platform

// Milliseconds since the process started, as 32 bits: the value wraps after 49.7 days and keeps
// counting, so the unsigned difference of two readings is the time between them. Any thread may
// call it; every read of the current time in milliseconds uses it.
uint32_t GetMonotonicTime();
