// The text sprite's markup: tokens (two-byte characters never split outside tags, quotes shield
// "@" inside them), the runs each token makes with the font, pos, time and ruby tags and their
// stacks, and the tag argument parsers (numbers without locale, out of range is no number).
#include "parts/sprites/text_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CTextSprite;
using platform::Sys;

// Only the base texts are listed. A line break shows up as a run of "\n", and ruby does not show
// at all.
std::vector<std::string> RunTexts(const CTextSprite& sprite) {
  std::vector<std::string> texts;
  for (const auto& run : sprite.GetRuns()) texts.push_back(run->m_text);
  return texts;
}

class TextMarkup : public ::testing::Test {
 protected:
  // Has to stand before the sprite, which takes its address on construction and is destroyed
  // before it.
  omrtest::FakeSpriteEngine m_engine;
  CTextSprite m_sprite{&m_engine};
};

TEST_F(TextMarkup, TheFontAndPosTagsStackTheirChanges) {
  // With black as the base colour, a red of 255 can only have come from the font tag.
  m_sprite.SetFontColor(0, 0, 0);
  m_sprite.SetTagProcessing(true);
  m_sprite.SetText(std::string("A@font size=24 r=255@B@font bold=1@C@/font@D@/font@E@pos ") +
                   Sys("右下") + "@F@/pos@G");
  // A nested font tag changes just the keys it names: C adds bold but keeps size 24 and red 255.
  // Each closing tag goes back one level, so D loses the bold and E is at 16 again. A pos change
  // first ends the line, and that "\n" still has the old position: 7 before F, 9 before G.
  const struct {
    const char* text;
    int32_t size, red;
    float weight;
    int32_t position;
  } runs[] = {
      {"A", 16, 0, 0, 7},   {"B", 24, 255, 0, 7}, {"C", 24, 255, 1, 7},
      {"D", 24, 255, 0, 7}, {"E", 16, 0, 0, 7},   {"\n", 16, 0, 0, 7},
      {"F", 16, 0, 0, 9},   {"\n", 16, 0, 0, 9},  {"G", 16, 0, 0, 7},
  };
  // Fatal on a mismatch, because the loop indexes the runs by the table's size.
  ASSERT_EQ(m_sprite.GetRuns().size(), std::size(runs));
  for (size_t i = 0; i < std::size(runs); ++i) {
    const auto& run = *m_sprite.GetRuns()[i];
    EXPECT_EQ(run.m_text, runs[i].text) << i;
    EXPECT_EQ(run.m_style.m_size, runs[i].size) << i;
    EXPECT_EQ(run.m_style.m_colour.m_r, runs[i].red) << i;
    EXPECT_EQ(run.m_style.m_colour.m_g, 0) << i;
    EXPECT_EQ(run.m_style.m_weight, runs[i].weight) << i;
    EXPECT_EQ(run.m_position, runs[i].position) << i;
  }
  // Each character was drawn in its run's style.
  EXPECT_EQ(m_sprite.GetRuns()[1]
                ->GetSprites(partsengine::CTextLineSprite::Items::kCharacters)
                .front()
                ->GetHeight(),
            24);
}

TEST_F(TextMarkup, TokensBecomeRuns) {
  // A tag that only changes the style makes no run, so "x@font size=20@" leaves just "x", while a
  // pos tag makes a "\n", even a closing one that nothing opened. An "@" without a partner stays
  // as text. In "\x81@b" the "@" is the second byte of a two-byte character and opens no tag.
  const struct {
    bool tags;
    std::string text;
    std::vector<std::string> runs;
  } cases[] = {
      {false, "a@font size=20@b", {"a@font size=20@b"}},
      {true, "a@b", {"a", "@", "b"}},
      {true, "x@font size=20@", {"x"}},
      {true, "@@", {"@"}},
      {true, "@@@@", {"@", "@"}},
      {false, "@@\n@@@", {"@", "\n", "@@@"}},  // "@@" shows one "@" with tags off too
      {true, "@pos " + std::string(Sys("中中")) + "@AB", {"\n", "AB"}},
      {true, "a@other x@b", {"a", "@other x@", "b"}},  // an unknown tag is text
      {true, "@/font@@/pos@@/time@a", {"\n", "a"}},    // closing without opening
      {true, "a@b\"@\"c@d", {"a", "@b\"@\"c@", "d"}},  // quotes shield "@"
      {true, "\x81@b", {"\x81@b"}},                    // a second byte is never "@"
      {false, "ab\x81", {"ab\x81"}},                   // a lone lead byte at the end
  };
  for (const auto& c : cases) {
    // A new sprite for each case, so a font or pos tag left open in one cannot reach the next.
    CTextSprite sprite(&m_engine);
    sprite.SetTagProcessing(c.tags);
    sprite.SetText(c.text);
    EXPECT_EQ(RunTexts(sprite), c.runs) << c.text;
  }
  m_sprite.SetTagProcessing(true);
  m_sprite.SetText("@pos " + std::string(Sys("中中")) + "@AB");
  // The break made by the tag belongs to the line before it and keeps the starting position 7.
  // Only "AB" gets 5.
  EXPECT_EQ(m_sprite.GetRuns()[0]->m_position, 7);
  EXPECT_EQ(m_sprite.GetRuns()[1]->m_position, 5);

  // NextToken takes the token off the front of the string it is given, so repeated calls work
  // through the text until it is empty.
  std::string pending = "ab\x81";
  EXPECT_EQ(m_sprite.NextToken(pending), "ab\x81");
  EXPECT_TRUE(pending.empty());
  pending = "ab\ncd";
  EXPECT_EQ(m_sprite.NextToken(pending), "ab");
  EXPECT_EQ(m_sprite.NextToken(pending), "\n");
  EXPECT_EQ(pending, "cd");
  // A shown break gets a run of one space in front of its "\n", which itself stays a token of its
  // own.
  m_sprite.SetShowLineBreaks(true);
  EXPECT_EQ(m_sprite.Tokenize("ab\ncd"), (std::vector<std::string>{"ab", " ", "\n", "cd"}));
}

