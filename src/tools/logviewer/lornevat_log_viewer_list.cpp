// The stand-alone log window's lines.
#include "tools/logviewer/lornevat_log_viewer_list.h"

#include <algorithm>
#include <climits>

#include "platform/file_util.h"
#include "platform/text_util.h"

namespace lornevat {

// Splits appended bytes into lines and notes the largest byte length. One empty line exists from
// the start, and again after Clear, because AddText writes to back() without a test.
CLogList::CLogList() { m_lines.emplace_back(); }

void CLogList::NoteWidth(const CLogLine& line) {
  m_widest =
      int32_t(std::max<size_t>(size_t(m_widest), std::min<size_t>(line.Text().size(), INT32_MAX)));
}

void CLogList::AddText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // CharLength answers 1 for a lead byte that ends the text.
    const size_t n = std::max<size_t>(CharLength(text, i), 1);
    // Adding "a\nb" to an empty list leaves "a" and "b" with m_widest 1; adding "c" then makes the
    // last line "bc" and m_widest 2.
    if (n == 1 && text[i] == '\n') {
      NoteWidth(m_lines.back());
      m_lines.emplace_back();
    } else {
      m_lines.back().Text().append(text.substr(i, n));
    }
    i += n;
  }
  NoteWidth(m_lines.back());
}

void CLogList::Clear() {
  m_lines.clear();
  m_lines.emplace_back();
  m_widest = 0;
}

bool CLogList::Save(std::string_view path) const {
  std::string bytes;
  for (const CLogLine& line : m_lines) {
    bytes += line.Text();
    bytes += "\r\n";
  }
  return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace lornevat
