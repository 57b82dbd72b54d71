// The slow paths of the bit reader: the end of the data and the aligned integer.
#include "movie/bit_reader.h"

namespace movie {

uint32_t CBitReader::WindowNearEnd() const {
  const uint64_t byte = m_bit >> 3;
  uint64_t v = 0;
  for (uint64_t i = 0; i < 8; ++i) {
    const uint64_t at = byte + i;
    v = (v << 8) | (at < m_size ? m_data[at] : 0u);
  }
  return uint32_t((v << (m_bit & 7)) >> 32);
}

uint32_t CBitReader::ReadAlignedUInt32() {
  m_bit = (m_bit + 7) & ~uint64_t(7);
  const uint64_t byte = m_bit >> 3;
  uint32_t v = 0;
  for (uint64_t i = 0; i < 4; ++i) {
    const uint64_t at = byte + i;
    if (at < m_size) v |= uint32_t(m_data[at]) << (8 * i);
  }
  // Past the end the position stays where the data ends: nothing is left to read anyway.
  const uint64_t end = byte + 4 < m_size ? byte + 4 : (byte > m_size ? byte : m_size);
  m_bit = end * 8;
  return v;
}

}  // namespace movie
