// The monotonic millisecond clock on std::chrono::steady_clock, and the local wall-clock time.
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {

namespace {

class CSteadyClock final : public Clock {
 public:
  uint64_t NowMilliseconds() override {
    auto elapsed = std::chrono::steady_clock::now() - Start();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  static std::chrono::steady_clock::time_point Start() {
    static const std::chrono::steady_clock::time_point s_start = std::chrono::steady_clock::now();
    return s_start;
  }
};

CSteadyClock g_steadyClock;
std::atomic<Clock*> g_clock{&g_steadyClock};

// Fixes the start point while the program starts rather than at the first reading.
const bool g_startFixed = (CSteadyClock::Start(), true);

}  // namespace

Clock& SteadyClock() { return g_steadyClock; }

LocalDateTime Clock::LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  LocalDateTime result;
  if (!localtime_r(&now, &local)) return result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  return result;
}

void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_steadyClock); }

Clock& CurrentClock() { return *g_clock.load(); }

}  // namespace platform

// steady_clock never goes back, so no lock or last-value clamp is needed; a counter that froze
// until a wrapped reading caught up again would stop every timer for weeks.
uint32_t GetMonotonicTime() { return uint32_t(platform::g_clock.load()->NowMilliseconds()); }
