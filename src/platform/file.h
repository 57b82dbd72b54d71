// CFile: a file handle with a tracked position and the size found at opening.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace filesystem {

// Paths are game paths (system code page), resolved through platform::ResolvePath. Nothing here
// shows a message; failures answer false. Positions and sizes are 64-bit.
class CFile {
 public:
  enum class Terminator { kNone, kNul };

  CFile() = default;
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Closes an open file first (a failing close answers false and opens nothing). Opens an
  // existing regular file for reading; position 0, size := the file's size.
  bool OpenRead(std::string_view path);
  // Closes first as above; creates or truncates the file for writing; position 0, size -1.
  bool OpenWrite(std::string_view path);
  // True when nothing is open; a failing close answers false and keeps the handle.
  bool Close();

  // False when nothing is open, n < 0 or position + n passes the size; else reads exactly n
  // bytes and advances the position.
  bool Read(void* buffer, int64_t n);
  // Four bytes, little-endian.
  bool ReadInt(int32_t& out);
  // The bytes up to a NUL, which is consumed; false (text and position unchanged) when the size
  // ends first.
  bool ReadString(std::string& out);
  // Consumes exactly n bytes; the text is cut at their first NUL. False when they run out.
  bool ReadFixedString(std::string& out, int64_t n);
  // False when nothing is open or the offset is not within [0, size); else position := offset.
  bool Seek(int64_t offset);

  // False when nothing is open or not exactly n bytes were written; position += n.
  bool Write(const void* buffer, int64_t n);
  bool WriteInt(int32_t value);
  // The text's bytes, then one NUL when asked.
  bool WriteString(std::string_view text, Terminator terminator);

  bool IsOpen() const { return m_fd >= 0; }
  int64_t GetPosition() const { return m_position; }
  // The size found at opening; -1 for a file opened for writing. Writing does not change it.
  int64_t GetSize() const { return m_size; }

 private:
  int m_fd = -1;
  int64_t m_position = 0;
  int64_t m_size = 0;
};

}  // namespace filesystem
