// Text runs: one sprite per character made in the run's style, joined dash stretches as start,
// middle and end pieces, characters on the run's bottom with the ruby centred above, highlight
// boxes, the reveal per character, clipping to an area and the forwarded draw state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iface/surface.h"
#include "parts/sprites/text_line_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CLLSprite;
using partsengine::CRect;
using partsengine::CTextLineSprite;
using Items = CTextLineSprite::Items;

const std::string kDash = "\x81\x5C";

class TextLine : public ::testing::Test {
 protected:
  TextLine() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
  }
  // A run of the text made from time `start`; answers the cursor after it.
  int32_t Make(CTextLineSprite& run, const std::string& text, const std::string& ruby = "",
               bool dashes = true, int32_t perChar = 0, int32_t start = 0) {
    int32_t cursor = start;
    run.SetText(text, ruby, dashes, perChar, cursor);
    return cursor;
  }
  static const partsengine::EngineSprite* Engine(const omrtest::FakeSpriteEngine& e,
                                                 const CLLSprite* s) {
    return e.Find(s->GetNumber());
  }
  std::vector<float> Xs(const CTextLineSprite& run, Items items) const {
    std::vector<float> xs;
    for (const CLLSprite* s : run.GetSprites(items)) xs.push_back(Engine(m_engine, s)->x);
    return xs;
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
};

// The fake's dash line has blue = its width and red = the column, so each piece shows which
// line it was cut from and where.
TEST_F(TextLine, DashStretchesJoinIntoOneLine) {
  const struct {
    std::string text;
    bool joining;
    std::vector<std::pair<int, int>> pieces;  // (line width, first column); (0, 0) a character
  } cases[] = {
      {kDash + kDash + kDash + kDash, true, {{32, 0}, {48, 16}, {48, 16}, {32, 16}}},
      {kDash + kDash + kDash + kDash, false, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {kDash + "a" + kDash + kDash, true, {{0, 0}, {0, 0}, {32, 0}, {32, 16}}},
      {kDash, true, {{0, 0}}},
  };
  for (const auto& c : cases) {
    CTextLineSprite run(&m_engine);
    Make(run, c.text, "", c.joining);
    const auto& sprites = run.GetSprites(Items::kCharacters);
    ASSERT_EQ(sprites.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < sprites.size(); ++i) {
      const auto* s = Engine(m_engine, sprites[i]);
      EXPECT_EQ(s->width, c.pieces[i].first ? 16 : int32_t(s->cg.size()) * 8) << i;
      if (c.pieces[i].first == 0) {
        EXPECT_NE(s->cg, "dash") << i;
        continue;
      }
      const uint8_t* pixel = s->surface->GetPixelAddress(0, 0);
      EXPECT_EQ(pixel[2], c.pieces[i].first) << c.text << " " << i;
      EXPECT_EQ(pixel[0], c.pieces[i].second) << c.text << " " << i;
      EXPECT_EQ(s->height, 16);
    }
  }
}

TEST_F(TextLine, CharactersTakeTheStyleAndStandOnTheBottom) {
  CTextLineSprite run(&m_engine);
  run.m_style = partsengine::CCharSpriteProperty(3, 20, 1, 2, 3, 0, 2.0f, 4, 5, 6);  // cell 24
  run.m_rubyStyle.m_size = 10;
  run.m_charSpacing = 2, run.m_rubyCharSpacing = 1;
  Make(run, "Ab", "xyz");
  for (const CLLSprite* s : run.GetSprites(Items::kCharacters)) {
    const auto& property = Engine(m_engine, s)->text;
    EXPECT_EQ(property.type, 3);
    EXPECT_EQ(property.size, 20);
    EXPECT_EQ(property.colour, 0xFF030201u);
    EXPECT_EQ(property.edge, 2.0f);
    EXPECT_EQ(property.edgeColour, 0xFF060504u);
  }
  int32_t w = 0, h = 0;
  run.SetPosition(100, 50, w, h);
  EXPECT_EQ(w, 10 + 2 + 10);
  EXPECT_EQ(h, 24);  // the cell, above the 20-high characters
  EXPECT_EQ(Xs(run, Items::kCharacters), (std::vector<float>{100, 112}));
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kCharacters)[0])->y, 54);
  // Ruby 3 x 5 wide plus 2 x 1 spacing = 17 over a 22-wide base: from 102.5, on the top edge.
  EXPECT_EQ(Xs(run, Items::kRuby), (std::vector<float>{102.5f, 108.5f, 114.5f}));
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kRuby)[0])->y, 40);

  CTextLineSprite wide(&m_engine);
  wide.m_rubyStyle.m_size = 10;
  Make(wide, "A", "abc");  // ruby 15 over a base of 8: starts 3.5 to the left
  wide.SetPosition(0, 0, w, h);
  EXPECT_EQ(Xs(wide, Items::kRuby).front(), -3.5f);

  CTextLineSprite empty(&m_engine);
  empty.m_charSpacing = 3;
  Make(empty, "", "", true, 0, 5);
  empty.SetPosition(0, 0, w, h);
  EXPECT_EQ(w, -3);
  EXPECT_EQ(h, 16);
}

