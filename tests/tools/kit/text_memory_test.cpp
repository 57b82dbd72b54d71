// Splitting a source text into lines, and the token and cell walks the text windows draw by.
#include "tools/kit/text_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      // A four-byte character takes the cells of its four bytes.
      {"\x81\x30\x81\x30!", {"\x81\x30\x81\x30!"}, 5},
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
      {"\x81\x30\x81\x30x", 5, 5},
      {"\x81", 1, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(size_t(dpanalysis::NextToken(c.text) - c.text), c.token) << c.text;
    EXPECT_EQ(dpanalysis::CountColumns(c.text), c.columns) << c.text;
  }
}

}  // namespace
