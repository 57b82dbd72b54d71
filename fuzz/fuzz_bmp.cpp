// Fuzz target of the bitmap reader.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 3) std::memcpy(file.data(), "BM", 2);
  omrfuzz::DecodeAndRoundTrip(file);
  return 0;
}
