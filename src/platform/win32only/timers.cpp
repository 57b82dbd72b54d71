// Window timers and the high-resolution counter.
#include "platform/win32only/timers.h"

#include <chrono>
#include <vector>

#include "platform/host/window.h"

namespace win32only {

namespace {

struct Running {
  // Identifies the entry: Kill removes by this address, and the destructor calls Kill, so no entry
  // outlives its timer.
  CTimer* timer;
  HWND handle;
  platform::Window* window;  // when there is no handle
  uint32_t intervalMs;
  uint64_t lastMs;
};

// Timers live on the main thread, like the windows they post to.
std::vector<Running>& RunningTimers() {
  static std::vector<Running> s_timers;
  return s_timers;
}

int64_t CounterNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Part milliseconds are dropped: 1,999,999 ns gives 1.
uint64_t TimerClockMs() { return uint64_t(CounterNow() / 1000000); }

CTimer::~CTimer() { Kill(); }

bool CTimer::Start(HWND window, uint32_t intervalMs) {
  // Removing the old entry first keeps at most one entry per timer, so a restart changes the
  // interval instead of adding a second series of posts.
  Kill();
  m_id = 1;
  // Taking the time now puts the first post a full interval after the start. An interval of 0 is
  // raised to 1, as 0 would be due at every call.
  RunningTimers().push_back(
      {this, window, nullptr, intervalMs == 0 ? 1 : intervalMs, TimerClockMs()});
  return true;
}

bool CTimer::Start(platform::Window* window, uint32_t intervalMs) {
  Kill();
  m_id = 1;
  RunningTimers().push_back(
      {this, nullptr, window, intervalMs == 0 ? 1 : intervalMs, TimerClockMs()});
  return true;
}

void CTimer::Kill() {
  std::erase_if(RunningTimers(), [this](const Running& r) { return r.timer == this; });
  m_id = 0;
}

void PostDueTimers(uint64_t nowMs) {
  // The loop holds references into the vector, so no timer may be started or killed until it ends.
  for (Running& r : RunningTimers()) {
    if (nowMs - r.lastMs < r.intervalMs) continue;
    // Counting restarts from now, not from the missed due time: with an interval of 100 and a last
    // post at 0, a call at 350 posts once and the next is due at 450.
    r.lastMs = nowMs;
    // A handle stays non-null after its window is gone; Get() then gives null and the post is
    // skipped.
    platform::Window* window = r.handle ? r.handle.Get() : r.window;
    if (window) window->PostMessage({platform::WM_TIMER, r.timer->Id(), 0});
  }
}

CHighResolutionTimer::CHighResolutionTimer() { Start(); }

void CHighResolutionTimer::Start() { m_start = CounterNow(); }

int64_t CHighResolutionTimer::ElapsedCounts() const { return CounterNow() - m_start; }

// The counter counts nanoseconds.
int64_t CHighResolutionTimer::Frequency() { return 1000000000; }

}  // namespace win32only
