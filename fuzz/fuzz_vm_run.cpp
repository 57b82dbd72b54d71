// libFuzzer target of the VM run (structured programs on both loops, raw code under a step
// budget); the harness is shared with the replay test of kept cases.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

// A script may ask for strings and arrays of up to 2 GB, which the VM refuses with its report
// when the heap says no: a cap on one block keeps such runs within the fuzzer's time and memory
// limits instead of counting them as crashes.
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=64:allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunVmRun(data, size);
}
