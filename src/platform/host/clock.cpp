// The host bundle's view of the process clock.
#include "platform/host/clock.h"

namespace platform {

namespace {
class ProcessClockView final : public Clock {
 public:
  uint64_t NowMilliseconds() override { return CurrentClock().NowMilliseconds(); }
};
}  // namespace

Clock& ProcessClock() {
  static ProcessClockView s_view;
  return s_view;
}

}  // namespace platform
