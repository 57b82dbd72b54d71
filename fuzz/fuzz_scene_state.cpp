// libFuzzer target of the 3-D scene state loader; the harness is shared with the replay
// test of kept cases.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunSceneState(data, size);
}
