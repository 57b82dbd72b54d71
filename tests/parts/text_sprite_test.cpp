// The text sprite (type 13): rows measured and placed by position code and origin mode, cut by
// the surface area, highlights spread over the runs, the reveal on its own clock, the setters
// that lay the text out again, its record, dump and EX keys; and a part of the engine showing one.
#include "parts/sprites/text_sprite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/gui_component.h"
#include "parts/core/gui_engine.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_component.h"
#include "platform/codepage.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"
#include "support/parts/text_sprite_writer.h"

namespace {

using partsengine::CTextSprite;
using partsengine::SpriteTransform;
using Items = partsengine::CTextLineSprite::Items;
using Drawn = omrtest::FakeSpriteEngine::Drawn;

// Mode 1, the default, puts the block's top left corner at (x, y); mode 5 centres the block on
// that point and mode 9 puts its bottom right corner there. Everything else in the transform keeps
// its default.
SpriteTransform At(float x, float y, int32_t mode = 1) {
  SpriteTransform t;
  t.x = x, t.y = y, t.originMode = mode;
  return t;
}

// The tests drive the sprite directly and read the result back from the fake engine, which keeps
// its sprites by number, so placement, alpha and visibility are checked where the engine would
// draw them.
class TextSpriteTest : public ::testing::Test {
 protected:
  // The engine sprite of character i of run r.
  const partsengine::EngineSprite* Char(const CTextSprite& s, size_t r, size_t i) const {
    // A line break takes a run of its own, so r counts breaks too: in «AB\n\nC» the run of C is 3.
    // Look the sprite up again after any setter, since a new layout makes new engine sprites.
    return m_engine.Find(s.GetRuns()[r]->GetSprites(Items::kCharacters)[i]->GetNumber());
  }

