// libFuzzer target of the text controls' editing; the harness is shared with the replay test of
// kept cases.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunTextEdit(data, size);
}
