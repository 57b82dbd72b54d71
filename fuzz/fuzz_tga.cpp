// Fuzz target of the TGA reader: the input is a file without its footer, which is appended.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  file.insert(file.end(), 8, 0);
  const char footer[] = "TRUEVISION-XFILE.";
  file.insert(file.end(), footer, footer + sizeof footer);
  omrfuzz::DecodeAndRoundTrip(file);
  return 0;
}
