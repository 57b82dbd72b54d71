// libFuzzer target of the VM run (structured programs on both loops, raw code under a step
// budget); the harness is shared with the replay test of kept cases.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunVmRun(data, size);
}
