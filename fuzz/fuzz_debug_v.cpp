// libFuzzer target of the variable-group file; the harness is shared with the replay test.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunDebugV(data, size);
}