TEST_F(TextMarkup, TimeTagsSetRevealTimesAndTheCursorRunsOn) {
  m_sprite.SetTagProcessing(true);
  m_sprite.SetText("@time 30@ABC@/time@D");
  ASSERT_EQ(RunTexts(m_sprite), (std::vector<std::string>{"ABC", "D"}));
  const auto& abc = *m_sprite.GetRuns()[0];
  const auto& d = *m_sprite.GetRuns()[1];
  EXPECT_EQ(abc.m_startTime, 0);
  EXPECT_EQ(abc.m_timePerChar, 30);  // A, B, C from 0, 30, 60
  // Three characters of 30 each end at 90, and the next run starts from there although its own
  // time per character is 0 again.
  EXPECT_EQ(abc.m_endTime, 90);
  EXPECT_EQ(d.m_startTime, 90);
  EXPECT_EQ(d.m_timePerChar, 0);
  // A huge time saturates the end instead of wrapping it.
  m_sprite.SetText("@time 2000000000@AB@/time@C");
  // Two characters of 2000000000 would end at 4000000000, above the largest int32_t. The runs are
  // fetched anew, because abc and d refer to those of the previous text.
  EXPECT_EQ(m_sprite.GetRuns()[0]->m_endTime, INT32_MAX);
  EXPECT_EQ(m_sprite.GetRuns()[1]->m_startTime, INT32_MAX);
}

TEST_F(TextMarkup, RubyWithOrWithoutQuotes) {
  const std::string kanji = Sys("漢字"), kana = Sys("かんじ");
  // Quotes are needed only where a value holds a space or an "@", and they are not part of the
  // result. Without a size key the ruby is 10 high.
  const struct {
    std::string tag, base, ruby;
    int32_t rubySize;
  } cases[] = {
      {"@ruby text=" + kanji + " ruby=" + kana + "@", kanji, kana, 10},
      {"@ruby text=\"" + kanji + "\" ruby=\"" + kana + "\"@", kanji, kana, 10},
      {"@ruby text=" + kanji + " ruby=" + kana + " size=8@", kanji, kana, 8},
      {"@ruby text=\"a b\" ruby=\"@\"@", "a b", "@", 10},
      {"@ruby ruby=x@", "@ruby ruby=x@", "x", 10},  // no base: the whole tag
  };
  m_sprite.SetTagProcessing(true);
  for (const auto& c : cases) {
    // The "z" adds a second run, which shows that the tag ended where it should and what state it
    // left behind.
    m_sprite.SetText(c.tag + "z");
    ASSERT_EQ(m_sprite.GetRuns().size(), 2u) << c.tag;
    const auto& run = *m_sprite.GetRuns()[0];
    EXPECT_EQ(run.m_text, c.base) << c.tag;
    EXPECT_EQ(run.m_ruby, c.ruby) << c.tag;
    EXPECT_EQ(run.m_rubyStyle.m_size, c.rubySize) << c.tag;
    // The ruby is counted in characters, so three kana of two bytes each make three sprites, not
    // six.
    EXPECT_EQ(run.GetRubyCount(), partsengine::CountTextCharacters(c.ruby)) << c.tag;
    // The ruby style never carries over to the next token.
    EXPECT_EQ(m_sprite.GetRuns()[1]->m_rubyStyle.m_size, 10) << c.tag;
  }
}

