// The IDE source-file record harness: a read name must be the bytes before a zero byte that lies
// inside the record.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/harness.h"
#include "platform/ide_channel.h"

namespace omrfuzz {

int RunIdeOpenSource(const uint8_t* data, size_t size) {
  std::string name;
  if (!platform::ParseOpenSourceRecord(data, size, name)) return 0;
  if (name.size() >= size || data[name.size()] != 0 ||
      std::memchr(name.data(), 0, name.size()) != nullptr ||
      std::memcmp(name.data(), data, name.size()) != 0) {
    std::fprintf(stderr, "ide_open_source: the name does not end at the first zero byte\n");
    std::abort();
  }
  return 0;
}

}  // namespace omrfuzz
