// CBitReader: the bits of one picture chunk, most significant bit of each byte first. Bits past
// the end of the chunk read as 0, so no read ever fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace movie {

class CBitReader {
 public:
  CBitReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

  // Aligns to the next byte, then reads 4 bytes little-endian (fewer when the data ends; the
  // missing ones read as 0) and moves past them.
  uint32_t ReadAlignedUInt32();
  // The 32 bits from the position on: bit 31 is the bit at the position.
  uint32_t Window() const {
    const uint64_t byte = m_bit >> 3;
    if (byte + 8 <= m_size) {
      const uint8_t* p = m_data + byte;
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
      return uint32_t((v << (m_bit & 7)) >> 32);
    }
    return WindowNearEnd();
  }
  // The next n bits (1-24) as a number, without moving.
  uint32_t Peek(int n) const { return Window() >> (32 - n); }
  void Advance(int n) { m_bit += uint64_t(n); }
  // The next n bits (0-24), moving past them.
  uint32_t Read(int n) {
    if (n == 0) return 0;
    const uint32_t v = Peek(n);
    Advance(n);
    return v;
  }
  uint64_t BitPosition() const { return m_bit; }

 private:
  uint32_t WindowNearEnd() const;

  const uint8_t* m_data;
  uint64_t m_size;
  uint64_t m_bit = 0;
};

}  // namespace movie
