// A source text held in memory and split in place into zero-terminated lines, and the byte
// walkers its layout and the text windows share: tokens for colouring and cell counts.
//
// A byte from 0x81 to 0xFE starts a multi-byte character: two bytes, or four (lead, digit, lead,
// digit). A lead byte with no trail after it (the end, a zero, a line break or another control or
// blank byte) stands alone, so no walk reads past a line's zero or swallows its line feed.
//
// The panes lay text out in cells of half the font's height, as the fixed-pitch faces draw it: a
// single byte takes one cell, a half-width form (katakana and the other U+FF61-U+FFDC and
// U+FFE8-U+FFEE characters, four bytes each) one cell too, any other multi-byte character two.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dpanalysis {

// The bytes of the character at p: 1, 2 or 4.
size_t CharBytes(const char* p);
// The cells of the character of `bytes` bytes at p (CharBytes, or fewer where a count cuts it).
int CharCells(const char* p, size_t bytes);
// The cells of the first `bytes` bytes of a text: what drawing and layout both measure by.
int TextCells(const char* text, size_t bytes);
// The end of the token starting at p: a word (ASCII letters, '_' and multi-byte characters)
// runs to its end; any other byte is a token of its own.
const char* NextToken(const char* p);
// Cells up to the terminating zero: tabs go to the next multiple of 4.
int CountColumns(const char* text);

class CTextMemory {
 public:
  // Keeps an unsplit copy, then cuts the text into lines: CR and LF become zeros and LF ends a
  // line; a last line without LF ends at the text's end, where a closing zero is added.
  bool SplitLines();

  std::vector<const char*> m_lines;  // into m_text
  int m_widest = 0;                  // in single-byte cells
  std::string m_name;                // the source file's name
  std::vector<char> m_text;
  std::vector<char> m_unsplit;
};

}  // namespace dpanalysis
