// Tests of the double-byte aware replace and path helpers.
#include "platform/text_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Two-byte characters whose second byte is a backslash, a dot or an upper-case letter.
constexpr const char* kTrailBackslash = "\x95\x5C";
constexpr const char* kTrailDot = "\x81\x2E";
constexpr const char* kTrailA = "\x81\x41";

std::string S(const std::string& a, const std::string& b = "", const std::string& c = "") {
  return a + b + c;
}

TEST(PathHelpers, TableOfCases) {
  struct Case {
    std::string path;
    std::string extension, withoutExtension, folder, parent, fileName, first, withoutFirst;
  };
  const Case cases[] = {
      {"Data\\Map.Ex", "ex", "Data\\Map", "Data\\", "Data", "Map.Ex", "Data", "Map.Ex"},
      {"Data.old\\Map", "", "Data.old\\Map", "Data.old\\", "Data.old", "Map", "Data.old", "Map"},
      {"name.", "", "name", "", "", "name.", "", "name."},
      {"a.b\\c", "", "a.b\\c", "a.b\\", "a.b", "c", "a.b", "c"},
      {"a\\b.c.d", "d", "a\\b.c", "a\\", "a", "b.c.d", "a", "b.c.d"},
      {"file.TXT", "txt", "file", "", "", "file.TXT", "", "file.TXT"},
      {"dir\\", "", "dir\\", "dir\\", "dir", "", "dir", ""},
      {"\\root\\x", "", "\\root\\x", "\\root\\", "\\root", "x", "", "root\\x"},
      {"a/b.c", "c", "a/b", "", "", "a/b.c", "", "a/b.c"},  // a slash is no separator
      {"", "", "", "", "", "", "", ""},
      // The second byte of a two-byte character is never a separator or a dot.
      {S("x", kTrailBackslash, "y.z"), "z", S("x", kTrailBackslash, "y"), "", "",
       S("x", kTrailBackslash, "y.z"), "", S("x", kTrailBackslash, "y.z")},
      {S("d\\a", kTrailDot, "b"), "", S("d\\a", kTrailDot, "b"), "d\\", "d", S("a", kTrailDot, "b"),
       "d", S("a", kTrailDot, "b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathGetExtension(c.path), c.extension);
    EXPECT_EQ(PathRemoveExtension(c.path), c.withoutExtension);
    EXPECT_EQ(PathChangeExtension(c.path, ".bone"), c.withoutExtension + ".bone");
    EXPECT_EQ(PathGetFolder(c.path), c.folder);
    EXPECT_EQ(PathGetParentFolder(c.path), c.parent);
    EXPECT_EQ(PathGetFileName(c.path), c.fileName);
    EXPECT_EQ(PathGetFirstElement(c.path), c.first);
    EXPECT_EQ(PathRemoveFirstElement(c.path), c.withoutFirst);
  }
}

TEST(PathHelpers, SeparatorsFollowTheDoubleByteRule) {
  EXPECT_EQ(PathAddSeparator(""), "\\");
  EXPECT_EQ(PathAddSeparator("a"), "a\\");
  EXPECT_EQ(PathAddSeparator("a\\"), "a\\");
  EXPECT_EQ(PathRemoveSeparator("a\\"), "a");
  EXPECT_EQ(PathRemoveSeparator("a"), "a");
  EXPECT_EQ(PathRemoveSeparator(""), "");
  // A path ending in a two-byte character whose second byte is 0x5C has no trailing separator.
  const std::string kanji = S("a\\", kTrailBackslash);
  EXPECT_EQ(PathAddSeparator(kanji), kanji + "\\");
  EXPECT_EQ(PathRemoveSeparator(kanji), kanji);
  // A lone lead byte at the end is a character of its own, not the start of "\x81\\".
  EXPECT_EQ(PathRemoveSeparator("a\x81\\"), "a\x81\\");
  EXPECT_EQ(PathAddSeparator("a\x81"), "a\x81\\");
}

TEST(PathHelpers, ToLowerLeavesTwoByteCharactersAlone) {
  EXPECT_EQ(PathToLower(S("ABC", kTrailA, "Z")), S("abc", kTrailA, "z"));
  EXPECT_EQ(PathToLower("Mixed\\Path.EXT@[`{"), "mixed\\path.ext@[`{");
  EXPECT_EQ(PathToLower("X\x81"), "x\x81");
}

TEST(ReplaceAll, ReplacesSingleByteOccurrencesOnly) {
  // The backslash inside the two-byte character stays; the real ones are doubled.
  EXPECT_EQ(ReplaceAll(S("a\\", kTrailBackslash, "\\"), "\\", "\\\\"),
            S("a\\\\", kTrailBackslash, "\\\\"));
  EXPECT_EQ(ReplaceAll("line1\nline2\n", "\n", "\\n"), "line1\\nline2\\n");
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // replacements are not rescanned
  EXPECT_EQ(ReplaceAll("abcab", "abc", ""), "ab");    // the last bytes remain
  EXPECT_EQ(ReplaceAll("ab", "abc", "x"), "ab");      // search longer than the text
  EXPECT_EQ(ReplaceAll("", "a", "x"), "");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");  // an empty search changes nothing
  // A match never starts on a second byte: "\x81" "A" is one character.
  EXPECT_EQ(ReplaceAll(S(kTrailA, "A"), "A", "b"), S(kTrailA, "b"));
}

// A text that ends in a lead byte must not be read past its last byte. The text lies in a heap
// block of its exact size without a terminator, so AddressSanitizer reports any over-read.
TEST(ReplaceAll, TrailingLeadByteStaysInsideTheText) {
  struct Case {
    const char* text;
    const char* search;
    const char* expected;
  };
  const Case cases[] = {
      {"ab\x81", "a",
       "x"
       "b\x81"},
      {"ab\x81", "b", "ax\x81"},
      {"\x81", "a", "\x81"},
      {"a\x81", "\x81", "ay"},  // the lone lead byte is a character and can match
      {"a\x81\x81", "zz", "a\x81\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    size_t length = std::strlen(c.text);
    auto block = std::make_unique<char[]>(length);
    std::memcpy(block.get(), c.text, length);
    std::string_view text(block.get(), length);
    std::string replacement = std::string(c.search) == "\x81" ? "y" : "x";
    EXPECT_EQ(ReplaceAll(text, c.search, replacement), c.expected);
  }
}

}  // namespace

namespace {

// A GB18030 four-byte character (lead, digit, lead, digit) is one character; a lead byte at the
// end, or one followed by a digit without the second pair, is not read past the text.
TEST(CharLength, OneStepPerCharacter) {
  const struct {
    std::string text;
    size_t at, length;
  } cases[] = {
      {"a", 0, 1},
      {"\x95\x5C", 0, 2},
      {"\x81\x30\x81\x30", 0, 4},
      {"\x81\x30\x81", 0, 2},      // cut short: the pair only
      {"\x81\x30\x41\x30", 0, 2},  // no second lead byte
      {"\x81\x30\x81\x41", 0, 2},  // no second digit
      {"\x81", 0, 1},
      {"a", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CharLength(c.text, c.at), c.length) << c.text;
  // A four-byte character whose later bytes look like a match is never split by a replace.
  EXPECT_EQ(ReplaceAll("\x81\x30\x81\x30", "\x30\x81", "x"), "\x81\x30\x81\x30");
}

}  // namespace
