// No glyph is cut by its cell: a deliberately proportional test font, served for the system face
// through the test-font override, gives glyphs wider, further right and lower than the cells of
// the dual-width layout; each comes out whole inside its cell, and the cells keep their widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/bdf_font_writer.h"
#include "support/font_override.h"
#include "text_rig.h"

namespace {

// Rows of a glyph: `height` rows `width` wide, set where `ink` says.
template <typename Ink>
std::vector<std::string> Rows(int width, int height, Ink ink) {
  std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink(x, y)) rows[size_t(y)][size_t(x)] = '#';
  return rows;
}

// The 64-pixel face (ascent 56) that size 16 draws from (four times the size). A single-byte
// cell is 32 × 64 supersampled pixels, 8 × 16 output pixels; a double-byte one 64 × 64.
omrtest::BdfFontWriter ProportionalFont() {
  omrtest::BdfFontWriter font;
  font.family = "Test Proportional";
  // M: 48 wide with a stem at each side, 40 rows standing on the baseline.
  font.glyphs.push_back(
      {'M', 52, 0, 40, Rows(48, 40, [](int x, int) { return x < 4 || x >= 44; })});
  // i: an 8-wide stem placed at 28, so that it sticks out of the 32-pixel cell.
  font.glyphs.push_back({'i', 40, 28, 40, Rows(8, 40, [](int, int) { return true; })});
  // g: 24 rows from 8 above the baseline, its foot 8 rows below the cell's bottom.
  font.glyphs.push_back({'g', 32, 4, 8, Rows(24, 24, [](int, int) { return true; })});
  // 口: an 80 × 80 frame, 4 thick, from 8 left of the pen and 8 above the cell.
  font.glyphs.push_back({0x53E3, 80, -8, 64, Rows(80, 80, [](int x, int y) {
                           return x < 4 || x >= 76 || y < 4 || y >= 76;
                         })});
  return font;
}

class GlyphFitTest : public omrtest::TextTest {};

TEST_F(GlyphFitTest, GlyphsLargerOrOutsideTheirCellAreDrawnWholeInsideIt) {
  omrtest::ScopedFontOverride font(ProportionalFont());
  CTextSpriteProperty style;
  style.m_type = 0;
  style.m_size = 16;
  struct Case {
    const char* what;
    const char* text;  // UTF-8
    int width;         // the layout's: half the size a single byte, the size a double byte
    std::vector<std::pair<int, int>> inked, clear;  // output pixels
  };
  const Case cases[] = {
      {"wider than the cell: scaled across, both stems kept",
       "M",
       8,
       {{0, 5}, {0, 13}, {7, 5}, {7, 13}},
       {{3, 8}, {4, 8}, {0, 3}}},
      {"sticking out at the right: centred",
       "i",
       8,
       {{3, 5}, {4, 5}, {3, 13}, {4, 13}},
       {{0, 8}, {1, 8}, {6, 8}, {7, 8}}},
      {"foot below the cell: moved up whole",
       "g",
       8,
       {{2, 10}, {2, 15}, {5, 10}, {5, 15}},
       {{2, 9}, {0, 12}, {7, 12}}},
      {"wider and taller than the cell: scaled both ways",
       "口",
       16,
       {{0, 8}, {15, 8}, {8, 0}, {8, 15}},
       {{8, 8}, {4, 4}, {11, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = platform::Sys(c.text);
    RefPtr<ISurface> s = Get(style, text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetWidth(), c.width);
    EXPECT_EQ(s->GetHeight(), 16);
    int32_t measured = 0;
    EXPECT_TRUE(m_manager.Creater().MeasureWidth(style, text, &measured));
    EXPECT_EQ(measured, c.width);
    for (auto [x, y] : c.inked) EXPECT_GT(s->GetPixelAddress(x, y)[3], 128) << x << ", " << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(s->GetPixelAddress(x, y)[3], 0) << x << ", " << y;
  }
}

}  // namespace
