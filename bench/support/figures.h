// Helpers of the benches that print their own figures: the median of a series and pinning the
// bench to the core it starts on, so that its runs do not move between caches.
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace omrbench {

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline void PinToCurrentCpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) == 0) std::printf("pinned to cpu %d\n", cpu);
}

}  // namespace omrbench
