// libFuzzer target of the log window's position file reader; the harness is shared with the
// replay test.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunLogViewerPosition(data, size);
}
