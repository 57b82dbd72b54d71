// Tests of printf-style formatting and float parsing.
#include "platform/format_string.h"

#include <gtest/gtest.h>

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
