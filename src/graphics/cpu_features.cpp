// Processor feature query through the compiler's CPU detection.
#include "graphics/cpu_features.h"

namespace graph {

CpuFeatures QueryCpuFeatures() {
  CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // may run before the compiler's own initialiser
  features.mmx = __builtin_cpu_supports("mmx");
  features.sse = __builtin_cpu_supports("sse");
  features.sse2 = __builtin_cpu_supports("sse2");
#endif
  return features;
}

}  // namespace graph
