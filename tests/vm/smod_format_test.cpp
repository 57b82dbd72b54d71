// The format operator's formatters called directly: the scan rules, each conversion letter, the
// width form, full-width output, and formats that must not reach printf as they stand.
#include "vm/smod_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

using halm3vm::SModFormatFloat;
using halm3vm::SModFormatInt;
using halm3vm::SModFormatString;
using halm3vm::ToFullWidth;

std::string Int(int32_t value, const std::string& format) {
  std::string out = "<unchanged>";
  EXPECT_TRUE(SModFormatInt(value, format, out)) << format;
  return out;
}

TEST(SModFormatTest, IntConversions) {
  struct Case {
    const char* format;
    int32_t value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"%d%%", 7, "7%%"},  // the doubled sign after the conversion stays
      {"100%% %d", 7, "100% 7"},
      {"%05d|", -42, "-0042|"},
      {"%x %d", 255, "ff %d"},
      {"%X", 255, "FF"},
      {"%*d", 5, "%5d"},  // the value becomes the width, for the next application
      {"%0*d", 3, "%03d"},
      {"%q", 1, "%q"},  // not a conversion: copied
      {"%s", 1, "%s"},  // not a conversion of the int formatter
      {"%b", 0, "false"},
      {"%b", -3, "true"},
      {"%c", 65, "A"},
      {"%c", 0xA1B0, "\xB0\xA1"},
      {"[%c]", 0x4100, "[]"},  // a zero low byte ends the character
      {"no conversion", 1, "no conversion"},
      {"\xB0%d", 1, "\xB0%d"},  // the "%" is the second byte of a character
      {"100%", 1, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Int(c.value, c.format), c.expected) << c.format;
  EXPECT_EQ(Int(3, Int(5, "%*d")), "    3");  // chained: the width, then the value
}

TEST(SModFormatTest, FloatAndStringConversions) {
  std::string out;
  ASSERT_TRUE(SModFormatFloat(2.25f, "%5.1f", out));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%5.1f", 2.25);
  EXPECT_EQ(out, expected);
  ASSERT_TRUE(SModFormatFloat(2.25f, "%5.1F", out));
  EXPECT_EQ(out, ToFullWidth(expected));
  EXPECT_EQ(out.size(), 10u);  // five two-byte characters
  ASSERT_TRUE(SModFormatFloat(1.5f, "%d and %f", out));
  EXPECT_EQ(out, "%d and 1.500000");

  ASSERT_TRUE(SModFormatString("a", "%s and %s", out));
  EXPECT_EQ(out, "a and %s");
  ASSERT_TRUE(SModFormatString("b", out, out));
  EXPECT_EQ(out, "a and b");
  ASSERT_TRUE(SModFormatString("ab", "[%-4s]", out));
  EXPECT_EQ(out, "[ab  ]");
}

TEST(SModFormatTest, FullWidthNumbers) {
  const std::string expected = platform::Sys("－１２．５　");
  EXPECT_EQ(ToFullWidth("-12.5 "), expected);
  EXPECT_EQ(ToFullWidth("\xB0\xA1x"), "\xB0\xA1x");  // two-byte characters and letters stay
  std::string out;
  ASSERT_TRUE(SModFormatInt(-7, "%D", out));
  EXPECT_EQ(out, platform::Sys("－７"));
}

// Formats that printf would misread (an argument it was not given) or that would print beyond the
// limit: the first are cleaned before printf sees them, the others fail.
TEST(SModFormatTest, HostileFormatsAreSafe) {
  std::string out = "kept";
  EXPECT_FALSE(SModFormatInt(1, "%99999d", out));
  EXPECT_FALSE(SModFormatFloat(1.0f, "%.99999f", out));
  EXPECT_FALSE(SModFormatString(std::string(16384, 'x'), "%s", out));
  EXPECT_EQ(out, "kept");  // failures leave the output alone

  ASSERT_TRUE(SModFormatFloat(1.5f, "%*f", out));
  EXPECT_EQ(out, "1.500000");
  ASSERT_TRUE(SModFormatInt(42, "%2$d", out));
  EXPECT_EQ(out, "42");
  ASSERT_TRUE(SModFormatString("x", "%.*s", out));
  EXPECT_EQ(out, "");  // an empty precision
  ASSERT_TRUE(SModFormatString(std::string(16383, 'y'), "%s", out));
  EXPECT_EQ(out.size(), 16383u);
}

}  // namespace
