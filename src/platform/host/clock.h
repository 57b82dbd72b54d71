// The clock service: the process's one monotonic clock (platform/clock.h), handed out by the host
// bundle as a view that always reads the clock installed now, so that there is never a second.
#pragma once

#include "platform/clock.h"

namespace platform {

// Reads CurrentClock() at each call.
Clock& ProcessClock();

}  // namespace platform
