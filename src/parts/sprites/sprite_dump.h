// The text-dump conventions every sprite kind shares: one line writer (prefix, line, CR LF) with
// the line forms for ints, floats, quoted strings and rectangles, and the one escaper of dumped
// strings. The dump is for people and is never parsed back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace partsengine {

/* Every backslash doubled, then every line feed written as backslash and "n". Double-byte
 * aware: the second byte of a two-byte character is never escaped, even when it is 0x5C. Quotes
 * and carriage returns stay as they are. */
std::string EscapeDumpString(std::string_view text);

class CDumpLineWriter {
 public:
  CDumpLineWriter(const std::string& prefix, std::string& out) : m_prefix(prefix), m_out(out) {}

  // prefix + line + "\r\n".
  void Line(std::string_view line);
  // key = %d
  void Int(const char* key, int32_t value);
  // key = %f
  void Float(const char* key, float value);
  // key = "escaped text"
  void String(const char* key, std::string_view value);
  // key = [x, y, width, height]
  void Rect(const char* key, int32_t x, int32_t y, int32_t width, int32_t height);

 private:
  const std::string& m_prefix;
  std::string& m_out;
};

}  // namespace partsengine
