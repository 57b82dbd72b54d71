// Text sprites: sizes of system-font characters with bold and edge, the composite's colours,
// widths, the cache and its trim, and dash lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "sprite/dash_text_sprite_creater.h"
#include "sprite/glyph_raster.h"
#include "support/bdf_font_writer.h"
#include "text_rig.h"

namespace {

using omrtest::FontPackGlyph;
using omrtest::IndexOf;
using omrtest::PackOf;

struct Pixel {
  uint8_t r, g, b, a;
};
Pixel At(ISurface* s, int x, int y) {
  const uint8_t* p = s->GetPixelAddress(x, y);
  return {p[0], p[1], p[2], p[3]};
}
int MaxAlpha(ISurface* s) {
  int best = 0;
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) best = std::max(best, int(At(s, x, y).a));
  return best;
}

CTextSpriteProperty Style(int32_t type, int32_t size, float bold = 0, float edge = 0) {
  CTextSpriteProperty style;
  style.m_type = type;
  style.m_size = size;
  style.m_bold = bold;
  style.m_edge = edge;
  return style;
}

class TextSpriteTest : public omrtest::TextTest {};

TEST_F(TextSpriteTest, SystemFontSurfaceSizes) {
  struct Case {
    const char* what;
    CTextSpriteProperty style;
    std::string text;
    int w, h;
  };
  const Case cases[] = {
      {"one ASCII letter", Style(0, 16), "A", 8, 16},
      {"a double-byte character", Style(0, 16), platform::Sys("あ"), 16, 16},
      {"serif face", Style(1, 16), platform::Sys("永"), 16, 16},
      {"odd size", Style(0, 15), "A", 8, 15},
      {"bold 1.5 is 2 whole pixels", Style(0, 16, 1.5f), "A", 12, 20},
      {"edge 2 with bold 1", Style(0, 16, 1.0f, 2.0f), "A", 12, 20},
      {"bold limited by the size", Style(0, 2, 9.0f), "A", 1 + 4, 2 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<ISurface> s = Get(c.style, c.text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetWidth(), c.w);
    EXPECT_EQ(s->GetHeight(), c.h);
    EXPECT_TRUE(s->HasPixel() && s->HasAlpha());
    EXPECT_GT(MaxAlpha(s.get()), 128);  // the glyph was drawn
  }
  // Nothing to draw: an empty text, a size below 1, NaN radii still draw plainly.
  EXPECT_FALSE(Get(Style(0, 16), ""));
  EXPECT_FALSE(Get(Style(0, 0), "A"));
  const CTextSpriteProperty nanStyle = Style(0, 16, std::nanf(""), std::nanf(""));
  RefPtr<ISurface> nan = Get(nanStyle, "A");
  ASSERT_TRUE(nan);
  EXPECT_EQ(nan->GetWidth(), 8);
  EXPECT_EQ(Get(nanStyle, "A").get(), nan.get());  // found again in the cache
}

// A pack glyph makes the composite exact: text of size 4 (16 supersampled rows, 16 wide) with
// its middle 8 × 8 set, i.e. output pixels 1 and 2 of a 4 × 4 glyph.
// Font files of the test's own, in the order of a sorted list; a character goes to the first
// that has it, as fontconfig's list by character set does.
class ListedFonts : public ITextFontFiles {
 public:
  win32only::FontFace FaceFile(int32_t) override { return {m_files.empty() ? "" : m_files[0], 0}; }
  win32only::FontFace FileWithChar(int32_t, uint32_t codePoint) override {
    m_asked.push_back(codePoint);
    for (const std::string& file : m_files) {
      CGlyphRaster raster;
      if (raster.SetFont(file, 64) && raster.HasGlyph(codePoint)) return {file, 0};
    }
    return {};
  }
  std::vector<std::string> m_files;
  std::vector<uint32_t> m_asked;
};

std::vector<std::string> Block(int width, int height) {
  return std::vector<std::string>(size_t(height), std::string(size_t(width), '#'));
}

// The chosen face has CJK but no Latin letters (as a CJK fallback face may be): "A" comes from
// the next face of the list that has it, at the nominal width; a character the face has never
// asks the list; one that no face has draws blank.
TEST_F(TextSpriteTest, CharactersTheFaceLacksComeFromTheNextFaceThatHasThem) {
  omrtest::BdfFontWriter cjk;  // 一 only: a bar over rows 24-31 of the 64-pixel cell
  cjk.family = "Test CJK";
  cjk.glyphs = {{0x4E00, 64, 0, 32, Block(64, 8)}};
  omrtest::BdfFontWriter latin;  // A: an 8 × 8 block at the cell's top left; 一 elsewhere
  latin.family = "Test Latin";
  latin.glyphs = {{'A', 32, 0, 56, Block(8, 8)}, {0x4E00, 64, 0, 8, Block(64, 8)}};
  ListedFonts fonts;
  for (auto [name, font] : {std::pair{"cjk.bdf", &cjk}, std::pair{"latin.bdf", &latin}}) {
    fonts.m_files.push_back((m_dir.Path() / name).string());
    ASSERT_TRUE(font->Save(fonts.m_files.back()));
  }
  m_manager.Creater().SetFontFiles(&fonts);
  struct Case {
    const char* text;  // UTF-8
    int width;
    std::vector<std::pair<int, int>> opaque, clear;  // output pixels
    std::vector<uint32_t> asked;
  };
  const Case cases[] = {
      {"A", 8, {{0, 0}, {1, 1}}, {{2, 0}, {0, 2}, {5, 7}}, {'A'}},
      {"一", 16, {{0, 6}, {15, 7}}, {{0, 0}, {0, 12}}, {}},
      {"Z", 8, {}, {{0, 0}, {1, 1}, {4, 8}}, {'Z'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fonts.m_asked.clear();
    RefPtr<ISurface> s = Get(Style(0, 16), platform::Sys(c.text));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetWidth(), c.width);
    EXPECT_EQ(s->GetHeight(), 16);
    for (auto [x, y] : c.opaque) EXPECT_EQ(At(s.get(), x, y).a, 255) << x << ", " << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(At(s.get(), x, y).a, 0) << x << ", " << y;
    EXPECT_EQ(fonts.m_asked, c.asked);
  }
  m_manager.Creater().SetFontFiles(nullptr);
}

TEST_F(TextSpriteTest, EdgeRimAndTextColourAroundThePackGlyph) {
  std::vector<FontPackGlyph> glyphs(IndexOf('A') + 1);
  glyphs[IndexOf('A')] =
      omrtest::MakeGlyph(16, 16, [](int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; });
  UsePack(PackOf(255, 4, glyphs));
  CTextSpriteProperty style = Style(510, 4, 1.0f, 2.0f);
  style.m_colour = {255, 0, 0, 255};
  style.m_edgeColour = {0, 0, 255, 255};
  RefPtr<ISurface> s = Get(style, "A");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->GetWidth(), 8);
  ASSERT_EQ(s->GetHeight(), 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Pixel p = At(s.get(), x, y);
      const bool rim = x < 2 || y < 2 || x > 5 || y > 5;
      if (rim) {
        EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 255) << x << "," << y;
      }
    }
  }
  // The glyph itself, at (e, e) + 1: text colour, opaque.
  for (int y = 3; y <= 4; ++y)
    for (int x = 3; x <= 4; ++x) {
      const Pixel p = At(s.get(), x, y);
      EXPECT_TRUE(p.r == 255 && p.g == 0 && p.b == 0 && p.a == 255) << x << "," << y;
    }
  // The edge reaches 2 pixels around the glyph, so the outermost ring stays transparent.
  EXPECT_EQ(At(s.get(), 0, 0).a, 0);
  EXPECT_EQ(At(s.get(), 1, 3).a, 255);
}

