// Fuzz target of the PNG reader.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 9) std::memcpy(file.data(), "\x89PNG\r\n\x1A\n", 8);
  omrfuzz::DecodeAndRoundTrip(file);
  return 0;
}
