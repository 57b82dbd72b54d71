// Packing and unpacking of message parameters.
#include "platform/host/window_messages.h"

namespace platform {

int64_t MakeLParam(int32_t low, int32_t high) {
  uint32_t packed = (uint32_t(uint16_t(low))) | (uint32_t(uint16_t(high)) << 16);
  return int64_t(packed);
}

int32_t LowWord(int64_t value) { return int16_t(uint16_t(uint64_t(value) & 0xFFFF)); }

int32_t HighWord(int64_t value) { return int16_t(uint16_t((uint64_t(value) >> 16) & 0xFFFF)); }

}  // namespace platform
