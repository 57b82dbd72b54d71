// libFuzzer target of the settings store reader and writer; the harness is shared with the replay
// test.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunRegistryStore(data, size);
}
