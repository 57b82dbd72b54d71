// The CRC-32 of texture names: the reflected table of the polynomial 0x04C11DB7, the same
// checksum as zlib's crc32 and PNG's.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace murlengine {

class CCRC {
 public:
  // Builds the table: entry i is i put through eight shifts right, each followed by an
  // exclusive-or with 0xEDB88320 when the bit shifted out was 1.
  CCRC();
  virtual ~CCRC() = default;

  uint32_t GetEntry(int index) const { return m_table[size_t(index & 0xFF)]; }
  // Starts at 0xFFFFFFFF and ends with an exclusive-or with 0xFFFFFFFF; "" gives 0.
  uint32_t Calculate(const void* data, size_t size) const;
  uint32_t Calculate(std::string_view text) const { return Calculate(text.data(), text.size()); }

 private:
  std::array<uint32_t, 256> m_table{};
};

// The checksum over one table built once for the process; the same answers as building it anew
// for every checksum.
uint32_t NameCRC(std::string_view name);

}  // namespace murlengine
