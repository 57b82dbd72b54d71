// The byte-wise scrambling of the packed data block of binary EX files: the reader unscrambles,
// the writer of EX files (the test writer) scrambles. Each byte is transformed on its own,
// without a key; the two functions are each other's inverse.
#pragma once

#include <cstdint>

namespace exfile {

// Rotate right by 3, then exclusive-or with 0x5D.
constexpr uint8_t UnscrambleByte(uint8_t b) {
  return static_cast<uint8_t>(((b >> 3) | (b << 5)) ^ 0x5D);
}

// Exclusive-or with 0x5D, then rotate left by 3.
constexpr uint8_t ScrambleByte(uint8_t b) {
  uint8_t x = static_cast<uint8_t>(b ^ 0x5D);
  return static_cast<uint8_t>((x << 3) | (x >> 5));
}

static_assert(UnscrambleByte(ScrambleByte(0x00)) == 0x00 &&
              UnscrambleByte(ScrambleByte(0xA7)) == 0xA7 &&
              UnscrambleByte(ScrambleByte(0xFF)) == 0xFF);

}  // namespace exfile
