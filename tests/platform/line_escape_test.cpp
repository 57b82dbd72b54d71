// Tests of the escaping every line sink shares: what is escaped, what is kept, wherever it lies.
#include "platform/line_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace {

using platform::LineFeeds;

// Each control at every place of texts long enough to be read many bytes at a time: it is found
// there, and the bytes around it stay as they were.
TEST(LineEscape, FindsEachControlWhereverItLies) {
  struct Case {
    const char* name;
    std::string_view bytes;
    LineFeeds feeds;
    const char* shown;
  };
  const Case cases[] = {
      {"ESC", "\x1b", LineFeeds::kEndLines, "\\x1B"},
      {"NUL", std::string_view("\0", 1), LineFeeds::kEndLines, "\\x00"},
      {"DEL", "\x7f", LineFeeds::kEndLines, "\\x7F"},
      {"CSI", "\xC2\x9B", LineFeeds::kEndLines, "\\u009B"},
      {"U+0080", "\xC2\x80", LineFeeds::kEndLines, "\\u0080"},
      {"lone CR", "\r", LineFeeds::kEndLines, "\\x0D"},
      {"LF inside", "\n", LineFeeds::kInsideLine, "\\n"},
      {"CR LF inside", "\r\n", LineFeeds::kInsideLine, "\\n"},
      {"LF ending a line", "\n", LineFeeds::kEndLines, "\n"},
      {"CR LF ending a line", "\r\n", LineFeeds::kEndLines, "\r\n"},
      {"tab", "\t", LineFeeds::kInsideLine, "\t"},
      {"no-break space", "\xC2\xA0", LineFeeds::kInsideLine, "\xC2\xA0"},
      {"U+00FF", "\xC3\xBF", LineFeeds::kInsideLine, "\xC3\xBF"},
      // Unicode's line and paragraph ends, and the bidi controls, with the characters next to
      // them that share their first two bytes and are kept.
      {"U+2028", "\xE2\x80\xA8", LineFeeds::kEndLines, "\\u2028"},
      {"U+2029", "\xE2\x80\xA9", LineFeeds::kEndLines, "\\u2029"},
      {"U+202A", "\xE2\x80\xAA", LineFeeds::kEndLines, "\\u202A"},
      {"U+202E", "\xE2\x80\xAE", LineFeeds::kInsideLine, "\\u202E"},
      {"U+2066", "\xE2\x81\xA6", LineFeeds::kEndLines, "\\u2066"},
      {"U+2069", "\xE2\x81\xA9", LineFeeds::kInsideLine, "\\u2069"},
      {"U+2027", "\xE2\x80\xA7", LineFeeds::kInsideLine, "\xE2\x80\xA7"},
      {"U+202F", "\xE2\x80\xAF", LineFeeds::kInsideLine, "\xE2\x80\xAF"},
      {"U+2065", "\xE2\x81\xA5", LineFeeds::kInsideLine, "\xE2\x81\xA5"},
      {"U+206A", "\xE2\x81\xAA", LineFeeds::kInsideLine, "\xE2\x81\xAA"},
      {"ellipsis", "\xE2\x80\xA6", LineFeeds::kInsideLine, "\xE2\x80\xA6"},
      {"cut U+2028",
       "\xE2\x80"
       "x",
       LineFeeds::kInsideLine,
       "\xE2\x80"
       "x"},
  };
  for (const std::string_view filler :
       {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "画像の名前、画像の名前、画像の名前、"}) {
    for (const Case& c : cases) {
      for (size_t at = 0; at <= filler.size(); ++at) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
        const std::string text = std::string(filler.substr(0, at)) + std::string(c.bytes) +
                                 std::string(filler.substr(at));
        std::string scratch;
        const std::string_view shown = platform::EscapeUtf8Line(text, c.feeds, scratch);
        EXPECT_EQ(shown,
                  std::string(filler.substr(0, at)) + c.shown + std::string(filler.substr(at)));
        // A text that needs nothing is answered as it is, not copied.
        EXPECT_EQ(shown.data() == text.data(), c.bytes == c.shown);
      }
    }
  }
}

// Text in the system code page is escaped as its UTF-8 is: a C1 control and U+2028 are four-byte
// characters in GB18030, and the lead byte of a broken character never hides the control after it.
TEST(LineEscape, SystemCodePageTextIsEscapedAsItsCharacters) {
  const std::string csi = platform::FromUtf8("\xC2\x9B");
  ASSERT_EQ(csi.size(), 4u);
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {platform::FromUtf8("画像") + csi + "2J\n", platform::FromUtf8("画像") + "\\u009B2J\n"},
      {"\x81\x1b[", "\x84\x31\xA4\x37\\x1B["},  // the broken lead byte as U+FFFD
      {platform::FromUtf8("名前\n"), platform::FromUtf8("名前\n")},
      {platform::FromUtf8("a\xE2\x80\xA8MessageBox[error] X: forged\xE2\x80\xAE"),
       "a\\u2028MessageBox[error] X: forged\\u202E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string scratch, utf8;
    const std::string_view shown =
        platform::EscapeControlBytes(c.text, LineFeeds::kEndLines, scratch, &utf8);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(utf8, platform::ToUtf8(c.shown));
  }
}

}  // namespace