TEST_F(TextLine, SetTextOnlyForAChangeAndLineBreaksMoveNoTime) {
  CTextLineSprite run(&m_engine);
  EXPECT_EQ(Make(run, "abc", "", true, 50, 100), 250);
  const int32_t number = run.GetSprites(Items::kCharacters)[0]->GetNumber();
  EXPECT_EQ(Make(run, "abc", "", true, 50, 100), 100);  // unchanged: the cursor stays
  EXPECT_EQ(run.GetSprites(Items::kCharacters)[0]->GetNumber(), number);
  EXPECT_EQ(Make(run, "abc", "", true, 50, 101), 251);  // another start makes it again

  CTextLineSprite lineBreak(&m_engine);
  EXPECT_EQ(Make(lineBreak, "\n", "x", true, 50, 100), 100);
  EXPECT_TRUE(lineBreak.IsLineBreak());
  EXPECT_EQ(lineBreak.m_ruby, "");
  EXPECT_TRUE(lineBreak.GetSprites(Items::kCharacters).empty());
}

// Pictures are made while the run's budget holds a full cell (16 x 16; a character is 8 x 16),
// ruby after the characters; later handles stay without a picture, and a rebuild starts again
// from the budget the run was given.
TEST_F(TextLine, PicturesStopAtThePixelBudget) {
  CTextLineSprite run(&m_engine);
  run.m_pixelBudget = 5 * 128;
  auto pictured = [&](Items items) {
    int n = 0;
    for (const CLLSprite* s : run.GetSprites(items)) n += s->GetWidth() > 0;
    return n;
  };
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0)
      Make(run, "abcdef", "xy");
    else
      run.Rebuild();
    EXPECT_EQ(run.GetCharacterCount(), 6) << pass;
    EXPECT_EQ(run.GetRubyCount(), 2) << pass;
    EXPECT_EQ(pictured(Items::kCharacters), 4) << pass;
    EXPECT_EQ(pictured(Items::kRuby), 0) << pass;
    EXPECT_EQ(run.GetPixelsLeft(), 128) << pass;
  }
  CTextLineSprite dashes(&m_engine);
  dashes.m_pixelBudget = 2 * 256;
  Make(dashes, kDash + kDash + kDash + kDash);
  int made = 0;
  for (const CLLSprite* s : dashes.GetSprites(Items::kCharacters)) made += s->GetWidth() > 0;
  EXPECT_EQ(made, 2);
}

TEST_F(TextLine, HighlightBoxesSitBehindTheirCharacters) {
  CTextLineSprite run(&m_engine);
  run.m_charSpacing = 2;
  Make(run, "abcd");
  run.AddHighlight(partsengine::CTextHighlightModel(2, 3, 9, 8, 7));
  run.AddHighlight(partsengine::CTextHighlightModel(4, 1, 1, 1, 1));  // beyond the run
  int32_t w = 0, h = 0;
  run.SetPosition(10, 0, w, h);
  const auto& boxes = run.GetSprites(Items::kBoxes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Xs(run, Items::kBoxes), (std::vector<float>{30, 40}));
  EXPECT_EQ(boxes[0]->GetWidth(), 10);
  EXPECT_EQ(boxes[0]->GetHeight(), 16);
  EXPECT_EQ(boxes[0]->GetSurface()->GetPixelAddress(0, 0)[0], 9);

  run.SetZ(5);
  EXPECT_EQ(Engine(m_engine, boxes[0])->z, 5);
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kCharacters)[0])->z, 6);
  std::vector<int32_t> numbers;
  run.CollectSurfaceNumbers(numbers);
  EXPECT_EQ(numbers.size(), 6u);

  run.ClearHighlights();
  EXPECT_TRUE(run.GetSprites(Items::kBoxes).empty());
  run.SetZ(5);
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kCharacters)[0])->z, 5);
}

