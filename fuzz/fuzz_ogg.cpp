// libFuzzer target of the Ogg Vorbis reader; the harness is shared with the replay test of kept
// cases. Mutated inputs get their page checksums set again, so that they pass the page checks
// and reach the decoder.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"
#include "support/sound_writer.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  omrtest::FixOggChecksums(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return omrfuzz::RunOgg(data, size);
}
