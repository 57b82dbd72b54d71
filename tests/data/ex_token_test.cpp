// Tests of EX text tokens: words, numerals, strings and comments, the dotted word that ends the
// text, #include splicing and #define expansion.
#include "data/ex_token.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/ex_define_data.h"
#include "data/ex_test_util.h"
#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using namespace exfile;
using namespace omrtest;

// "text:TYPE" for each token, joined by spaces.
std::string Tokens(std::string_view text) {
  CDebugOutputWrapper errors;
  CTokenList list(errors);
  list.SetText(text.data(), text.size());
  std::string out;
  for (const CToken& t : list.Tokens()) {
    if (!out.empty()) out += ' ';
    out += t.m_text + ":" + std::to_string(t.m_type);
  }
  return out;
}

TEST(ExTokens, WordsNumeralsAndPunctuation) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"1.5f", "1.5:16"},
      {"1.5fx", "1.5:16 fx:18"},
      {"12abc", "12:16 abc:18"},
      {"12f", "12:16 f:18"},
      {"1.5f;", "1.5:16 ;:3"},
      {"-6db", "-:15 6:16 db:18"},
      {"int key #EX #EOF name", "int:1 key:1 #EX:2 #EOF:2 name:18"},
      {"( ) , ; [ ] { } < > + - * / % & ~ @ ^ = |",
       "(:5 ):6 ,:4 ;:3 [:9 ]:10 {:7 }:8 <:19 >:20 +:14 -:15 *:12 /:13 %:24 &:25 ~:28 @:29 "
       "^:27 =:11 |:26"},
      {"a'b", "a:18 b:18"},  // the apostrophe delimits and forms no token
      {"\"s\\n\\\\\\\"q\"", "s\n\\\\\"q:17"},
      {"\"open\nnext", "open:17 next:18"},  // a literal ends at the line end
      {"a.b x = 1", ""},                    // a dotted word ends tokenizing
      {"x = 1 a.b y = 2", "x:18 =:11 1:16"},
      {"1.2.3", "1.2:16"},
      {".comment\n .x", ""},  // indented: not a comment but a dotted word
      {"x// c\ny ## c\nz", "x:18 y:18 z:18"},
      {"a /* 1 /* 2 */ still */ b", "a:18 b:18"},
      {"a /* open", "a:18"},
      {"a\x81\x40"
       "b",
       "a:18 b:18"},  // full-width space separates
      {"\x82\x2E"
       "x",
       "\x82\x2E"
       "x:18"},  // a two-byte character's second byte is no dot
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ExTokens, LinesAndDescriptions) {
  CDebugOutputWrapper errors;
  CTokenList list(errors);
  std::string text = "a\r\n\n  abc /* x\n */ b";
  list.SetText(text.data(), text.size());
  std::vector<int32_t> lines;
  for (const CToken& t : list.Tokens()) lines.push_back(t.m_line);
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 3, 4}));
  const CToken& abc = *std::next(list.Tokens().begin());
  EXPECT_EQ(platform::ToUtf8(abc.Describe()), "【Line：3】【Name：abc】【Type：TOKEN_DATANAME】");
  ReportAtToken(errors, platform::Sys("メッセージ"), &abc);
  EXPECT_EQ(platform::ToUtf8(errors.GetText()),
            "メッセージ" + At(3, "abc", "TOKEN_DATANAME") + "\n");
  EXPECT_STREQ(TokenTypeName(30), "COMMENT");
  EXPECT_STREQ(TokenTypeName(31), "");
}

TEST(ExTokens, DottedWordEndsTheTextButSaysWhereInTheDebugOutput) {
  DebugCapture debug;
  CDefineDataFactory set;
  ExResult r = AnalyzeExText("x = 1\ny = 2 a.b\nz = 3", set);
  EXPECT_TRUE(r.ok) << r.errors;
  EXPECT_NE(set.Find("y"), nullptr);
  EXPECT_EQ(set.Find("z"), nullptr);
  EXPECT_TRUE(debug.Contains("2行目")) << debug.Text();
  EXPECT_TRUE(debug.Contains("a.b")) << debug.Text();
}

TEST(ExTokens, DefinesApplyEverywhereAndTheFirstWins) {
  CDefineDataFactory set;
  ExResult r = AnalyzeExText(
      "before = N\n#define N = (2 * 3)\n#define N = 9\n#define S = \"str\"\n"
      "#define M = -int 3.5\nafter = N\ns = S\nm = M\n",
      set);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("before")->GetInt(), 6);
  EXPECT_EQ(set.Find("after")->GetInt(), 6);
  EXPECT_EQ(set.Find("s")->GetString(), "str");
  EXPECT_EQ(set.Find("m")->GetInt(), -3);
}

TEST(ExTokens, BrokenDefinesAreReportedAtTheDirective) {
  CDefineDataFactory set;
  ExResult r = AnalyzeExText("#define 5 = 1\nx = 1\n#define Y = (1\n", set);
  EXPECT_FALSE(r.ok);
  const std::string message =
      "#defineの記述が不正です 必ず 【#define 名字 = 式】の形にしてください";
  EXPECT_EQ(r.errors, message + At(1, "#define", "TOKEN_SYSTEM") + "\n" + message +
                          At(3, "#define", "TOKEN_SYSTEM") + "\n");
}

class ExIncludes : public ::testing::Test {
 protected:
  // The game path (backslashes) of a file in the scratch folder.
  std::string Path(const std::string& name) {
    return platform::HostToGamePath((dir.Path() / name).string());
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.Path() / name, std::ios::binary) << text;
  }
  ExResult Analyze(const std::string& name, CDefineDataFactory& set) {
    CDebugOutputWrapper errors;
    CEXTextAnalyser analyser(errors);
    ExResult r;
    r.ok = analyser.AnalyzeFile(Path(name), set);
    r.errors = platform::ToUtf8(errors.GetText());
    return r;
  }
  TempDir dir;
};

