// Splitting a source text into lines, and the token and cell walks the text windows draw by.
#include "tools/kit/text_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

using dpanalysis::CTextMemory;

std::vector<std::string> Split(const std::string& text, int* widest) {
  CTextMemory memory;
  memory.m_text.assign(text.begin(), text.end());
  EXPECT_TRUE(memory.SplitLines());
  EXPECT_EQ(std::string(memory.m_unsplit.begin(), memory.m_unsplit.end()), text);
  *widest = memory.m_widest;
  std::vector<std::string> lines;
  for (const char* line : memory.m_lines) lines.emplace_back(line);
  return lines;
}

TEST(ToolKitTextMemoryTest, SplitsAtLineFeedsAndEndsTheLastLineAtTheTextsEnd) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    int widest;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}, 1},
      {"ab\n\tx\n", {"ab", "\tx"}, 5},
      {"x\r\r\ny", {"x", "y"}, 1},
      {"\n\n", {"", ""}, 0},
      {"", {}, 0},
      // A double-byte character takes two cells; a stray lead byte before a line feed or at the
      // very end stands alone and never swallows the line's end.
      {"\xBA\xDA\t;\n\x81\nz\x81", {"\xBA\xDA\t;", "\x81", "z\x81"}, 5},
      // A four-byte character takes two cells, a half-width katakana (U+FF71 here) one.
      {"\x81\x30\x81\x30!", {"\x81\x30\x81\x30!"}, 3},
      {"\x84\x31\x97\x33!", {"\x84\x31\x97\x33!"}, 2},
  };
  for (const auto& c : cases) {
    int widest = -1;
    EXPECT_EQ(Split(c.text, &widest), c.lines) << c.text;
    EXPECT_EQ(widest, c.widest) << c.text;
  }
}

TEST(ToolKitTextMemoryTest, TokensAndColumns) {
  const struct {
    const char* text;
    size_t token;  // bytes of the first token
    int columns;
  } cases[] = {
      {"while(x)", 5, 8},
      {"_a1b", 2, 4},  // a digit ends a word
      {"12", 1, 2},
      {" \tx", 1, 5},
      {"ab\t\tc", 2, 9},
      {"abc\td", 3, 5},
      {"\xBA\xDA"
       "ab+",
       4, 5},
      {"\x81\x30\x81\x30x", 5, 3},  // U+0080: two cells
      {"\x81", 1, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(size_t(dpanalysis::NextToken(c.text) - c.text), c.token) << c.text;
    EXPECT_EQ(dpanalysis::CountColumns(c.text), c.columns) << c.text;
  }
}

// Every character of the half-width forms takes one cell, whatever block of the four-byte codes
// it falls in; its neighbours outside the forms take two, as ideographs do.
TEST(ToolKitTextMemoryTest, HalfWidthFormsTakeOneCell) {
  const struct {
    uint32_t first, last;
    int cells;
  } ranges[] = {
      {0xFF5F, 0xFF60, 2},  // full-width brackets before the forms
      {0xFF61, 0xFF9F, 1},  // half-width katakana and their marks
      {0xFFA0, 0xFFDC, 1},  // half-width hangul
      {0xFFE6, 0xFFE6, 2},  // the full-width won sign
      {0xFFE8, 0xFFEE, 1},  // half-width symbols
      {0x3400, 0x3401, 2},  // ideographs outside the two-byte set
  };
  for (const auto& range : ranges)
    for (uint32_t c = range.first; c <= range.last; ++c) {
      const char utf8[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                           char(0x80 | (c & 0x3F)), 0};
      const std::string sys = platform::FromUtf8(utf8);
      ASSERT_EQ(sys.size(), 4u) << std::hex << c;
      EXPECT_EQ(dpanalysis::CharCells(sys.data(), dpanalysis::CharBytes(sys.data())), range.cells)
          << std::hex << c;
    }
  const std::string mixed = platform::Sys("ﾌｧｲﾙ file 日本");
  EXPECT_EQ(dpanalysis::TextCells(mixed.data(), mixed.size()), 4 + 6 + 4);
  EXPECT_EQ(dpanalysis::CountColumns(mixed.c_str()), 14);
}

}  // namespace
