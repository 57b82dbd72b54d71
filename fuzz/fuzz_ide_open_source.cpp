// libFuzzer target of the IDE's source-file record reader; the harness is shared with the replay
// test.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunIdeOpenSource(data, size);
}
