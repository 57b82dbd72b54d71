// Fuzz target of the QNT reader (and, for every picture it gives, the QNT encoder).
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  if (file.size() >= 3) std::memcpy(file.data(), "QNT", 3);
  omrfuzz::DecodeAndRoundTrip(file);
  return 0;
}
