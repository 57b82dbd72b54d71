// Reading EX text costs memory in proportion to the text: deep and long texts stay within ten
// times their size while read, a tree deeper than the bound is refused, and a read that runs
// out of memory fails with its message instead of ending the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/ex_reader.h"
#include "data/ex_text_analyser.h"
#include "data/heap_watch.h"
#include "platform/codepage.h"
#include "support/memory_limited_child.h"

namespace {

using namespace exfile;

// Lines "*"×k " pK" for k = 1 … lines: each line one level deeper than the one before.
std::string DeepText(int32_t lines) {
  std::string text = "t\n";
  for (int32_t k = 1; k <= lines; ++k)
    text += std::string(size_t(k), '*') + " p" + std::to_string(k) + "\n";
  return text;
}

/* A run of more '*' than a tree may be deep is refused where the first pass meets it: the rest
   of the text is not read, and no grammar message follows. */
TEST(ExTextMemory, DeepAndLongTextsStayWithinTenTimesTheirSize) {
  const int32_t bound = CEXTextAnalyser::kMaxTreeDepth;
  const std::string tooDeep = "ツリー定義の階層が深すぎます【上限：" + std::to_string(bound) + "】";
  const std::string star = "】【Name：*】【Type：TOKEN_ASTERISK】\n";
  struct Case {
    const char* what;
    std::string text;
    bool loads;
    std::string message;  // UTF-8; the whole error text
  } cases[] = {
      {"2 MB, one level deeper each line", DeepText(2000), false,
       tooDeep + "　【Line：" + std::to_string(bound + 2) + star},
      {"1 MB line of *", "t " + std::string(1000000, '*') + " p", false,
       tooDeep + "　【Line：1" + star},
      {"as deep as the bound", DeepText(bound), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDefineDataFactory set;
    CDebugOutputWrapper errors;
    CEXTextAnalyser analyser(errors);
    const omrtest::HeapWatch watch;
    const bool ok = analyser.AnalyzeText(c.text.data(), c.text.size(), set);
    const size_t peak = watch.PeakGrowth();
    EXPECT_EQ(ok, c.loads);
    EXPECT_EQ(platform::ToUtf8(errors.GetText()), c.message);
    EXPECT_LE(peak, 10 * c.text.size()) << peak;
  }
}

/* Ordinary define data: what reading costs beyond the definitions it leaves in the set stays
   within ten times the text (the set itself holds what the text defines). */
TEST(ExTextMemory, OrdinaryTextCostsLittleBeyondWhatItDefines) {
  std::string text;
  for (int32_t n = 0; text.size() < (size_t(2) << 20); ++n) {
    const std::string k = std::to_string(n);
    text += "#define D" + k + " = (" + k + " * 2)\n";
    text += "int_" + k + " = D" + k + "\nstr_" + k + " = \"text " + k + "\"\n";
    text += "arr_" + k + " = [1, 2.5, \"three\", (4 * " + k + ")]\n";
    text += "tbl_" + k + "(key int id, string name = \"n\")\n{\n 1, ;\n 2, \"b\";\n}\n";
    text += "tree_" + k + "\n* node\n** leaf = 1\n* other = 2.0\n";
  }
  CDefineDataFactory set;
  CDebugOutputWrapper errors;
  CEXTextAnalyser analyser(errors);
  const omrtest::HeapWatch watch;
  ASSERT_TRUE(analyser.AnalyzeText(text.data(), text.size(), set)) << errors.GetText();
  const size_t held = watch.LiveGrowth();
  EXPECT_EQ(set.Find("tree_7.node.leaf")->GetInt(), 1);
  EXPECT_EQ(set.Find("int_9")->GetInt(), 18);
  EXPECT_LE(watch.PeakGrowth() - held, 10 * text.size()) << watch.PeakGrowth() << " " << held;
}

// A refused text read from a file names the file, as a damaged one does.
TEST(ExTextMemory, TooDeepAFileIsRefusedNamingIt) {
  const std::string path = ::testing::TempDir() + "deep_tree.txt";
  const std::string text = DeepText(CEXTextAnalyser::kMaxTreeDepth + 1);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  CEXReader* reader = new CEXReader();
  EXPECT_FALSE(reader->LoadFile(path));
  const std::string shown = platform::ToUtf8(reader->Analyser().TakeErrorText());
  EXPECT_NE(shown.find("ツリー定義の階層が深すぎます"), std::string::npos) << shown;
  EXPECT_NE(shown.find("外部定義ファイル【" + path + "】の解析に失敗しました。"), std::string::npos)
      << shown;
  reader->Release();
  std::remove(path.c_str());
}

#if !defined(__SANITIZE_ADDRESS__)
/* A child process reads, under an address-space limit, a text whose definitions need far more
   than the limit leaves: the read fails with its message and the process goes on (exit 0 here);
   it must not end on an uncaught allocation failure. */
TEST(ExTextMemory, ReadUnderAMemoryLimitFailsWithItsMessage) {
  std::string text = "t\n";
  for (int32_t i = 0; text.size() < (size_t(8) << 20); ++i)
    text += "* n" + std::to_string(i) + " = 1\n";
  const std::string end = omrtest::RunWithLittleMemory(size_t(64) << 20, [&] {
    CEXReader* reader = new CEXReader();
    const bool ok = reader->LoadText(text.data(), text.size());
    const std::string shown = platform::ToUtf8(reader->Analyser().TakeErrorText());
    const bool said = shown.find("外部定義ファイル【バイナリ】を読み込むメモリが足りません。") !=
                      std::string::npos;
    return ok ? 1 : said ? 0 : 2;
  });
  EXPECT_EQ(end, "exit 0");  // 1: loaded after all; 2: failed without the message
}
#endif

}  // namespace
