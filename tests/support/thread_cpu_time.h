// The CPU time the calling thread has spent: what a test bounds the cost of a call by, which a
// loaded machine barely moves where the wall clock stretches with the load.
#pragma once

#include <time.h>

namespace omrtest {

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace omrtest