  // Declared before the sprite that holds its address, so it is built first and destroyed last.
  omrtest::FakeSpriteEngine m_engine;
  CTextSprite m_sprite{&m_engine};
};

TEST_F(TextSpriteTest, NewSpriteHasNothingToShow) {
  EXPECT_EQ(m_sprite.GetType(), 13);
  EXPECT_TRUE(m_sprite.GetRuns().empty());
  EXPECT_FALSE(m_sprite.HasSurface());
  EXPECT_EQ(m_sprite.GetWidth(), 0);
  EXPECT_EQ(m_sprite.GetHeight(), 0);
  EXPECT_EQ(m_sprite.GetRubyCharProperty().m_size, 10);
  EXPECT_EQ(m_sprite.GetTextPosition(), 7);
  EXPECT_TRUE(m_sprite.GetDashJoining());
  m_sprite.SetTransform(At(10, 10));
  // Placing a sprite without text must not make engine sprites.
  EXPECT_TRUE(m_engine.m_map.empty());
}

// «AB», two line breaks, «C»: the empty row adds its line break's height when placed.
TEST_F(TextSpriteTest, EmptyRowsAreMeasuredPlacedAndCountedApart) {
  m_sprite.SetLineSpacing(4);
  m_sprite.SetText("AB\n\nC");
  int32_t w = 0, h = 0;
  m_sprite.MeasureText(w, h);
  // Two characters of 8 pixels each at the default size of 16.
  EXPECT_EQ(w, 16);
  // Here the empty row counts 0 high but keeps its spacing: 16 + 4 + 0 + 4 + 16 = 40.
  EXPECT_EQ(h, 40);
  // The placed height gives the empty row the 16 of its line break: 16 + 4 + 16 + 4 + 16 = 56. The
  // two results differ on purpose, so one cannot stand in for the other.
  EXPECT_EQ(m_sprite.GetHeight(), 56);
  m_sprite.SetTransform(At(10, 20));
  EXPECT_EQ(Char(m_sprite, 0, 0)->y, 20);
  EXPECT_EQ(Char(m_sprite, 3, 0)->y, 60);  // C 40 below A
  EXPECT_EQ(Char(m_sprite, 3, 0)->x, 10);
}

// Size 18 (9 pixels a byte), spacing 14 and line spacing -5 make «abcde», «ab» 101 x 31.
TEST_F(TextSpriteTest, OriginModeMovesTheBlockAndCodesAlignRows) {
  m_sprite.SetFontSize(18);
  m_sprite.SetCharSpacing(14);
  m_sprite.SetLineSpacing(-5);
  m_sprite.SetText("abcde\nab");
  m_sprite.SetTransform(At(200, 100, 5));
  // Five characters of 9 and four gaps of 14 make 101, and half of that, rounded down, is 50: 200
  // - 50 = 150. No gap follows the last character.
  EXPECT_EQ(Char(m_sprite, 0, 0)->x, 150);
  // Two rows of 18 with -5 between them make 31, and half of that, rounded down, is 15: 100 - 15 =
  // 85.
  EXPECT_EQ(Char(m_sprite, 0, 0)->y, 85);
  EXPECT_EQ(m_sprite.GetScreenRect(), partsengine::CRect(150, 85, 101, 31));
  EXPECT_EQ(m_sprite.GetOriginOffsetX(At(200, 100, 5)), 150);
  // Mode 9 takes off the whole height, 100 - 31 = 69, and reads it from the transform passed in,
  // not from the one set before.
  EXPECT_EQ(m_sprite.GetOriginOffsetY(At(200, 100, 9)), 69);

  // Rows right-aligned (code 9): «ab» (32 wide) ends where «abcde» ends.
  m_sprite.SetTextPosition(9);
  m_sprite.SetTransform(At(0, 0));
  // Run 1 is the line break, so «ab» is run 2. Its width is 9 + 14 + 9 = 32.
  EXPECT_EQ(Char(m_sprite, 2, 0)->x, 101 - 32);
  // A smaller run centred in its row's height (code 5) between taller ones.
  CTextSprite mixed(&m_engine);
  mixed.SetTagProcessing(true);
  mixed.SetTextPosition(5);
  mixed.SetText("@font size=24@A@/font@b");
  mixed.SetTransform(At(0, 0));
  EXPECT_EQ(Char(mixed, 0, 0)->y, 0);
  // The tag ends the first run, so «b» at the default 16 shares a row 24 high with «A»: (24 - 16)
  // / 2 = 4.
  EXPECT_EQ(Char(mixed, 1, 0)->y, 4);

  // The rectangle is half open: with a width of 101 and a height of 31, x 100 and y 30 are the
  // last pixels inside and x 101 is already out.
  EXPECT_TRUE(m_sprite.HitTest(100, 30, At(0, 0), false));
  EXPECT_FALSE(m_sprite.HitTest(101, 30, At(0, 0), false));
}

// Rows 16 high every 20 pixels; the area shows rows «b» and «c» with its top at the origin.
TEST_F(TextSpriteTest, SurfaceAreaShowsItsPartAtTheOrigin) {
  m_sprite.SetLineSpacing(4);
  m_sprite.SetText("a\nb\nc\nd");
  // A negative corner leaves the stored area as it was, here the empty one that cuts nothing.
  m_sprite.SetSurfaceArea(-1, 0, 10, 10);  // refused
  EXPECT_EQ(m_sprite.GetSurfaceArea(), partsengine::CRect());
  // The text and spacing setters have marked the sprite already; without this the next check would
  // pass whatever SetSurfaceArea does.
  m_sprite.ClearChanged();
  // The rows start at 0, 20, 40 and 60. The area covers 20 up to but not including 60, so «a»,
  // which ends at 16, and «d», which starts at 60, fall outside.
  m_sprite.SetSurfaceArea(0, 20, 200, 40);
  EXPECT_TRUE(m_sprite.IsChanged());
  m_sprite.SetTransform(At(5, 100));
  const struct {
    size_t run;
    bool show;
    float y;
  } rows[] = {{0, false, 0}, {2, true, 100}, {4, true, 120}, {6, false, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Char(m_sprite, r.run, 0)->show, r.show) << r.run;
    if (r.show) {
      EXPECT_EQ(Char(m_sprite, r.run, 0)->y, r.y) << r.run;
    }
  }
  // The size is that of the area cut to the text: 40 of the 56 pixels left below its top, and 8
  // wide because the text is narrower than 200.
  EXPECT_EQ(m_sprite.GetHeight(), 40);
  EXPECT_EQ(m_sprite.GetWidth(), 8);
  EXPECT_EQ(m_sprite.GetScreenRect(), partsengine::CRect(5, 100, 8, 40));
}

TEST_F(TextSpriteTest, HighlightsAreCutIntoRunIndices) {
  m_sprite.SetTagProcessing(true);
  m_sprite.SetText("ab@font r=0@cdefg");
  // First character and count, then the colour. Positions count shown characters, not those of the
  // tag, so this covers «defg».
  m_sprite.SetHighlight(3, 4, 1, 2, 3);
  m_sprite.SetTransform(At(0, 0));
  const auto& runs = m_sprite.GetRuns();
  EXPECT_TRUE(runs[0]->GetHighlights().empty());
  ASSERT_EQ(runs[1]->GetHighlights().size(), 1u);
  // Run 1 starts at character 2, so character 3 of the text is index 1 in the run.
  EXPECT_EQ(runs[1]->GetHighlights()[0].m_first, 1);
  EXPECT_EQ(runs[1]->GetHighlights()[0].m_count, 4);
  // One box is made for each highlighted character.
  EXPECT_EQ(runs[1]->GetSprites(Items::kBoxes).size(), 4u);
  m_sprite.SetTransform(At(0, 0));  // made anew, not added to
  EXPECT_EQ(runs[1]->GetSprites(Items::kBoxes).size(), 4u);
  m_sprite.ClearHighlights();
  // The boxes follow the list of ranges when the sprite is placed, so the check comes after
  // another SetTransform.
  m_sprite.SetTransform(At(0, 0));
  EXPECT_TRUE(runs[1]->GetSprites(Items::kBoxes).empty());
}

TEST_F(TextSpriteTest, RevealFollowsTheSpritesClock) {
  m_sprite.SetCharDisplayTime(100);
  m_sprite.SetText("ABCD");
  m_sprite.Update(250);
  // The character alphas are read after SetAlpha, which shares the given alpha out by the clock.
  m_sprite.SetAlpha(255);
  std::vector<int32_t> alphas;
  for (size_t i = 0; i < 4; ++i) alphas.push_back(Char(m_sprite, 0, i)->alpha);
  // Each character fades in over its own 100: at 250 the first two are done, the third is halfway,
  // 255 * 50 / 100 = 127, and the fourth has not begun.
  EXPECT_EQ(alphas, (std::vector<int32_t>{255, 255, 127, 0}));
  m_sprite.ResetTime();
  m_sprite.SetAlpha(255);
  EXPECT_EQ(Char(m_sprite, 0, 0)->alpha, 0);
  m_sprite.Update(INT32_MAX);
  // A plain addition would overflow a signed int here, which is undefined in C++, and a negative
  // clock would hide the text again.
  m_sprite.Update(INT32_MAX);  // the clock stops at the end of its range
  EXPECT_EQ(m_sprite.GetElapsedTime(), INT32_MAX);
}

TEST_F(TextSpriteTest, SettersLayOutAgainOnlyOnAChange) {
  m_sprite.SetText("ab");
  m_sprite.ClearChanged();
  m_sprite.SetText("ab");
  // 16 is the size a new sprite already has, and the property below is the default one, so all
  // three calls repeat what is stored.
  m_sprite.SetFontSize(16);
  m_sprite.SetCharProperty(partsengine::CCharSpriteProperty());
  EXPECT_FALSE(m_sprite.IsChanged());
  // The engine number serves as the mark of a layout: it stays the same only while the characters
  // are not made again.
  const int32_t number = Char(m_sprite, 0, 0)->number;
  m_sprite.SetRubyCharSpacing(3);  // changed, no new layout
  EXPECT_TRUE(m_sprite.IsChanged());
  EXPECT_EQ(Char(m_sprite, 0, 0)->number, number);
  m_sprite.SetFontSize(20);
  // The new size reaches the engine without another SetTransform.
  EXPECT_EQ(Char(m_sprite, 0, 0)->height, 20);

  m_sprite.SetText("a\nb\nc");
  m_sprite.DeleteFirstLine();
  EXPECT_EQ(m_sprite.GetText(), "b\nc");
  m_sprite.SetText("abc");
  // Text without a line break has no first line to drop and stays whole.
  m_sprite.DeleteFirstLine();
  EXPECT_EQ(m_sprite.GetText(), "abc");

  // The whole stored text is laid out again: a tag split over two calls is honoured.
  m_sprite.SetTagProcessing(true);
  // The tag is still open after this call. Laying out only the added «0@X» would lose it; joined,
  // the text splits into the runs «x» and «X».
  m_sprite.SetText("x@font size=2");
  m_sprite.AddText("0@X");
  ASSERT_EQ(m_sprite.GetRuns().size(), 2u);
  EXPECT_EQ(m_sprite.GetRuns()[1]->m_style.m_size, 20);

  const auto& texts = m_sprite.GetDecoratedTexts();
  ASSERT_EQ(texts.size(), 1u);
  // The stored text keeps its tags, which is what lets a later setter lay it out again.
  EXPECT_EQ(texts[0]->m_text, "x@font size=20@X");
  EXPECT_EQ(texts[0]->m_decoration.m_style.m_size, 20);
}

TEST_F(TextSpriteTest, ImagesRoundTripFieldByField) {
  m_sprite.SetFontColor(1, 2, 3);
  m_sprite.SetRubyCharProperty(partsengine::CCharSpriteProperty(1, 8, 4, 5, 6, 0, 1, 0, 0, 0));
  m_sprite.SetLineSpacing(3);
  m_sprite.SetShowLineBreaks(true);
  m_sprite.Update(77);
  m_sprite.SetCharDisplayTime(12);
  m_sprite.SetTextPosition(5);
  m_sprite.SetSurfaceArea(1, 2, 300, 400);
  m_sprite.SetHighlight(1, 2, 10, 20, 30);
  m_sprite.AddHighlight(4, 1, 40, 50, 60);
  m_sprite.SetTagProcessing(true);
  // Set after the highlights, which must outlive a change of text.
  m_sprite.SetText("a\nb");
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_sprite.SaveBinary(out));
  // The reference points into the maker and the analyser below reads the same bytes, so the maker
  // must stay alive until the load is done.
  const std::vector<uint8_t>& image = out.GetImage();