TEST_F(TextSpriteTest, PackGlyphsReduceToExactAlphas) {
  std::vector<FontPackGlyph> glyphs(IndexOf('B') + 1);
  // 'A': block 0 full, block 1 half (its left two columns), 12 wide → 3 pixels.
  glyphs[IndexOf('A')] = omrtest::MakeGlyph(12, 8, [](int x, int) { return x < 6; });
  // 'B': one supersampled pixel in block (1, 1) only, at its top left.
  glyphs[IndexOf('B')] = omrtest::MakeGlyph(8, 8, [](int x, int y) { return x == 4 && y == 4; });
  UsePack(PackOf(255, 2, glyphs));
  RefPtr<ISurface> a = Get(Style(510, 2), "A");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->GetWidth(), 3);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(At(a.get(), 0, y).a, 255);
    EXPECT_EQ(At(a.get(), 1, y).a, 127);
    EXPECT_EQ(At(a.get(), 2, y).a, 0);
  }
  RefPtr<ISurface> b = Get(Style(510, 2), "B");
  ASSERT_TRUE(b);
  EXPECT_EQ(At(b.get(), 1, 1).a, 255 / 16);
  EXPECT_EQ(At(b.get(), 0, 0).a, 0);
}

// The reduction sums any byte values, not only the 0 and 255 the creators draw: each alpha is
// the plain sum of its 16 bytes shifted right by 4, whatever the neighbouring blocks hold; the
// colour bytes and the pixels outside the area stay.
TEST_F(TextSpriteTest, ReductionSumsEveryBlockExactly) {
  struct Case {
    const char* what;
    uint8_t (*byte)(int32_t x, int32_t y);
  };
  const Case cases[] = {
      {"all full", [](int32_t, int32_t) { return uint8_t(255); }},
      {"one full byte a block",
       [](int32_t x, int32_t y) { return uint8_t(x % 4 || y % 4 ? 0 : 255); }},
      {"odd bytes beside full", [](int32_t x, int32_t y) { return uint8_t(x % 2 ? 255 : 1 + y); }},
      {"every value", [](int32_t x, int32_t y) { return uint8_t(x * 37 + y * 101 + x * y); }},
  };
  constexpr int32_t kW = 5, kH = 3, kX = 2, kY = 1;  // the area and where it goes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSurface8bpp source;
    ASSERT_TRUE(source.Create(4 * kW, 4 * kH));
    for (int32_t y = 0; y < 4 * kH; ++y)
      for (int32_t x = 0; x < 4 * kW; ++x) source.Row(y)[x] = c.byte(x, y);
    RefPtr<ISurface> out = RefPtr<ISurface>::Adopt(m_factory->CreateSurface(kW + 3, kH + 2, 32));
    ASSERT_TRUE(out);
    for (int32_t y = 0; y < kH + 2; ++y)
      for (int32_t x = 0; x < kW + 3; ++x) std::fill_n(out->GetPixelAddress(x, y), 4, 0x5A);
    CTextSpriteCreater::Reduce(source, out.get(), kX, kY, kW, kH);
    for (int32_t y = 0; y < kH + 2; ++y)
      for (int32_t x = 0; x < kW + 3; ++x) {
        const bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
        int32_t sum = 0;
        for (int32_t j = 0; inside && j < 4; ++j)
          for (int32_t i = 0; i < 4; ++i) sum += c.byte(4 * (x - kX) + i, 4 * (y - kY) + j);
        const Pixel p = At(out.get(), x, y);
        EXPECT_EQ(p.a, inside ? sum >> 4 : 0x5A) << x << "," << y;
        EXPECT_TRUE(p.r == 0x5A && p.g == 0x5A && p.b == 0x5A) << x << "," << y;
      }
  }
}

