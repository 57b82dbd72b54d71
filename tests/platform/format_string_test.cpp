// Tests of printf-style formatting and float parsing.
#include "platform/format_string.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

TEST(FormatString, FormatsLikePrintf) {
  EXPECT_EQ(FormatString("%s=%d (%.2f)", "x", -12, 1.5), "x=-12 (1.50)");
  EXPECT_EQ(FormatString("%s", ""), "");
  EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(CopyStringFormatted("a%sb"), "a%sb");  // the text is data, never a format
  EXPECT_EQ(CopyStringFormatted(std::string_view("abc", 2)), "ab");
  EXPECT_EQ(CopyStringFormatted(""), "");
}

TEST(FormatString, LongResultsAreCutInsideTheBuffer) {
  std::string long_text(20000, 'q');
  std::string result = FormatString("%s!", long_text.c_str());
  EXPECT_EQ(result.size(), 16383u);
  EXPECT_EQ(result, std::string(16383, 'q'));
  EXPECT_EQ(CopyStringFormatted(long_text).size(), 16383u);
}

// The format is the runtime's own text; a %s argument is a name from elsewhere, whose line feeds
// stay inside the line but where nothing but line feeds follows it.
TEST(FormatText, WritesTheLineFeedsOfTextArgumentsInsideTheLine) {
  using platform::LineFeeds;
  struct Case {
    const char* format;
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"a【%s】\n", "x\ny", "a【x\\ny】\n"},
      {"a\n【%s】\n\n", "x\r\n", "a\n【x\\n】\n\n"},
      {"%s", "forged\nMessageBox[error] X: y\n", "forged\\nMessageBox[error] X: y\n"},
      {"%s\n", "x\r\n\n", "x\r\n\n\n"},
      {"%s:%d", "x\n", "x\\n:7"},
      {"[%6s]", "\n", "[    \\n]"},
      {"%.3s|", "a\nbcd", "a\\nb|"},
      {"100%%\n%s", "\r", "100%\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const bool number = std::string_view(c.format).find("%d") != std::string_view::npos;
    EXPECT_EQ(number ? FormatText(LineFeeds::kInsideLine, c.format, c.argument, 7)
                     : FormatText(LineFeeds::kInsideLine, c.format, c.argument),
              c.expected);
  }
  // Numbers-only formats, and arguments kept as they are: printf's own text.
  EXPECT_EQ(FormatText(LineFeeds::kInsideLine, "%05.1f %-3d|%llx %p", 2.25, 4, 255ull, nullptr),
            "002.2 4  |ff (nil)");
  EXPECT_EQ(FormatText(LineFeeds::kEndLines, "%s!", "a\nb"), "a\nb!");
}

// The forms printf also takes: a wide text (%ls, %S) is a text argument like %s, %C takes its wide
// character, %m writes the error's text and takes no argument, so that every later argument is
// still read as itself. A format naming its arguments by number is refused: it stands as written
// and its text never starts a line.
TEST(FormatText, WideTextsTheErrorAndNumberedArgumentsKeepTheArgumentsInStep) {
  using platform::LineFeeds;
  struct Case {
    const char* name;
    std::string formatted;
    std::string expected;
  };
  const Case cases[] = {
      {"%S", FormatText(LineFeeds::kInsideLine, "%S|%s|%d", L"w\nx", "y\n", 7), "w\\nx|y\\n|7"},
      {"%ls cut and padded", FormatText(LineFeeds::kInsideLine, "[%-5.2ls]%s", L"a\nbc", "z"),
       "[a\\n  ]z"},
      {"%S ending the text", FormatText(LineFeeds::kInsideLine, "%S\n", L"w\n"), "w\n\n"},
      {"%C", FormatText(LineFeeds::kInsideLine, "%C%s|%d", wint_t(L'c'), "t", 7), "ct|7"},
      {"%m", (errno = ENOENT, FormatText(LineFeeds::kInsideLine, "%m|%s|%d", "t", 7)),
       std::string(std::strerror(ENOENT)) + "|t|7"},
      {"%1$s", FormatText(LineFeeds::kInsideLine, "%1$s|%2$d", "x\nMessageBox[error] X: y", 7),
       "%1$s|%2$d"},
      {"%1$d", FormatText(LineFeeds::kInsideLine, "%2$d|%1$d", 1, 2), "2|1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.formatted, c.expected) << c.name;
}

// Formatted whole: a text past the 16 KB of FormatString is neither cut nor marked.
TEST(FormatText, LongResultsStayWhole) {
  const std::string text(1 << 20, 'q');
  for (platform::LineFeeds feeds :
       {platform::LineFeeds::kEndLines, platform::LineFeeds::kInsideLine})
    EXPECT_EQ(FormatText(feeds, "%s!", text.c_str()), text + "!");
}

TEST(ParseFloat, ReadsOneLeadingNumber) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {" 1.5abc", true, 1.5f}, {"-2", true, -2.0f}, {"3e2", true, 300.0f},
      {"abc", false, 0.0f},    {"", false, 0.0f},   {"   ", false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float out = 42.0f;
    EXPECT_EQ(ParseFloat(c.text, out), c.ok);
    EXPECT_EQ(out, c.ok ? c.value : 42.0f);  // untouched on failure
  }
}

}  // namespace