TEST_F(ExIncludes, SplicesIncludedTokensInPlace) {
  Write("main.txt", "a = 1\n#include \"sub.txt\"\nc = B\n");
  Write("sub.txt", "#define B = 7\nb = 2\n");
  CDefineDataFactory set;
  ExResult r = Analyze("main.txt", set);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("b")->GetInt(), 2);
  EXPECT_EQ(set.Find("c")->GetInt(), 7);
}

TEST_F(ExIncludes, ErrorsNameTheStringToken) {
  struct Case {
    const char* main;
    std::string errors;
  };
  Write("twice.txt", "t = 1\n");
  Write("self.txt", "#include \"SELF.TXT\"\n");  // the same file under another spelling
  const Case cases[] = {
      {"#include \"twice.txt\"\n#include \"twice.txt\"\n",
       "#includの再帰宣言が検出されました" + At(2, "twice.txt", "TOKEN_STRING") + "\n"},
      {"#include \"missing.txt\"\n",
       "#includに指定されたファイルが存在しません" + At(1, "missing.txt", "TOKEN_STRING") + "\n"},
      {"#include 5\n",
       "#includの次は 必ず文字列を記述してください" + At(1, "5", "TOKEN_NUMERAL") + "\n"},
      {"#include", "#includの次は 必ず文字列を記述してください\n"},
      {"#include \"self.txt\"\n",
       "#includの再帰宣言が検出されました" + At(1, "SELF.TXT", "TOKEN_STRING") + "\n" +
           "#includの反映に失敗しました" + At(1, "self.txt", "TOKEN_STRING") + "\n"},
  };
  for (const Case& c : cases) {
    Write("main.txt", c.main);
    CDefineDataFactory set;
    ExResult r = Analyze("main.txt", set);
    EXPECT_FALSE(r.ok) << c.main;
    EXPECT_EQ(r.errors, c.errors) << c.main;
  }
}

TEST_F(ExIncludes, ChainsDeeperThanTheLimitFail) {
  // i.txt includes i+1.txt; the last file of the chain defines a value.
  const auto writeChain = [this](size_t length) {
    for (size_t i = 1; i <= length; ++i) {
      const std::string next = "\"" + std::to_string(i + 1) + ".txt\"";
      Write(std::to_string(i) + ".txt", i == length ? "last = 1\n" : "#include " + next + "\n");
    }
  };
  writeChain(CTokenList::kMaxIncludeDepth + 1);  // main file plus 64 included below it
  CDefineDataFactory set;
  ExResult r = Analyze("1.txt", set);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("last")->GetInt(), 1);

  writeChain(CTokenList::kMaxIncludeDepth + 2);
  CDefineDataFactory deeper;
  r = Analyze("1.txt", deeper);
  EXPECT_FALSE(r.ok);
  // The include that would go one level too deep fails first, then every level above it.
  const std::string tooDeep = std::to_string(CTokenList::kMaxIncludeDepth + 2) + ".txt";
  EXPECT_EQ(r.errors.find("#includの反映に失敗しました" + At(1, tooDeep, "TOKEN_STRING")), 0u)
      << r.errors.substr(0, 200);
  EXPECT_EQ(deeper.Find("last"), nullptr);
}

/* Files without tokens splice nothing and are not counted as included, so a text may name them
 * over and over; each is read once for the whole text, under any spelling, and the text reads as
 * it would with every inclusion read. */
TEST_F(ExIncludes, AFileWithoutTokensIsReadOnceHoweverOftenIncluded) {
  Write("blank.txt", std::string(64 << 10, ' '));
  Write("comment.txt", "/* " + std::string(64 << 10, 'c') + " */\n// and a line\n");
  Write("sub.txt", "#define B = 7\nb = 2\n");
  std::string main = "a = 1\n#include \"sub.txt\"\n";
  constexpr int kTimes = 200;
  for (int i = 0; i < kTimes; ++i)
    main += i % 2 ? "#include \"BLANK.TXT\"\n#include \"comment.txt\"\n"
                  : "#include \"blank.txt\"\n#include \"Comment.Txt\"\n";
  main += "c = B\n";
  Write("main.txt", main);

  CDebugOutputWrapper errors;
  CTokenList list(errors);
  list.Load(Path("main.txt"));
  std::vector<std::string> included;
  ASSERT_TRUE(list.ExpandIncludes(included)) << platform::ToUtf8(errors.GetText());
  ASSERT_TRUE(list.ExpandDefines()) << platform::ToUtf8(errors.GetText());
  std::string tokens;
  for (const CToken& t : list.Tokens()) tokens += t.m_text + " ";
  EXPECT_EQ(tokens, "a = 1 b = 2 c = 7 ");
  EXPECT_EQ(included.size(), 2u);  // the text and sub.txt
  // sub.txt once a pass (including, defines, the read of every token); the other two once.
  EXPECT_EQ(list.IncludedTextReads(), 3u + 2u);

  CDefineDataFactory set;
  ExResult r = Analyze("main.txt", set);
  ASSERT_TRUE(r.ok) << r.errors;
  EXPECT_EQ(set.Find("c")->GetInt(), 7);
}

TEST(ExTokensInMemory, IncludeStaysASystemTokenAndIsSkipped) {
  CDefineDataFactory set;
  ExResult r = AnalyzeExText("#include \"inc\"", set);
  // The string token after the skipped directive then starts a definition with no '='.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errors, "定義名の後が書かれていません" + At(1, "inc", "TOKEN_STRING") + "\n");
}

}  // namespace