TEST_F(TextSpriteTest, MissingPackOrGlyphDrawsBlankAtTheNominalWidth) {
  std::vector<FontPackGlyph> glyphs(IndexOf('A') + 1);
  glyphs[IndexOf('A')] = omrtest::MakeGlyph(18, 64, [](int, int) { return true; });
  CTextSpriteCreater& creater = m_manager.Creater();
  int32_t width = -1;
  // No pack file at all.
  creater.SetFontPackPath(UsePack(PackOf(1, 16, glyphs)) + ".missing");
  EXPECT_FALSE(creater.MeasureWidth(Style(510, 16, 1.5f), "A", &width));
  EXPECT_EQ(width, 8 + 4);
  // A pack of fewer than 255 fonts: font 254 is missing.
  UsePack(PackOf(254, 16, glyphs));
  RefPtr<ISurface> blank = Get(Style(510, 16), "A");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->GetWidth(), 8);
  EXPECT_EQ(MaxAlpha(blank.get()), 0);
  EXPECT_FALSE(creater.MeasureWidth(Style(510, 16, 1.5f), "A", &width));
  EXPECT_EQ(width, 12);
  // The glyph found: ceil(18 / 4) + margin; a character without a glyph: nominal, false.
  UsePack(PackOf(255, 16, glyphs));
  EXPECT_TRUE(creater.MeasureWidth(Style(510, 16, 1.5f), "A", &width));
  EXPECT_EQ(width, 5 + 4);
  EXPECT_FALSE(creater.MeasureWidth(Style(510, 16), "B", &width));
  EXPECT_EQ(width, 8);
  EXPECT_FALSE(creater.MeasureWidth(Style(510, 12), "A", &width));  // no such size
  // System fonts always answer true.
  struct Case {
    CTextSpriteProperty style;
    std::string text;
    int32_t width;
  };
  for (const Case& c :
       {Case{Style(0, 16), "A", 8}, Case{Style(0, 16, 1.5f), "A", 12},
        Case{Style(0, 16, 0, 3.0f), platform::Sys("あ"), 22}, Case{Style(0, 16), "", 0}}) {
    EXPECT_TRUE(creater.MeasureWidth(c.style, c.text, &width));
    EXPECT_EQ(width, c.width);
  }
}

