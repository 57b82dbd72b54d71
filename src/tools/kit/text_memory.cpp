// Splitting a text into lines, and its tokens and cell counts.
#include "tools/kit/text_memory.h"

#include <algorithm>

namespace dpanalysis {

namespace {

// The cast matters: where char is signed, these bytes are negative and the range test would fail.
bool IsLead(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x81 && u <= 0xFE;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits are left out, so "x1" splits into the tokens "x" and "1".
bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || IsLead(c);
}

}  // namespace

// Each byte is read only after the one before it has passed its test, and a zero fails them all,
// so a zero-terminated text is never overrun.
size_t CharBytes(const char* p) {
  if (!IsLead(p[0]) || static_cast<unsigned char>(p[1]) < 0x30) return 1;
  if (IsDigit(p[1]) && IsLead(p[2]) && IsDigit(p[3])) return 4;
  return 2;
}

int CharCells(const char* p, size_t bytes) {
  if (bytes != 4) return int(bytes);
  // The four-byte codes of the BMP run in code-point order in two blocks of the half-width forms.
  const auto u = [p](int i) { return int(static_cast<unsigned char>(p[i])); };
  // Leads count 126 values and digits 10, as in a mixed-radix number: 84 31 95 37 (hex) gives
  // ((3*10+1)*126+20)*10+7 = 39267, the first half-width form.
  const int linear =
      (((u(0) - 0x81) * 10 + (u(1) - 0x30)) * 126 + (u(2) - 0x81)) * 10 + u(3) - 0x30;
  constexpr int kHalfWidthFirst = 39267;   // U+FF61
  constexpr int kHalfWidthLast = 39390;    // U+FFDC
  constexpr int kHalfSymbolFirst = 39396;  // U+FFE8
  constexpr int kHalfSymbolLast = 39402;   // U+FFEE
  const bool half = (linear >= kHalfWidthFirst && linear <= kHalfWidthLast) ||
                    (linear >= kHalfSymbolFirst && linear <= kHalfSymbolLast);
  return half ? 1 : 2;
}

int TextCells(const char* text, size_t bytes) {
  int cells = 0;
  for (size_t at = 0; at < bytes;) {
    // A count that ends inside a character cuts it, and the cut bytes take a cell each.
    const size_t n = std::min(CharBytes(text + at), bytes - at);
    cells += CharCells(text + at, n);
    at += n;
  }
  return cells;
}

const char* NextToken(const char* p) {
  if (*p == '\0') return p;
  if (!IsWordByte(*p)) return p + 1;
  while (IsWordByte(*p)) p += CharBytes(p);
  return p;
}

int CountColumns(const char* text) {
  int cells = 0;
  while (*text != '\0') {
    if (*text == '\t') {
      // From 5 cells a tab goes to 8, and from 4 also to 8, matching the spaces DrawColoredText
      // draws.
      cells = (cells / 4 + 1) * 4;
      ++text;
      continue;
    }
    const size_t bytes = CharBytes(text);
    cells += CharCells(text, bytes);
    text += bytes;
  }
  return cells;
}

// The lines point into m_text, so changing its size afterwards may leave them dangling. A second
// run would store the already cut text as the unsplit copy.
bool CTextMemory::SplitLines() {
  m_unsplit = m_text;
  const size_t size = m_text.size();
  // The size is taken before this and the data pointer after it, since adding the zero may move
  // the buffer.
  m_text.push_back('\0');  // the last line's end when the text has no final LF
  m_lines.clear();
  m_widest = 0;
  char* text = m_text.data();
  size_t at = 0;
  while (at < size) {
    const size_t start = at;
    while (at < size) {
      const char c = text[at];
      if (c == '\r' || c == '\n') {
        text[at++] = '\0';
        if (c == '\n') break;
        continue;
      }
      at += CharBytes(text + at);
    }
    m_lines.push_back(text + start);
    const int cells = CountColumns(text + start);
    if (cells > m_widest) m_widest = cells;
  }
  return true;
}

}  // namespace dpanalysis
