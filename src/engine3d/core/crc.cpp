// The CRC-32 table and checksum of texture names.
#include "engine3d/core/crc.h"

namespace murlengine {

// Each entry is its index after eight shift-and-xor steps, which lets Calculate take a whole byte
// per look-up.
CCRC::CCRC() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int step = 0; step < 8; ++step)
      value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    m_table[i] = value;
  }
}

// Inverted at start and end, so empty input gives 0.
uint32_t CCRC::Calculate(const void* data, size_t size) const {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ m_table[(crc ^ bytes[i]) & 0xFF];
  return crc ^ 0xFFFFFFFFu;
}

uint32_t NameCRC(std::string_view name) {
  // Built once, on the first call.
  static const CCRC s_table;
  return s_table.Calculate(name);
}

}  // namespace murlengine