TEST(TextTagParsers, NamesArgumentsAndNumbers) {
  // A name is found only between an opening and a closing "@". The slash of a closing tag is part
  // of the name, which keeps "/pos" apart from "pos".
  EXPECT_EQ(partsengine::GetTextTagName("@font size=1@"), "font");
  EXPECT_EQ(partsengine::GetTextTagName("@/pos@"), "/pos");
  EXPECT_EQ(partsengine::GetTextTagName("@"), "");
  EXPECT_EQ(partsengine::GetTextTagName("@font"), "");
  EXPECT_EQ(partsengine::GetTextTagName("font@"), "");

  using Pieces = std::vector<std::string>;
  // Separators at the ends or in a row give no empty pieces. Quotes stay in the piece, and one
  // that is never closed shields everything up to the end.
  EXPECT_EQ(partsengine::SplitTagArguments("  a  b ", " "), (Pieces{"a", "b"}));
  EXPECT_EQ(partsengine::SplitTagArguments("k=\"x y\" z", " "), (Pieces{"k=\"x y\"", "z"}));
  EXPECT_EQ(partsengine::SplitTagArguments("a \"b c", " "), (Pieces{"a", "\"b c"}));

  // Reading stops at the first character that is no digit, so "12ms" is 12. A missing argument, a
  // second one or a value out of range gives 0, not the nearest limit.
  const struct {
    const char* token;
    int32_t value;
  } ints[] = {
      {"@time 30@", 30}, {"@time -3@", -3},
      {"@time +7@", 7},  {"@time 12ms@", 12},
      {"@time@", 0},     {"@time 1 2@", 0},
      {"@time x@", 0},   {"@time 99999999999@", 0},  // out of range: no number
  };
  for (const auto& c : ints) EXPECT_EQ(partsengine::ParseTextTagInt(c.token), c.value) << c.token;

  EXPECT_EQ(partsengine::ParseTextTagPosition(std::string("@pos ") + Sys("右下") + "@"), 9);
  EXPECT_EQ(partsengine::ParseTextTagPosition(std::string("@pos ") + Sys("左上") + "@"), 1);
  // Position 7 is the fallback for a missing, an unknown or a surplus argument, the same value
  // runs have without a pos tag.
  EXPECT_EQ(partsengine::ParseTextTagPosition("@pos@"), 7);
  EXPECT_EQ(partsengine::ParseTextTagPosition("@pos top@"), 7);
  EXPECT_EQ(partsengine::ParseTextTagPosition(std::string("@pos ") + Sys("右下") + " x@"), 7);
}

TEST(TextTagParsers, FontKeysApplyLeftToRight) {
  // A later key overrides an earlier one, so size ends at 12. Colours are limited to 0 to 255: 300
  // becomes 255 and -4 becomes 0. Weights also accept hex floats, 0x1p1 being 2. An unreadable or
  // oversized value leaves the field as it was, as size=abc keeps 16, while a fraction in a
  // whole-number key is cut off: r=1.5 gives 1.
  const struct {
    const char* token;
    int32_t type, size, r, g, b;
    float weight, edge;
    int32_t er, eg, eb;
  } cases[] = {
      {"@font type=2 size=10 size=12 r=300 g=-4 b=7@", 2, 12, 255, 0, 7, 0, 0, 0, 0, 0},
      {"@font bold=1.5 edge=0x1p1 er=1 eg=2 eb=3@", 0, 16, 255, 255, 255, 1.5f, 2, 1, 2, 3},
      {"@font size = 20@", 0, 16, 255, 255, 255, 0, 0, 0, 0, 0},               // spaced: skipped
      {"@font size=abc bold=1e99 r=1.5@", 0, 16, 1, 255, 255, 0, 0, 0, 0, 0},  // unreadable
      {"@font size=3.9 bold=2@", 0, 3, 255, 255, 255, 2, 0, 0, 0, 0},          // "%d" takes the 3
  };
  for (const auto& c : cases) {
    partsengine::CTextDecoration d;
    // Values the tag cannot name, set beforehand so that a parser resetting the whole decoration
    // would be noticed.
    d.m_charSpacing = 4, d.m_lineSpacing = 5;
    partsengine::ParseTextTagFont(c.token, d);
    // Fields the token leaves out are expected at the values a new decoration has: type 0, size
    // 16, white, no weight and no edge.
    const partsengine::CCharSpriteProperty want(c.type, c.size, c.r, c.g, c.b, c.weight, c.edge,
                                                c.er, c.eg, c.eb);
    EXPECT_TRUE(d.m_style == want) << c.token;
    EXPECT_EQ(d.m_charSpacing, 4) << c.token;
    EXPECT_EQ(d.m_lineSpacing, 5) << c.token;
  }
}

}  // namespace
