// Little-endian writer and bounded reader of whole-file byte images.
#include "platform/file_image.h"

#include <cstring>

namespace fileimage {

/* ===== CFileImageMaker ===== */

void CFileImageMaker::WriteBool(bool value) { m_image.push_back(value ? 1 : 0); }

// The conversion keeps the two's complement bits: -1 is written as FF FF FF FF.
void CFileImageMaker::WriteInt(int32_t value) { WriteUInt(static_cast<uint32_t>(value)); }

// Shifting instead of copying memory makes the order independent of the host's: 0x12345678 is
// appended as 78 56 34 12.
void CFileImageMaker::WriteUInt(uint32_t value) {
  for (int i = 0; i < 4; ++i) m_image.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void CFileImageMaker::WriteFloat(float value) {
  uint32_t bits;
  // Copies the bits rather than converting the value: 1.0f is 0x3F800000 and is stored as 00 00 80
  // 3F.
  std::memcpy(&bits, &value, sizeof bits);
  WriteUInt(bits);
}

void CFileImageMaker::WriteStringBytes(std::string_view text) {
  m_image.insert(m_image.end(), text.begin(), text.end());
}

// A NUL inside the text is written too, and CFileImageAnalyser::ReadString would then end the text
// there.
void CFileImageMaker::WriteString(std::string_view text) {
  WriteStringBytes(text);
  m_image.push_back(0);
}

// The data must not point into this object's own image, since the insert may move the bytes while
// it reads them.
void CFileImageMaker::WriteBytes(const void* data, int64_t count) {
  if (!data || count <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_image.insert(m_image.end(), bytes, bytes + count);
}

/* ===== CFileImageAnalyser ===== */

CFileImageAnalyser::CFileImageAnalyser(const void* start, size_t size)
    : m_position(static_cast<const uint8_t*>(start)),
      m_end(start ? static_cast<const uint8_t*>(start) + size : nullptr) {}

// Has compares the count with the bytes left, so no pointer past the end is ever formed.
bool CFileImageAnalyser::Skip(int64_t count) {
  if (!Has(count)) return false;
  m_position += count;
  return true;
}

bool CFileImageAnalyser::ReadChar(char& out) {
  if (!Has(1)) return false;
  out = static_cast<char>(*m_position++);
  return true;
}

bool CFileImageAnalyser::ReadBool(bool& out) {
  if (!Has(1)) return false;
  out = *m_position++ == 1;
  return true;
}

bool CFileImageAnalyser::ReadShort(int16_t& out) {
  if (!Has(2)) return false;
  // Bytes are widened to int before the shift, and the cast then restores the sign: FF FE gives
  // 0xFEFF, which is -257.
  out = static_cast<int16_t>(m_position[0] | (m_position[1] << 8));
  m_position += 2;
  return true;
}

bool CFileImageAnalyser::ReadUInt(uint32_t& out) {
  if (!Has(4)) return false;
  // Each byte is made unsigned first; as a plain int, a top byte of 0x80 or more would be shifted
  // into the sign bit.
  out = uint32_t(m_position[0]) | uint32_t(m_position[1]) << 8 | uint32_t(m_position[2]) << 16 |
        uint32_t(m_position[3]) << 24;
  m_position += 4;
  return true;
}

bool CFileImageAnalyser::ReadInt(int32_t& out) {
  // Read into a local, so a failed read leaves the output as it was.
  uint32_t bits;
  if (!ReadUInt(bits)) return false;
  out = static_cast<int32_t>(bits);
  return true;
}

bool CFileImageAnalyser::ReadFloat(float& out) {
  uint32_t bits;
  if (!ReadUInt(bits)) return false;
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

bool CFileImageAnalyser::ReadFixedString(std::string& out, int64_t count) {
  if (!Has(count)) return false;
  const auto* field = reinterpret_cast<const char*>(m_position);
  const void* nul = count ? std::memchr(field, 0, size_t(count)) : nullptr;
  // In an 8-byte field holding "ab", a NUL and filler, the length is 2 but the position still
  // moves by 8. Without a NUL the text takes the whole field.
  size_t length = nul ? size_t(static_cast<const char*>(nul) - field) : size_t(count);
  out.assign(field, length);
  m_position += count;
  return true;
}

bool CFileImageAnalyser::ReadString(std::string& out) {
  // At the end there is not even an empty string to read; a lone NUL, by contrast, reads as an
  // empty text and succeeds.
  if (m_position == m_end) return false;
  const uint8_t* start = m_position;
  while (m_position < m_end && *m_position != 0) ++m_position;
  if (m_position == m_end) return false;  // no terminator: the position stays at the end
  out.assign(reinterpret_cast<const char*>(start), size_t(m_position - start));
  ++m_position;
  return true;
}

bool CFileImageAnalyser::ReadBytes(void* destination, int64_t count) {
  if (!Has(count)) return false;
  // Answered before the destination is looked at, so a count of 0 succeeds even with a null
  // destination.
  if (count == 0) return true;
  if (!destination) return false;
  std::memcpy(destination, m_position, size_t(count));
  m_position += count;
  return true;
}

}  // namespace fileimage
