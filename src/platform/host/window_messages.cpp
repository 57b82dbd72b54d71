// Packing and unpacking of message parameters.
#include "platform/host/window_messages.h"

namespace platform {

// Packs signed coordinates into 16-bit fields of one integer and sign-extends them when unpacking,
// so only values from -32768 to 32767 survive the round trip.
int64_t MakeLParam(int32_t low, int32_t high) {
  // Narrowing to 16 bits first keeps a negative low value out of the high word: (-1, 2) packs to
  // 0x0002FFFF.
  uint32_t packed = (uint32_t(uint16_t(low))) | (uint32_t(uint16_t(high)) << 16);
  return int64_t(packed);
}

int32_t LowWord(int64_t value) { return int16_t(uint16_t(uint64_t(value) & 0xFFFF)); }

int32_t HighWord(int64_t value) { return int16_t(uint16_t((uint64_t(value) >> 16) & 0xFFFF)); }

int64_t MakeRectParam(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Each field is widened to 64 bits before shifting, since a 32-bit value cannot be shifted by 32
  // or 48.
  uint64_t packed = uint64_t(uint16_t(left)) | (uint64_t(uint16_t(top)) << 16) |
                    (uint64_t(uint16_t(right)) << 32) | (uint64_t(uint16_t(bottom)) << 48);
  return int64_t(packed);
}

void RectFromParam(int64_t value, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  uint64_t packed = uint64_t(value);
  *left = int16_t(uint16_t(packed & 0xFFFF));
  *top = int16_t(uint16_t((packed >> 16) & 0xFFFF));
  *right = int16_t(uint16_t((packed >> 32) & 0xFFFF));
  *bottom = int16_t(uint16_t((packed >> 48) & 0xFFFF));
}

}  // namespace platform