  CTextSprite back(&m_engine);
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.LoadBinary(7, in));
  // Bytes left over would be read as the start of whatever follows the sprite in a larger image.
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_TRUE(back.GetCharProperty() == m_sprite.GetCharProperty());
  EXPECT_TRUE(back.GetRubyCharProperty() == m_sprite.GetRubyCharProperty());
  EXPECT_EQ(back.GetLineSpacing(), 3);
  EXPECT_TRUE(back.GetShowLineBreaks());
  EXPECT_EQ(back.GetElapsedTime(), 77);
  EXPECT_EQ(back.GetCharDisplayTime(), 12);
  EXPECT_EQ(back.GetTextPosition(), 5);
  EXPECT_EQ(back.GetSurfaceArea(), partsengine::CRect(1, 2, 300, 400));
  ASSERT_EQ(back.GetHighlights().size(), 2u);
  EXPECT_EQ(back.GetHighlights()[1].m_first, 4);
  // The last character is included: 4 + 1 - 1 = 4.
  EXPECT_EQ(back.GetHighlights()[1].m_last, 4);
  EXPECT_EQ(back.GetHighlights()[1].m_b, 60);
  EXPECT_EQ(back.GetText(), "a\nb");
  EXPECT_TRUE(back.GetTagProcessing());
  EXPECT_TRUE(back.GetDashJoining());
  // The load lays the text out itself, with the flags read after it already applied; no setter is
  // called in between.
  EXPECT_EQ(back.GetRuns().size(), 4u);  // a, " ", line break, b

  // The writer's record reads as the sprite's own.
  omrtest::TextSpriteImage written;
  // Only fields that differ from the writer's defaults are set, so a field written in another
  // order shows up as a wrong value.
  written.text.size = 20, written.ruby.r = 7, written.position = 3, written.perChar = 40;
  written.highlights = {{0, 2, 1, 2, 3}};
  written.body = "ab";
  const std::vector<uint8_t> record = omrtest::WriteTextSpriteImage(written);
  CTextSprite fromWriter(&m_engine);
  fileimage::CFileImageAnalyser whole(record.data(), record.size());
  ASSERT_TRUE(fromWriter.LoadBinary(7, whole));
  EXPECT_EQ(fromWriter.GetCharProperty().m_size, 20);
  EXPECT_EQ(fromWriter.GetRubyCharProperty().m_colour.m_r, 7);
  EXPECT_EQ(fromWriter.GetRuns().size(), 1u);
}

