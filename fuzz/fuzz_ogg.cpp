// libFuzzer target of the Ogg Vorbis reader; the harness is shared with the replay test of kept
// cases. Mutated inputs get their page checksums set again, so that they pass the page checks
// and reach the decoder.
#include <cstddef>
#include <cstdint>

#include "harness/harness.h"
#include "support/sound_writer.h"

// vorbisfile's open of a damaged chained stream loses a list of serial numbers on an error path
// of its own; that is not this reader's leak. The library's frames do not unwind, so the
// suppression can only name the library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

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
