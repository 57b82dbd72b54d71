// Tests of printf-style formatting and float parsing.
#include "platform/format_string.h"

#include <gtest/gtest.h>

#include <string>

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