// Cut records fail; a highlight count the bytes left cannot hold fails before any range is read
// (each range takes 20 bytes; the text and two flags follow).
TEST_F(TextSpriteTest, DamagedImagesFail) {
  omrtest::TextSpriteImage base;
  base.highlights = {{0, 1, 1, 1, 1}};
  base.body = "text";
  // The length of the whole record, so the last cut stays right if the text changes.
  const size_t size = omrtest::WriteTextSpriteImage(base).size();
  const struct {
    std::optional<int32_t> count;
    std::optional<size_t> cutAt;
    bool loads;
    size_t highlights;
  } cases[] = {
      {std::nullopt, std::nullopt, true, 1},
      {std::nullopt, size_t(47), false, 0},   // inside the text decoration
      {std::nullopt, size_t(96), false, 0},   // before the line-break flag
      {std::nullopt, size_t(124), false, 0},  // inside the surface area
      {std::nullopt, size - 1, false, 1},     // the dash flag missing
      {2, std::nullopt, false, 0},            // two ranges claimed, 27 bytes left
      {0x0FFFFFFF, std::nullopt, false, 0},
      {-5, std::nullopt, true, 0},  // a negative count reads no range
  };
  for (const auto& c : cases) {
    omrtest::TextSpriteImage image = base;
    image.count = c.count, image.cutAt = c.cutAt;
    // The reader takes no range for a negative count, so the bytes of one left in the record would
    // be read as the text.
    if (c.count && *c.count < 0) image.highlights.clear();
    const std::vector<uint8_t> bytes = omrtest::WriteTextSpriteImage(image);
    CTextSprite sprite(&m_engine);
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    EXPECT_EQ(sprite.LoadBinary(7, in), c.loads) << c.count.value_or(99) << " " << bytes.size();
    // A refused count leaves no highlights, while a record cut after the ranges keeps the one
    // already read: a failed load does not empty the sprite.
    EXPECT_EQ(sprite.GetHighlights().size(), c.highlights) << c.count.value_or(99);
  }
}

