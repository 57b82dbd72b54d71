// The monotonic millisecond clock on std::chrono::steady_clock.
#include "platform/clock.h"

#include <atomic>
#include <chrono>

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

void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_steadyClock); }

Clock& CurrentClock() { return *g_clock.load(); }

}  // namespace platform

// steady_clock never goes back, so no lock or last-value clamp is needed; a counter that froze
// until a wrapped reading caught up again would stop every timer for weeks.
uint32_t GetMonotonicTime() { return uint32_t(platform::g_clock.load()->NowMilliseconds()); }