TEST_F(TextLine, RevealCharacterByCharacter) {
  CTextLineSprite run(&m_engine);
  Make(run, "AB", "", true, 50, 100);
  const struct {
    int32_t elapsed;
    int32_t first, second;
  } cases[] = {{100, 0, 0}, {125, 127, 0}, {150, 255, 0}, {175, 255, 127}, {500, 255, 255}};
  for (const auto& c : cases) {
    run.SetRevealAlpha(Items::kCharacters, 255, c.elapsed, 50);
    const auto& chars = run.GetSprites(Items::kCharacters);
    EXPECT_EQ(Engine(m_engine, chars[0])->alpha, c.first) << c.elapsed;
    EXPECT_EQ(Engine(m_engine, chars[1])->alpha, c.second) << c.elapsed;
  }
  // No time per character: hidden up to the start, then whole.
  run.SetRevealAlpha(Items::kCharacters, 200, 100, 0);
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kCharacters)[0])->alpha, 0);
  run.SetRevealAlpha(Items::kCharacters, 200, 101, 0);
  EXPECT_EQ(Engine(m_engine, run.GetSprites(Items::kCharacters)[1])->alpha, 200);
}

// Characters 8 x 16 at x 0 and 8; the area's corner goes to the origin (50, 50).
TEST_F(TextLine, ClippingCutsCrossingSpritesAndHidesOutsideOnes) {
  CTextLineSprite run(&m_engine);
  Make(run, "AB");
  int32_t w = 0, h = 0;
  run.SetPosition(0, 0, w, h);
  run.ClipToArea(50, 50, CRect(4, 0, 100, 100));
  const auto* a = Engine(m_engine, run.GetSprites(Items::kCharacters)[0]);
  const auto* b = Engine(m_engine, run.GetSprites(Items::kCharacters)[1]);
  EXPECT_EQ(std::vector<int32_t>(a->area, a->area + 4), (std::vector<int32_t>{4, 0, 4, 16}));
  EXPECT_EQ(a->x, 50);  // its right half at the origin
  EXPECT_EQ(a->y, 50);
  EXPECT_EQ(b->x, 54);
  EXPECT_TRUE(a->show && b->show);

  run.SetPosition(0, 0, w, h);
  run.ClipToArea(0, 0, CRect(10, 0, 100, 100));  // A wholly left of the area
  EXPECT_FALSE(a->show);
  EXPECT_TRUE(run.IsHidden(run.GetSprites(Items::kCharacters)[0]));
  run.SetShow(true);
  EXPECT_FALSE(a->show);  // stays hidden until the next clipping
  EXPECT_TRUE(b->show);
  EXPECT_EQ(std::vector<int32_t>(a->area, a->area + 4), (std::vector<int32_t>{0, 0, 0, 0}));

  run.ClipToArea(0, 0, CRect(0, 0, 0, 10));  // an empty area changes nothing
  EXPECT_TRUE(run.IsHidden(run.GetSprites(Items::kCharacters)[0]));
}

TEST(TextCharacters, SplitAndCount) {
  using Chars = std::vector<std::string>;
  EXPECT_EQ(partsengine::SplitTextCharacters("a\x82\xA0\nb"), (Chars{"a", "\x82\xA0", "b"}));
  EXPECT_EQ(partsengine::SplitTextCharacters("a\x82"), (Chars{"a", "\x82"}));
  EXPECT_EQ(partsengine::CountTextCharacters("\n\n"), 0);
  EXPECT_EQ(partsengine::CountTextCharacters("@ab\x81\x5C"), 4);
  // A GB18030 four-byte character is one glyph, as the text boxes count it.
  EXPECT_EQ(partsengine::SplitTextCharacters("\x95\x32\x82\x36z"),
            (Chars{"\x95\x32\x82\x36", "z"}));
}

}  // namespace
