// Whole-file byte images: a little-endian writer that owns its bytes and a bounded reader over
// bytes the caller owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fileimage {

// Appends little-endian values to a growable byte vector. Nothing here fails; a format is
// composed in memory and saved or compressed in one piece through GetImage.
class CFileImageMaker {
 public:
  CFileImageMaker() = default;
  virtual ~CFileImageMaker() = default;

  // 1 for true, 0 for false.
  void WriteBool(bool value);
  // Four bytes, least significant first; both write the same bytes.
  void WriteInt(int32_t value);
  void WriteUInt(uint32_t value);
  // The float's IEEE-754 single-precision bits, written as WriteUInt writes them.
  void WriteFloat(float value);
  // The bytes of the text without a terminator.
  void WriteStringBytes(std::string_view text);
  // The bytes of the text followed by one NUL byte.
  void WriteString(std::string_view text);
  // count bytes from data; nothing when data is null or count is 0 or less.
  void WriteBytes(const void* data, int64_t count);

  const std::vector<uint8_t>& GetImage() const { return m_image; }

 private:
  std::vector<uint8_t> m_image;
};

// Reads values in order from [start, start + size). Every read either succeeds completely or
// answers false and leaves the output and the position untouched (ReadString alone leaves the
// position at the end when no NUL follows). Nothing outside the range is ever read.
class CFileImageAnalyser {
 public:
  // A null start is taken as an empty range whatever the size.
  CFileImageAnalyser(const void* start, size_t size);
  virtual ~CFileImageAnalyser() = default;

  // Counts below 0 are refused.
  bool Skip(int64_t count);
  bool ReadChar(char& out);
  // True only for the byte 1; any other byte reads as false (and the read succeeds).
  bool ReadBool(bool& out);
  bool ReadShort(int16_t& out);
  bool ReadInt(int32_t& out);
  bool ReadUInt(uint32_t& out);
  bool ReadFloat(float& out);
  // Consumes exactly count bytes; the text is cut at the first NUL among them.
  bool ReadFixedString(std::string& out, int64_t count);
  // The bytes up to the next NUL, which is consumed.
  bool ReadString(std::string& out);
  // Copies count bytes to the destination.
  bool ReadBytes(void* destination, int64_t count);

  const uint8_t* GetPosition() const { return m_position; }
  const uint8_t* GetEnd() const { return m_end; }
  // Bytes left between the position and the end.
  size_t GetRemaining() const { return size_t(m_end - m_position); }

 private:
  bool Has(int64_t count) const { return count >= 0 && count <= m_end - m_position; }

  const uint8_t* m_position;
  const uint8_t* m_end;
};

}  // namespace fileimage
