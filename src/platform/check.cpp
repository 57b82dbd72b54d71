// The failure path of OMR_CHECK.
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void CheckFailed(const char* file, int line, const char* expression) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, expression);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
