// What CGlyphRaster draws, pinned pixel for pixel: the game's monochrome glyphs and the tools'
// grey, hinted ones (plain and bold), in cells that hold them and in cells too small for them
// (moved, trimmed or scaled), as a checksum of every pixel of every character drawn. A bitmap
// font written by the test pins the placing, scaling and striking whatever the machine has; the
// installed faces pin FreeType's outlines and embedded bitmaps as the CI's packages draw them
// (an update of FreeType or of those fonts may change their sums: take them again from a build
// whose drawing is known to be unchanged).
#include "sprite/glyph_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/required_deps.h"
#include "support/temp_home.h"

namespace glyph_raster_pins {
namespace {

enum class Style { kMono, kGrey, kGreyBold };

GlyphStyle ToGlyphStyle(Style style) {
  return {.grey = style != Style::kMono, .bold = style == Style::kGreyBold};
}

// FNV-1a over each character's whole cell (a fresh cleared work image each), and whether every
// Draw answered true.
uint64_t DrawnChecksum(CGlyphRaster& raster, const std::vector<uint32_t>& codePoints, int32_t width,
                       int32_t height, Style style) {
  uint64_t hash = 0xcbf29ce484222325ull;
  CSurface8bpp work;
  for (uint32_t codePoint : codePoints) {
    if (!work.Create(width, height) ||
        !raster.Draw(codePoint, work, width, height, ToGlyphStyle(style)))
      return 0;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) hash = (hash ^ work.Row(y)[x]) * 0x100000001b3ull;
  }
  return hash;
}

std::vector<uint32_t> CodePoints(const char* utf8) {
  std::vector<uint32_t> codePoints;
  const std::string text = utf8;
  for (size_t i = 0; i < text.size();) {
    const auto lead = uint8_t(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    codePoints.push_back(CGlyphRaster::CodePointOf(platform::Sys(text.substr(i, length).c_str())));
    i += length;
  }
  return codePoints;
}

struct Case {
  const char* what;
  int32_t em, width, height;
  Style style;
  uint64_t checksum;
};

void ExpectChecksums(CGlyphRaster& raster, const std::string& file, int32_t faceIndex,
                     const std::vector<uint32_t>& codePoints, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(raster.SetFont(file, c.em, faceIndex));
    EXPECT_EQ(DrawnChecksum(raster, codePoints, c.width, c.height, c.style), c.checksum)
        << "em " << c.em << ", cell " << c.width << " x " << c.height;
  }
}

// Glyph rows: `width` × `height`, set where `ink` says.
template <typename Ink>
std::vector<std::string> Rows(int width, int height, Ink ink) {
  std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink(x, y)) rows[size_t(y)][size_t(x)] = '#';
  return rows;
}

TEST(GlyphRasterTest, BitmapGlyphsArePlacedScaledAndStruckToTheirChecksums) {
  omrtest::BdfFontWriter font;  // 64 pixels, ascent 56
  // M: stems at both sides and a one-pixel gap in the middle, 48 wide, standing on the baseline.
  font.glyphs.push_back({'M', 52, 0, 40, Rows(48, 40, [](int x, int y) {
                           return x < 4 || x >= 44 || (x % 2 && y % 3);
                         })});
  // i: an 8-wide stem at 28, sticking out of a 32-pixel cell.
  font.glyphs.push_back({'i', 40, 28, 40, Rows(8, 40, [](int, int) { return true; })});
  // g: its foot 8 rows below the cell.
  font.glyphs.push_back(
      {'g', 32, 4, 8, Rows(24, 24, [](int x, int y) { return (x + y) % 5 < 2; })});
  // 口: an 80 × 80 frame of single-pixel and thick strokes, wider and taller than the em.
  font.glyphs.push_back({0x53E3, 80, -8, 64, Rows(80, 80, [](int x, int y) {
                           return x < 4 || x >= 76 || y < 4 || y >= 76 || x == 40 || y == 39;
                         })});
  omrtest::TempDir dir;
  const std::string file = (dir.Path() / "raster.bdf").string();
  ASSERT_TRUE(font.Save(file));
  CGlyphRaster raster;
  const std::vector<uint32_t> codePoints = {'M', 'i', 'g', 0x53E3, 'x'};  // x: not in the face
  ExpectChecksums(
      raster, file, 0, codePoints,
      {
          {"mono, wide cells", 64, 96, 64, Style::kMono, 10519613110023161264u},
          {"mono, half cells", 64, 32, 64, Style::kMono, 13178587807427997604u},
          {"mono, scaled both ways", 64, 21, 37, Style::kMono, 2249998934970072687u},
          {"grey, wide cells", 64, 96, 64, Style::kGrey, 4550156993560970363u},
          {"grey, scaled both ways", 64, 21, 37, Style::kGrey, 12251304823402434361u},
          {"grey bold, half cells", 64, 32, 64, Style::kGreyBold, 10541872323201206401u},
          {"grey bold, scaled both ways", 64, 21, 37, Style::kGreyBold, 8704656735187381094u},
      });
}

