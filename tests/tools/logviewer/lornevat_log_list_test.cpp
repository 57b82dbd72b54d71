// The stand-alone log window's lines and the text file they save.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_home.h"
#include "tools/logviewer/lornevat_log_viewer_list.h"

namespace {

using lornevat::CLogList;

// These tests append scripted texts to a CLogList and compare the resulting lines, the width of
// the widest line and the exact bytes of the saved file. Each table row starts with a fresh list,
// but the rows share one temporary file, so every save has to replace the one before it. Files are
// read back in binary so that no line-end translation hides a carriage return.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const CLogList& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.LineCount(); ++i) lines.push_back(list.Line(i).Text());
  return lines;
}

struct ListCase {
  const char* name;
  std::vector<std::string> appends;
  bool clearAfter;
  std::vector<std::string> lines;
  std::string saved;
  // Counted in bytes, not characters: the row holding a two-byte character and a bar expects 3,
  // and a kept carriage return counts too.
  int32_t widest;
};

TEST(LornevatLogListTest, AppendsSplitAtLineFeedsAndSaveEndsEveryLineWithCrLf) {
  const ListCase cases[] = {
      {"pieces join on the last line", {"a", "b\n", "c"}, false, {"ab", "c"}, "ab\r\nc\r\n", 2},
      {"clear leaves one empty line", {"abc\nde"}, true, {""}, "\r\n", 0},
      {"a final line feed leaves an empty line", {"x\n"}, false, {"x", ""}, "x\r\n\r\n", 1},
      {"carriage returns are kept", {"a\r\nb"}, false, {"a\r", "b"}, "a\r\r\nb\r\n", 2},
      {"the widest line outlives shorter ones",
       {"abcd\n", "e"},
       false,
       {"abcd", "e"},
       "abcd\r\ne\r\n",
       4},
      // A lead byte ending an append is one byte: the next append's line feed still ends the line.
      {"a lone lead byte at the end stays one byte",
       {"a\x81", "\nc"},
       false,
       {"a\x81", "c"},
       "a\x81\r\nc\r\n",
       2},
      // Inside one text the second byte of a character never counts as a line feed.
      {"a two-byte character keeps its second byte",
       {"\x81\n|"},
       false,
       {"\x81\n|"},
       "\x81\n|\r\n",
       3},
  };
  omrtest::TempDir dir;
  for (const ListCase& c : cases) {
    CLogList list;
    for (const std::string& text : c.appends) list.AddText(text);
    // Clear also resets the width: that row expects 0, and its single empty line still saves as
    // one CR LF.
    if (c.clearAfter) list.Clear();
    EXPECT_EQ(Lines(list), c.lines) << c.name;
    EXPECT_EQ(list.WidestLine(), c.widest) << c.name;
    const std::filesystem::path file = dir.Path() / "log.txt";
    ASSERT_TRUE(list.Save(file.string())) << c.name;
    EXPECT_EQ(ReadAll(file), c.saved) << c.name;
  }
}

// The list does not create the parent folder, and a failed save leaves its lines as they were.
TEST(LornevatLogListTest, SavingIntoAMissingFolderFailsAndMakesNothing) {
  omrtest::TempDir dir;
  CLogList list;
  list.AddText("kept");
  EXPECT_FALSE(list.Save((dir.Path() / "missing" / "log.txt").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
  EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
}

}  // namespace
