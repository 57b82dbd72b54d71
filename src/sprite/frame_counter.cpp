// The frames-per-second counter and the system sleeper.
#include "sprite/frame_counter.h"

#include "platform/clock.h"
#include "platform/termination_request.h"

namespace tarvolin {

namespace {

class CSystemSleeper : public ISleeper {
 public:
  // A termination request wakes it: a script's long per-frame sleep never holds the end back.
  void Sleep(uint32_t ms) override { platform::SleepUnlessTerminated(ms); }
};

}  // namespace

void CFPS::Restart() {
  m_count = 0;
  m_start = GetTime();
}

uint32_t CFPS::GetTime() { return m_clock ? m_clock->GetTime() : GetMonotonicTime(); }

void CFPS::Tick() {
  ++m_count;
  uint32_t now = GetTime();
  uint32_t elapsed = now - m_start;
  if (elapsed < 1000) return;
  m_fps = float(m_count) * 1000.0f / float(elapsed);
  m_count = 0;
  m_start = now;
}

ISleeper& SystemSleeper() {
  static CSystemSleeper s_sleeper;
  return s_sleeper;
}

}  // namespace tarvolin