TEST_F(TextSpriteTest, CacheGivesTheSameObjectPerStyle) {
  const CTextSpriteProperty base = Style(0, 16);
  RefPtr<ISurface> first = Get(base, "A");
  ASSERT_TRUE(first);
  EXPECT_EQ(Get(base, "A").get(), first.get());
  std::vector<CTextSpriteProperty> changed(7, base);
  changed[0].m_type = 1;
  changed[1].m_size = 17;
  changed[2].m_colour.g = 1;
  changed[3].m_bold = 0.5f;
  changed[4].m_edge = 0.5f;
  changed[5].m_edgeColour.b = 9;
  changed[6].m_colour.a = 0;
  for (const CTextSpriteProperty& style : changed) {
    RefPtr<ISurface> other = Get(style, "A");
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), first.get());
  }
  EXPECT_NE(Get(base, "B").get(), first.get());
  EXPECT_EQ(m_manager.GetCount(), 9u);
}

TEST_F(TextSpriteTest, CacheTrimsAt16MiBToBelow8MiB) {
  // Blank pack characters (no pack) of size 700: 350 × 700 × 4 bytes, about 0.93 MiB each.
  std::vector<ISurface*> kept;
  int n = 0;
  while (m_manager.GetBytes() < CTextSpriteManager::kUpperLimit) {
    RefPtr<ISurface> s = Get(Style(510, 700 + n++), "A");
    ASSERT_TRUE(s);
    kept.push_back(s.get());
  }
  const size_t full = m_manager.GetCount();
  // The newest-but-one is used again: it survives the trim, older ones go first.
  RefPtr<ISurface> again = Get(Style(510, 700 + n - 2), "A");
  RefPtr<ISurface> next = Get(Style(510, 600), "A");  // trims first, then adds
  EXPECT_LT(m_manager.GetBytes() - (4 * 300 * 600 + CTextSpriteManager::kEntryOverhead),
            CTextSpriteManager::kLowerLimit);
  EXPECT_LT(m_manager.GetCount(), full);
  EXPECT_EQ(Get(Style(510, 700 + n - 2), "A").get(), again.get());
  EXPECT_EQ(Get(Style(510, 700 + n - 1), "A").get(), kept.back());
}

// Each entry counts the rows it holds and its own overhead: a flood of one-pixel characters
// reaches the budget and is trimmed like a few large ones.
TEST_F(TextSpriteTest, CacheCountsTheBytesTinyEntriesHold) {
  CTextSpriteProperty style = Style(510, 1);
  for (int i = 0; i < 70000; ++i) {
    style.m_colour.r = uint8_t(i);
    style.m_colour.g = uint8_t(i >> 8);
    style.m_colour.b = uint8_t(i >> 16);
    ASSERT_TRUE(Get(style, "A"));
  }
  EXPECT_LT(m_manager.GetCount(), 70000u);  // the budget was reached: a trim happened
  EXPECT_GE(m_manager.GetBytes(),
            int64_t(m_manager.GetCount()) * (16 + CTextSpriteManager::kEntryOverhead));
}

TEST_F(TextSpriteTest, DashLines) {
  CDashTextSpriteCreater dash;
  dash.SetServices(m_factory.get(), graph::GetGraph());
  CTextSpriteProperty style = Style(0, 16);
  RefPtr<ISurface> bar = RefPtr<ISurface>::Adopt(dash.Create(40, 16, style));
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->GetWidth(), 40);
  // Work area 160 × 64: bar of 5 rows from row 29, columns 4 to 155 → output rows 7 and 8.
  EXPECT_EQ(At(bar.get(), 20, 7).a, 255 * 3 / 4);
  EXPECT_EQ(At(bar.get(), 20, 8).a, 255 * 2 / 4);
  EXPECT_EQ(At(bar.get(), 20, 3).a, 0);
  EXPECT_EQ(At(bar.get(), 0, 7).a, 0);
  EXPECT_EQ(At(bar.get(), 1, 7).a, 255 * 3 / 4);
  // With bold 1 and edge 2 the margin is 2: a dash no larger than 4 gives null.
  style.m_bold = 1.0f;
  style.m_edge = 2.0f;
  RefPtr<ISurface> framed = RefPtr<ISurface>::Adopt(dash.Create(40, 16, style));
  ASSERT_TRUE(framed);
  EXPECT_EQ(framed->GetHeight(), 16);
  for (auto [w, h] : {std::pair{4, 16}, {40, 4}, {3, 3}, {0, 10}, {-5, 10}})
    EXPECT_EQ(dash.Create(w, h, style), nullptr) << w << "x" << h;
  style.m_bold = 1e30f;  // huge radii refuse cleanly
  EXPECT_EQ(dash.Create(40, 16, style), nullptr);
}

}  // namespace
