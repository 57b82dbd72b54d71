// The stand-alone log window's text: lines of bytes (system code page) without their line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lornevat {

class CLogLine {
 public:
  explicit CLogLine(std::string text = {}) : m_text(std::move(text)) {}
  const std::string& Text() const { return m_text; }
  std::string& Text() { return m_text; }

 private:
  std::string m_text;
};

/*
 * The list always holds at least one line; text is appended to the last one. A line feed ends
 * the last line and starts an empty one; every other byte (a carriage return too) is kept. A
 * two-byte character's bytes stay together, so its second byte never ends a line; a lead byte
 * that ends the appended text is one byte of its own and nothing past the text is read.
 */
class CLogList {
 public:
  CLogList();

  void AddText(std::string_view text);
  // One empty line; the widest line 0.
  void Clear();
  // Writes every line, the last one included, each followed by CR LF, as one whole-file save.
  bool Save(std::string_view path) const;

  int32_t LineCount() const { return int32_t(m_lines.size()); }
  const CLogLine& Line(int32_t i) const { return m_lines[size_t(i)]; }
  // The largest byte length of any line since the last clear.
  int32_t WidestLine() const { return m_widest; }

 private:
  void NoteWidth(const CLogLine& line);

  std::vector<CLogLine> m_lines;
  int32_t m_widest = 0;
};

}  // namespace lornevat
