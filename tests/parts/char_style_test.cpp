// Character styles: the cell a character occupies and its inverse, equality down to the alphas,
// the decoration's 48-byte record (colours stored blue first, alphas not stored), its dump lines
// and its EX keys with clamped colours; and the copy of a style into the sprite engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "data/ex_reader.h"
#include "data/ex_reader_holder.h"
#include "parts/core/char_sprite_property.h"
#include "platform/codepage.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CCharSpriteProperty;
using partsengine::CTextDecoration;

// Fixes type 0, white text and a black edge, so the cell size cases differ only in size, weight
// and edge.
CCharSpriteProperty Style(int32_t size, float weight, float edge) {
  return CCharSpriteProperty(0, size, 255, 255, 255, weight, edge, 0, 0, 0);
}

// The cell is the size rounded up to even, plus the weight and the edge counted on both sides.
// Size 15 with weight 3 gives 16 + 2 * 3 = 22, and a fractional edge of 1.5 adds 4 to 16.
// SetCellSize goes the other way and stores the size that fits a wanted cell.
TEST(CharStyle, CellSizeAndItsInverse) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const struct {
    int32_t size;
    float weight, edge;
    int32_t cell;
  } cases[] = {
      {16, 0, 0, 16},
      {17, 0, 0, 18},
      {16, 0.2f, 0, 18},
      {16, 0, 1.5f, 20},
      {15, 3, 0, 22},
      {4, 10, 0, 12},  // the weight is capped at the size
      {-3, 0, 0, -8},  // even -2, plus twice the weight capped at -3
      {16, kNaN, 0, 16},
      // Sums beyond the int32 range stay at its end instead of wrapping.
      {INT32_MAX, 0, 0, INT32_MAX},
      {INT32_MAX, 1e30f, 0, INT32_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Style(c.size, c.weight, c.edge).GetCellSize(), c.cell)
        << c.size << " " << c.weight << " " << c.edge;

  // An edge of 2 takes 4 off the cell, so 20 leaves 16. A cell of 21 leaves 17, which is raised to
  // the even 18.
  CCharSpriteProperty style = Style(16, 0, 2.0f);
  style.SetCellSize(20);
  EXPECT_EQ(style.m_size, 16);
  style.SetCellSize(21);  // odd: one more
  EXPECT_EQ(style.m_size, 18);
  // The edge is far beyond the int32 range, so the size stops at the lowest value instead of
  // wrapping.
  style.m_edge = 1e30f;
  style.SetCellSize(20);
  EXPECT_EQ(style.m_size, INT32_MIN);
}

TEST(CharStyle, EqualityTakesEveryFieldAlphasIncluded) {
  // The constructor clamps colours to 0..255, here 300 to 255 and -4 to 0, and sets both alphas to
  // 255. The style therefore equals one built from the clamped values.
  const CCharSpriteProperty base(1, 20, 300, -4, 7, 1.5f, 2.0f, 9, 8, 7);
  EXPECT_EQ(base.m_colour.m_r, 255);
  EXPECT_EQ(base.m_colour.m_g, 0);
  EXPECT_EQ(base.m_colour.m_a, 255);
  EXPECT_EQ(base.m_edgeColour.m_a, 255);
  EXPECT_TRUE(base == CCharSpriteProperty(1, 20, 255, 0, 7, 1.5f, 2.0f, 9, 8, 7));

  // Each copy differs from the base in a single field, so a field left out of the comparison shows
  // up as its index in the failure output.
  std::vector<CCharSpriteProperty> others(7, base);
  others[0].m_type = 2;
  others[1].m_colour.m_a = 254;
  others[2].m_edgeColour.m_a = 0;
  others[3].m_weight = 1.25f;
  others[4].m_edge = std::numeric_limits<float>::quiet_NaN();
  others[5].m_edgeColour.m_b = 6;
  others[6].m_size = 21;
  for (size_t i = 0; i < others.size(); ++i) {
    EXPECT_FALSE(base == others[i]) << i;
    EXPECT_TRUE(base != others[i]) << i;
  }
  EXPECT_FALSE(others[4] == others[4]);  // a NaN equals nothing
}