// A face the machine resolves `family` to, or an empty file.
win32only::FontFace InstalledFace(const char* family) {
  win32only::CFont font;
  font.SetFaceName(platform::Sys(family));
  font.SetWeight(400);
  if (!font.Create() || font.Family() != family) return {};
  return font.Face();
}

TEST(GlyphRasterTest, InstalledFacesDrawToTheirChecksums) {
  const std::vector<uint32_t> codePoints = CodePoints("AgMWi_@0漢字永語あいー口ｱﾞ");
  struct Face {
    const char* family;
    const char* package;
    std::vector<Case> cases;
  };
  const Face faces[] = {
      {"WenQuanYi Zen Hei Mono",
       "fonts-wqy-zenhei",
       {
           // The game draws at four times the size into cells of its layout widths.
           {"game, size 24", 96, 48, 96, Style::kMono, 10096151886676740441u},
           {"game, size 24, wide cells", 96, 96, 96, Style::kMono, 5591462285218832150u},
           {"game, size 16, scaled", 64, 21, 40, Style::kMono, 14984668200525676130u},
           // At 10 to 12 pixels the underscore's monochrome rendering has no ink: its grey one,
           // thresholded, gives the pixels.
           {"game, 12 pixels, the underscore from grey", 12, 6, 12, Style::kMono,
            12512629977035644345u},
           {"tools, 13 pixels", 13, 7, 13, Style::kGrey, 6870468937272543108u},
           {"tools, 16 pixels, wide cells", 16, 16, 16, Style::kGrey, 12181496929323064183u},
           {"tools, 16 pixels, bold", 16, 9, 16, Style::kGreyBold, 18232652036138164313u},
           {"tools, 14 pixels, scaled", 14, 5, 10, Style::kGrey, 10878553332181860050u},
       }},
      {"WenQuanYi Zen Hei Sharp",  // embedded bitmaps at the tools' sizes
       "fonts-wqy-zenhei",
       {
           {"tools, 12 pixels", 12, 6, 12, Style::kGrey, 18403279957692709515u},
           {"tools, 12 pixels, bold", 12, 7, 12, Style::kGreyBold, 5531723374435249581u},
           {"tools, 16 pixels, bold, wide cells", 16, 17, 16, Style::kGreyBold,
            3978964301346385123u},
           {"game, 16 pixels, scaled", 16, 5, 11, Style::kMono, 16868234106348837340u},
       }},
      {"IPAGothic",
       "fonts-ipafont-gothic",
       {
           {"game, size 20", 80, 40, 80, Style::kMono, 6901511643340321272u},
           {"tools, 14 pixels", 14, 7, 14, Style::kGrey, 17347399466556536257u},
           {"tools, 14 pixels, bold", 14, 8, 14, Style::kGreyBold, 883731336167443031u},
       }},
  };
  for (const Face& face : faces) {
    SCOPED_TRACE(face.family);
    const win32only::FontFace installed = InstalledFace(face.family);
    if (installed.file.empty())
      OMR_SKIP_OR_FAIL_FOR_WANT_OF("the font \"" << face.family << "\" (" << face.package << ")");
    CGlyphRaster raster;
    ExpectChecksums(raster, installed.file, installed.index, codePoints, face.cases);
  }
}

}  // namespace
}  // namespace glyph_raster_pins
