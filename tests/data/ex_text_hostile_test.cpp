// EX text a hostile file would write: #define values copied past the expansion budget (as
// tokens and inside an expression) are refused naming the file and the define before the copies
// take memory; control bytes in names are refused; a token's bytes are shown so that a lone
// lead byte cannot swallow the message after it; a text past the depth bound is refused as it is
// read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/ex_reader.h"
#include "data/ex_test_util.h"
#include "data/ex_text_analyser.h"
#include "data/heap_watch.h"
#include "platform/codepage.h"
#include "support/message_capture.h"

namespace {

using namespace exfile;
using omrtest::At;

// "name = [v, v, …]" with `uses` uses of v.
std::string ArrayOfUses(const std::string& name, const std::string& v, size_t uses) {
  std::string text = name + " = [";
  for (size_t i = 0; i < uses; ++i) text += (i ? ", " : "") + v;
  return text + "]\n";
}

// A table of `rows` rows, each using v once among its other cells.
std::string TableOfUses(const std::string& v, size_t rows) {
  std::string text = "tb(key int id, int area, string label)\n{\n";
  for (size_t i = 0; i < rows; ++i)
    text += "  " + std::to_string(i) + ", " + v + ", \"row " + std::to_string(i) + "\";\n";
  return text + "}\n";
}

// "(x+x+…+x)" with `uses` terms.
std::string SumOf(const std::string& x, size_t uses) {
  std::string text = "(";
  for (size_t i = 0; i < uses; ++i) text += (i ? "+" : "") + x;
  return text + ")";
}

/* Each case reads its text through a reader, as a game does, and watches the heap: a refused
   text is told with the define's name and its line, and what the read took stays within a few
   times the budget (the copies made before the refusal and what they were stored as), where
   without a budget these texts take gigabytes. Ordinary texts that use their defines densely
   load. */
TEST(ExTextHostile, DefinesCopiedPastTheBudgetAreRefusedNamingTheDefine) {
  const std::string longText(100000, 'x');
  const std::string refusedAt =
      "外部定義テキスト【バイナリ】2行目：#define【X】の展開がテキストの大きさの上限（" +
      std::to_string(CTokenList::kExpansionPerTextByte) +
      "倍）を超えたため、読み込みを中止しました";
  struct Case {
    const char* what;
    std::string text;
    bool loads;
  } cases[] = {
      {"a 100,000-byte string used 100,000 times",
       "#define X = \"" + longText + "\"\n" + ArrayOfUses("a", "X", 100000), false},
      {"a 40 KB expression used 20,000 times in one expression",
       "#define X = " + SumOf("1", 20000) + "\nv = " + SumOf("X", 20000) + "\n", false},
      {"a number used 200,000 times", "#define X = 12345\n" + ArrayOfUses("a", "X", 200000), true},
      {"a short expression used in each of 20,000 table rows",
       "#define X = (640 * 480)\n" + TableOfUses("X", 20000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const omrtest::HeapWatch watch;
    CEXReader* reader = new CEXReader();
    const bool ok = reader->LoadText(c.text.data(), c.text.size());
    const size_t peak = watch.PeakGrowth();
    const std::string shown = platform::ToUtf8(reader->Analyser().TakeErrorText());
    reader->Release();
    EXPECT_EQ(ok, c.loads) << shown.substr(0, 300);
    const uint64_t budget =
        c.text.size() * CTokenList::kExpansionPerTextByte + CTokenList::kExpansionAllowance;
    EXPECT_LE(peak, 4 * budget) << peak;
    if (c.loads) continue;
    // The refusal, then the reader's line; nothing the grammar makes of the early end.
    EXPECT_EQ(shown, refusedAt + "\n外部定義ファイル【バイナリ】の解析に失敗しました。\n");
  }
}

// A file's refusal names the file, and so does a text whose reader is given a name.
TEST(ExTextHostile, TheRefusalNamesTheFile) {
  const std::string text =
      "#define X = \"" + std::string(100000, 'x') + "\"\n" + ArrayOfUses("a", "X", 2000);
  const std::string path = ::testing::TempDir() + "define_budget.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  CEXReader* reader = new CEXReader();
  EXPECT_FALSE(reader->LoadFile(path));
  std::string shown = platform::ToUtf8(reader->Analyser().TakeErrorText());
  EXPECT_EQ(shown.rfind("外部定義テキスト【" + path + "】2行目：#define【X】", 0), 0u) << shown;
  EXPECT_FALSE(reader->LoadText(text.data(), text.size(), "act.pact"));
  shown = platform::ToUtf8(reader->Analyser().TakeErrorText());
  EXPECT_EQ(shown.rfind("外部定義テキスト【act.pact】2行目：#define【X】", 0), 0u) << shown;
  EXPECT_NE(shown.find("外部定義ファイル【act.pact】の解析に失敗しました。"), std::string::npos);
  reader->Release();
  std::remove(path.c_str());

  // Through the creation function a game uses, the refusal is shown in one box.
  omrtest::MessageCapture boxes;
  EXPECT_EQ(CreateEXReaderFromMemory(text.data(), text.size(), "act.pact"), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.LastText().find("#define【X】"), std::string::npos) << boxes.LastText();
}

TEST(ExTextHostile, ControlBytesInNamesAreRefused) {
  const std::string refused = "定義名に制御文字を含めないでください";
  struct Case {
    const char* what;
    std::string text;
    std::string errors;  // the first line
  } cases[] = {
      {"NUL in a definition name", std::string("a\0b = 1\n", 8),
       refused + At(1, "a\\x00b", "TOKEN_DATANAME")},
      {"a tab in a quoted definition name", "\"a\tb\" = 1\n",
       refused + At(1, "a\\x09b", "TOKEN_STRING")},
      {"a line feed escaped in a tree node name", "t\n* \"x\\ny\"\n",
       refused + At(2, "x\\x0Ay", "TOKEN_STRING")},
      {"DEL in a column name", "tb(int c\x7F)\n{\n 1;\n}\n",
       refused + At(1, "c\\x7F", "TOKEN_DATANAME")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDefineDataFactory set;
    const omrtest::ExResult r = omrtest::AnalyzeExText(c.text, set);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.substr(0, r.errors.find('\n')), c.errors) << r.errors;
  }
  // Bytes of two-byte characters are no control bytes.
  CDefineDataFactory set;
  const omrtest::ExResult r = omrtest::AnalyzeExText("名前 = 1\n", set);
  EXPECT_TRUE(r.ok) << r.errors;
}

/* A token's bytes are shown as characters where they are whole, and as "\xNN" where a byte
   starts no character: a lead byte at the end of a token would otherwise pair with the first
   byte of "】" after it. */
TEST(ExTextHostile, ATokensBytesCannotPairWithTheMessage) {
  const struct {
    std::string bytes;
    std::string shown;  // in the system code page
  } cases[] = {
      {"ab", "ab"},
      {platform::Sys("名前"), platform::Sys("名前")},
      {"a\x81", "a\\x81"},           // a lone lead byte at the end
      {"a\x81\x0A", "a\\x81\\x0A"},  // a lead byte before a byte no character has second
      {"\x81\x30\x81\x30", "\x81\x30\x81\x30"},  // a four-byte character
      {"\x80\xFF", "\\x80\\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.bytes), c.shown) << c.bytes;

  CDefineDataFactory set;
  CDebugOutputWrapper errors;
  CEXTextAnalyser analyser(errors);
  const std::string text = "x = \x81";  // the value is a word of one lone lead byte
  EXPECT_FALSE(analyser.AnalyzeText(text.data(), text.size(), set));
  const std::string shown = platform::ToUtf8(errors.GetText());
  EXPECT_EQ(shown.substr(0, shown.find('\n')),
            "定義の右辺が不正です" + At(1, "\\x81", "TOKEN_DATANAME"));
}

// The text after a refused depth is not read: its dotted word, which the first pass would tell
// of on the debug output, is never met.
TEST(ExTextHostile, ATextPastTheDepthBoundIsRefusedAsItIsRead) {
  std::string text = "t\n";
  for (int32_t k = 1; k <= CTokenList::kMaxTreeDepth + 1; ++k)
    text += std::string(size_t(k), '*') + " p" + std::to_string(k) + "\n";
  text += "rest.of.the.text = 1\n";
  omrtest::DebugCapture debug;
  CDefineDataFactory set;
  CDebugOutputWrapper errors;
  CEXTextAnalyser analyser(errors);
  EXPECT_FALSE(analyser.AnalyzeText(text.data(), text.size(), set));
  EXPECT_NE(platform::ToUtf8(errors.GetText()).find("ツリー定義の階層が深すぎます"),
            std::string::npos);
  EXPECT_FALSE(debug.Contains("rest.of.the.text")) << debug.Text();
  // The same tail after a text within the bound is met, and told.
  const std::string within = "t\n* p\n" + std::string("rest.of.the.text = 1\n");
  CDefineDataFactory other;
  EXPECT_TRUE(analyser.AnalyzeText(within.data(), within.size(), other));
  EXPECT_TRUE(debug.Contains("rest.of.the.text")) << debug.Text();
}

}  // namespace