TEST(TextDecorationImage, RoundTripsBitForBitWithColoursBlueFirst) {
  CTextDecoration d;
  // All six colour values differ, so a swapped channel or a mix-up of text and edge colour cannot
  // pass unnoticed.
  d.m_style = CCharSpriteProperty(3, 24, 10, 20, 30, 0.1f, -2.5f, 40, 50, 60);
  d.m_style.m_colour.m_a = 7;  // alphas are not stored
  d.m_charSpacing = -1, d.m_lineSpacing = 5;
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(d.WriteBinary(out));
  const std::vector<uint8_t>& image = out.GetImage();
  ASSERT_EQ(image.size(), 48u);
  // Reads the four bytes at an offset as an int32; memcpy avoids any alignment demand on the byte
  // buffer.
  auto at = [&](size_t offset) {
    int32_t v;
    std::memcpy(&v, image.data() + offset, 4);
    return v;
  };
  // Offsets 20 and 24 are left out because they hold the weight and the edge as floats, which the
  // read back below checks.
  EXPECT_EQ(std::vector<int32_t>(
                {at(0), at(4), at(8), at(12), at(16), at(28), at(32), at(36), at(40), at(44)}),
            std::vector<int32_t>({3, 24, 30, 20, 10, 60, 50, 40, -1, 5}));

  CTextDecoration back;
  fileimage::CFileImageAnalyser in(image.data(), image.size());
  ASSERT_TRUE(back.ReadBinary(in));
  EXPECT_EQ(in.GetRemaining(), 0u);
  // Reading sets the alpha to 255, not the 7 that was never stored, so the expected style has to
  // be changed before comparing.
  d.m_style.m_colour.m_a = 255;
  EXPECT_TRUE(back.m_style == d.m_style);
  // Compares the raw bits, which is stricter than float equality: 0.1 has no exact binary form and
  // must come back unrounded.
  EXPECT_EQ(std::memcmp(&back.m_style.m_weight, &d.m_style.m_weight, 4), 0);
  EXPECT_EQ(back.m_charSpacing, -1);
  EXPECT_EQ(back.m_lineSpacing, 5);

  // One byte short: false, nothing read, the decoration as it was.
  fileimage::CFileImageAnalyser shortImage(image.data(), 47);
  CTextDecoration untouched;
  // A value other than the default, so that a failed read which reset the decoration would be
  // noticed.
  untouched.m_lineSpacing = 9;
  EXPECT_FALSE(untouched.ReadBinary(shortImage));
  EXPECT_EQ(shortImage.GetRemaining(), 47u);
  EXPECT_TRUE(untouched.m_style == CCharSpriteProperty());
  EXPECT_EQ(untouched.m_lineSpacing, 9);
}

TEST(TextDecorationText, DumpsEightLinesAndLoadsClampedColoursFromEX) {
  std::string dump;
  ASSERT_TRUE(CTextDecoration().DumpText("P\t", dump));
  EXPECT_EQ(platform::ToUtf8(dump),
            "P\tフォントタイプ = 0\r\nP\tフォント尺寸 = 16\r\n"
            "P\tフォント色 = [255, 255, 255]\r\nP\tフォント太さ = 0.000000\r\n"
            "P\tフォント縁取り = 0.000000\r\nP\tフォント縁取り色 = [0, 0, 0]\r\n"
            "P\t字間隔 = 0\r\nP\t行間隔 = 0\r\n");

  const std::string text = platform::FromUtf8(
      "D * フォントタイプ = 2 * フォント尺寸 = 20 * フォント色 = [-5, 300, 7]"
      " * フォント太さ = 1.5 * フォント縁取り = 2.0 * フォント縁取り色 = [1, 2, 300]"
      " * 字間隔 = 3 * 行間隔 = 4\n"
      "E * 字間隔 = 1\n");
  auto* reader = exfile::CreateEXReaderFromText(text.data(), text.size());
  ASSERT_NE(reader, nullptr);
  common::CEXReader node(reader);
  // The node is still read after this call, so it relies on the holder's own reference to the
  // reader.
  reader->Release();
  CTextDecoration d;
  ASSERT_TRUE(d.LoadEX(node, "D"));
  EXPECT_TRUE(d.m_style == CCharSpriteProperty(2, 20, 0, 255, 7, 1.5f, 2.0f, 1, 2, 255));
  EXPECT_EQ(d.m_charSpacing, 3);
  EXPECT_EQ(d.m_lineSpacing, 4);
  // Missing keys read as 0: no default survives.
  ASSERT_TRUE(d.LoadEX(node, "E"));
  // The same object still held D's values, so this also shows that loading overwrites them. The
  // size becomes 0, not the default 16.
  EXPECT_TRUE(d.m_style == CCharSpriteProperty(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(d.m_charSpacing, 1);
}

TEST(CharStyle, AppliedToTheEngineAsOnePackedProperty) {
  omrtest::FakeSpriteEngine engine;
  partsengine::ApplyCharPropertyToSpriteEngine(
      &engine, CCharSpriteProperty(4, 30, 1, 2, 3, 0.5f, 1.5f, 4, 5, 6));
  const partsengine::TextProperty& p = engine.m_textProperty;
  EXPECT_EQ(p.type, 4);
  EXPECT_EQ(p.size, 30);
  // Red sits in the lowest byte and alpha in the highest: 1, 2, 3 with alpha 255 pack to FF 03 02
  // 01.
  EXPECT_EQ(p.colour, 0xFF030201u);
  EXPECT_EQ(p.weight, 0.5f);
  EXPECT_EQ(p.edge, 1.5f);
  EXPECT_EQ(p.edgeColour, 0xFF060504u);
  partsengine::ApplyCharPropertyToSpriteEngine(nullptr, CCharSpriteProperty());  // no engine
}

}  // namespace
