// libFuzzer target of the breakpoint condition parser; the harness is shared with the replay test.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunCondition(data, size);
}
