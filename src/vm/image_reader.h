// A bounded reader over an image in memory: little-endian int32, NUL-terminated texts and
// counts checked against the bytes left. A read that would pass the end fails.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace halm3vm {

class CImageReader {
 public:
  CImageReader(const uint8_t* bytes, int64_t size) : m_bytes(bytes), m_size(size > 0 ? size : 0) {}

  int64_t Position() const { return m_position; }
  int64_t Remaining() const { return m_size - m_position; }
  int64_t Size() const { return m_size; }
  // Moves to an offset inside the image; an offset outside it leaves the position.
  void SeekWithin(int32_t offset) {
    if (offset >= 0 && offset <= m_size) m_position = offset;
  }
  bool ReadInt(int32_t& out) {
    if (Remaining() < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(m_bytes[m_position + i]) << (8 * i);
    m_position += 4;
    out = int32_t(bits);
    return true;
  }
  bool ReadText(std::string& out) {
    if (Remaining() <= 0) return false;
    const void* end = std::memchr(m_bytes + m_position, 0, size_t(Remaining()));
    if (!end) return false;
    const int64_t length = static_cast<const uint8_t*>(end) - (m_bytes + m_position);
    out.assign(reinterpret_cast<const char*>(m_bytes + m_position), size_t(length));
    m_position += length + 1;
    return true;
  }
  bool ReadBytes(void* out, int64_t count) {
    if (count < 0 || count > Remaining()) return false;
    if (count) std::memcpy(out, m_bytes + m_position, size_t(count));
    m_position += count;
    return true;
  }
  // A count of records of at least minBytes each: not negative, and fitting what remains.
  bool ReadCount(int32_t& out, int64_t minBytes) {
    return ReadInt(out) && out >= 0 && out <= Remaining() / minBytes;
  }
  bool ReadInts(std::vector<int32_t>& out, int32_t count) {
    if (count < 0 || count > Remaining() / 4) return false;
    out.resize(size_t(count));
    for (int32_t& value : out)
      if (!ReadInt(value)) return false;
    return true;
  }

 private:
  const uint8_t* m_bytes;
  int64_t m_size;
  int64_t m_position = 0;
};

// The writing side: appends to a byte vector.
inline void PutInt(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t bits = uint32_t(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(bits >> shift));
}
inline void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace halm3vm