TEST_F(TextSpriteTest, DumpsItsKeysAndReadsThemFromEX) {
  m_sprite.SetHighlight(1, 2, 3, 4, 5);
  // A backslash and a line break, both of which the dump has to escape to keep the value on one
  // line.
  m_sprite.SetText("a\\b\n");
  std::string dump;
  ASSERT_TRUE(m_sprite.DumpText("T\t", dump));
  // The dump is in the engine's code page, while the expected lines are UTF-8 literals.
  const std::string text = platform::ToUtf8(dump);
  for (const char* line :
       {"T\t改行を表示する = 0\r\nT\t一文字辺りの表示時間 = 0\r\nT\tテキスト位置 = 7\r\n"
        "T\tサーフェイスエリア = [0, 0, 0, 0]\r\nT\tテキスト = \"a\\\\b\\n\"\r\n"
        "T\tタグ処理有効 = 0\r\nT\tダッシュ結合有効 = 1\r\nT\tハイライト\r\nT\t*\t要素0\r\n"
        "T\t*\t*\t開始位置 = 1\r\nT\t*\t*\t文字数 = 2\r\nT\t*\t*\t色 = [3, 4, 5]\r\n"
        "T\tテキスト装飾\r\nT\t*\tフォントタイプ = 0\r\n",
        "T\t*\t行間隔 = 0\r\nT\tルビ装飾\r\nT\t*\tフォントタイプ = 0\r\nT\t*\tフォント尺寸 = "
        "10\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;

  const std::string ex = platform::FromUtf8(
      "F * 改行を表示する = 1 * 一文字辺りの表示時間 = 20 * テキスト位置 = 5"
      " * サーフェイスエリア = [1, 2, 3, 4] * テキスト = \"x@font size=20@y\""
      " * タグ処理有効 = 1 * ダッシュ結合有効 = 1"
      " * ハイライト ** 要素0 *** 開始位置 = 2 *** 文字数 = 3 *** 色 = [7, 8, 9]"
      " ** 要素1 *** 開始位置 = 5"
      " * テキスト装飾 ** フォント尺寸 = 12 ** 行間隔 = 2 * ルビ装飾 ** フォント尺寸 = 6\n"
      "E * テキスト = \"a\"\n");
  auto* reader = exfile::CreateEXReaderFromText(ex.data(), ex.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  // The holder keeps the reader for the loads below, so the test gives up its own reference here.
  reader->Release();
  CTextSprite full(&m_engine);
  ASSERT_TRUE(full.LoadEX(nullptr, node, "F"));
  EXPECT_TRUE(full.GetShowLineBreaks());
  EXPECT_EQ(full.GetCharDisplayTime(), 20);
  EXPECT_EQ(full.GetTextPosition(), 5);
  EXPECT_EQ(full.GetSurfaceArea(), partsengine::CRect(1, 2, 3, 4));
  EXPECT_TRUE(full.GetTagProcessing());
  ASSERT_EQ(full.GetHighlights().size(), 2u);
  EXPECT_EQ(full.GetHighlights()[0].m_count, 3);
  EXPECT_EQ(full.GetHighlights()[0].m_g, 8);
  // Element 1 names only its start; the keys it leaves out do not stop it from being read.
  EXPECT_EQ(full.GetHighlights()[1].m_first, 5);
  EXPECT_EQ(full.GetCharProperty().m_size, 12);
  EXPECT_EQ(full.GetLineSpacing(), 2);
  EXPECT_EQ(full.GetRubyCharProperty().m_size, 6);
  ASSERT_EQ(full.GetRuns().size(), 2u);
  // The text key comes before the tag flag and the decoration, yet the tag is honoured and its 20
  // wins over the base size of 12, so the layout has to wait for all the keys.
  EXPECT_EQ(full.GetRuns()[1]->m_style.m_size, 20);

  // This differs from a new sprite, which starts with position 7 and dash joining on.
  CTextSprite bare(&m_engine);  // keys left out read as 0
  ASSERT_TRUE(bare.LoadEX(nullptr, node, "E"));
  EXPECT_EQ(bare.GetTextPosition(), 0);
  EXPECT_FALSE(bare.GetDashJoining());
  EXPECT_FALSE(bare.GetTagProcessing());
  EXPECT_EQ(bare.GetRuns().size(), 1u);
}

// A part whose state 1 is a text sprite, drawn by the engine's frames.
TEST(TextSpritePart, ShowsItsRowsThroughTheEngine) {
  omrtest::FakePartsHost host;
  omrtest::FakeSpriteEngine engine;
  partsengine::PartsEngineComponent().create(ComponentContext{});
  auto* parts = partsengine::GetPartsEngine();
  auto* part = parts->GetMainScene().GetStack().GetList().Get(1);
  part->GetModel().m_x = 10, part->GetModel().m_y = 20;
  // Asking for state 1 as a text sprite turns it into one, which the type check below confirms.
  CTextSprite* text = part->GetLLParts()->GetSpriteAs<partsengine::CTextSprite>(1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(part->GetLLParts()->GetSpriteType(1), 13);
  text->SetLineSpacing(4);
  text->SetText("AB\n\nC");
  for (int i = 0; i < 10; ++i) parts->Frame(16, false, false);
  // The part's position is the origin: B stands 8 to the right of A, and C 40 below, past the
  // empty row. The line breaks draw nothing.
  EXPECT_EQ(engine.Capture(),
            (std::vector<Drawn>{{"A", 10, 20, 255}, {"B", 18, 20, 255}, {"C", 10, 60, 255}}));
  partsengine::PartsEngineComponent().destroy();
}

}  // namespace
