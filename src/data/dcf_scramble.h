// The byte-wise scrambling of the base-picture name in the header of DCF difference pictures: the
// reader unscrambles, the writer of DCF files (the test writer) scrambles. Each byte is
// transformed on its own, without a key; the two functions are each other's inverse.
#pragma once

#include <cstdint>

namespace dcffile {

// Exclusive-or with 0xA6, then rotate right by 2.
constexpr uint8_t UnscrambleNameByte(uint8_t b) {
  const uint8_t x = static_cast<uint8_t>(b ^ 0xA6);
  return static_cast<uint8_t>((x >> 2) | (x << 6));
}

// Rotate left by 2, then exclusive-or with 0xA6.
constexpr uint8_t ScrambleNameByte(uint8_t b) {
  return static_cast<uint8_t>(((b << 2) | (b >> 6)) ^ 0xA6);
}

static_assert(UnscrambleNameByte(ScrambleNameByte(0x00)) == 0x00 &&
              UnscrambleNameByte(ScrambleNameByte(0x62)) == 0x62 &&
              UnscrambleNameByte(ScrambleNameByte(0xFF)) == 0xFF);

}  // namespace dcffile
