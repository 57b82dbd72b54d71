// Loading a source and finding its comments.
#include "tools/debugger/source_info.h"

#include <algorithm>

#include "platform/memory.h"

namespace dpanalysis {

namespace {

// Loads a script source and tells whether a byte of it lies in a comment. Load copies the text,
// splits it into lines and only then scans it, because ScanComments takes a zero byte as the end
// of a line. IsInComment searches the areas found by halving, so they must stay in text order.
bool IsLead(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x81 && u <= 0xFE;
}

}  // namespace

std::vector<CCommentArea> ScanComments(const char* text, size_t size) {
  std::vector<CCommentArea> areas;
  size_t at = 0;
  while (at < size) {
    if (IsLead(text[at])) {
      // When the last byte is a lead byte this lands one past the size, which the loop's test
      // allows for.
      at += 2;
      continue;
    }
    if (text[at] != '/' || at + 1 >= size || (text[at + 1] != '/' && text[at + 1] != '*')) {
      ++at;
      continue;
    }
    const size_t begin = at;
    if (text[at + 1] == '/') {
      size_t end = at + 2;
      while (end < size && text[end] != '\0') ++end;
      if (end >= size) break;
      // For the bytes a, /, /, b, zero the area is [1, 5), the zero included.
      areas.emplace_back(begin, end + 1);
      at = end + 1;
      continue;
    }
    size_t end = at + 2;
    bool closed = false;
    while (end < size) {
      if (IsLead(text[end])) {
        end += 2;
      } else if (text[end] == '*' && end + 1 < size && text[end + 1] == '/') {
        closed = true;
        break;
      } else {
        ++end;
      }
    }
    if (!closed) break;
    areas.emplace_back(begin, end + 2);
    // Going on behind the area keeps the areas sorted and apart, which IsInComment relies on.
    at = end + 2;
  }
  return areas;
}

bool CSourceInfo::Load(const std::string& name, IMemory* text) {
  // Cleared first, so a failed load leaves no areas of an earlier text.
  m_comments.clear();
  m_memory.m_name = name;
  m_memory.m_text.clear();
  if (text) {
    const int size = text->GetSize();
    if (size < 1) return false;
    const char* bytes = static_cast<const char*>(text->GetPtr());
    m_memory.m_text.assign(bytes, bytes + size);
  }
  m_memory.SplitLines();
  m_comments = ScanComments(m_memory.m_text.data(), m_memory.m_text.size());
  return true;
}

bool CSourceInfo::IsInComment(size_t offset) const {
  // The first area ending after the offset is the only one that can hold it.
  auto it = std::upper_bound(m_comments.begin(), m_comments.end(), offset,
                             [](size_t value, const CCommentArea& a) { return value < a.m_end; });
  // With areas [1, 5) and [8, 12), offset 5 finds the second, which begins later, so the answer is
  // false.
  return it != m_comments.end() && it->m_begin <= offset;
}

}  // namespace dpanalysis
