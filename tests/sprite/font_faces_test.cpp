// The Windows face names games and the tools use map to installed faces of their kind: every
// Chinese name to the dual-width Chinese face, every Japanese name to the Japanese gothic face.
// Which faces a machine has is its own business, so the installed-face checks need the fonts
// scripts/install-deps.sh installs and skip without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/font_lookup.h"
#include "platform/win32only/font.h"
#include "sprite/glyph_raster.h"
#include "support/required_deps.h"

namespace {

using platform::FaceLanguage;

TEST(FontFacesTest, WindowsFaceNamesHaveTheirLanguage) {
  const struct {
    const char* face;  // UTF-8
    FaceLanguage language;
  } cases[] = {
      {"黑体", FaceLanguage::kChinese},
      {"宋体", FaceLanguage::kChinese},
      {"新宋体", FaceLanguage::kChinese},
      {"仿宋", FaceLanguage::kChinese},
      {"楷体", FaceLanguage::kChinese},
      {"SimHei", FaceLanguage::kChinese},
      {"SimSun", FaceLanguage::kChinese},
      {"NSimSun", FaceLanguage::kChinese},
      {"simsun", FaceLanguage::kChinese},
      {"Microsoft YaHei", FaceLanguage::kChinese},
      {"ＭＳ ゴシック", FaceLanguage::kJapanese},
      {"MS UI Gothic", FaceLanguage::kJapanese},
      {"ms gothic", FaceLanguage::kJapanese},
      {"メイリオ", FaceLanguage::kJapanese},
      {"DejaVu Sans", FaceLanguage::kNone},
      {"SimSu", FaceLanguage::kNone},
      {"", FaceLanguage::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WindowsFaceLanguage(c.face), c.language) << c.face;
}

// The face a face name resolves to, opened at a 64-pixel em.
struct OpenFace {
  std::string family;
  CGlyphRaster raster;
  bool Open(const char* utf8Face) {
    win32only::CFont font;
    font.SetFaceName(platform::Sys(utf8Face));
    font.SetWeight(400);
    if (!font.Create()) return false;
    family = font.Family();
    return raster.SetFont(font.File(), 64, font.Face().index);
  }
};

// The character's ink in a cell `width` wide, as rows of 0 and 255.
std::vector<std::vector<uint8_t>> Ink(CGlyphRaster& raster, uint32_t codePoint, int width) {
  CSurface8bpp work;
  std::vector<std::vector<uint8_t>> rows;
  if (!work.Create(width, 64) || !raster.Draw(codePoint, work, width, 64)) return rows;
  for (int y = 0; y < 64; ++y) rows.emplace_back(work.Row(y), work.Row(y) + width);
  return rows;
}

// Drawn alone in a cell of its layout width, the character shows the same ink as in a cell twice
// as wide: none of it was moved or scaled to fit, so the face's glyph fits that width.
void ExpectFitsItsCell(CGlyphRaster& raster, uint32_t codePoint, int width) {
  SCOPED_TRACE(codePoint);
  ASSERT_TRUE(raster.HasGlyph(codePoint));
  const auto cell = Ink(raster, codePoint, width), wide = Ink(raster, codePoint, 2 * width);
  ASSERT_EQ(cell.size(), 64u);
  ASSERT_EQ(wide.size(), 64u);
  int inked = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 2 * width; ++x) {
      const uint8_t in = x < width ? cell[size_t(y)][size_t(x)] : 0;
      EXPECT_EQ(wide[size_t(y)][size_t(x)], in) << x << ", " << y;
      inked += in != 0;
    }
  }
  EXPECT_GT(inked, 0);
}

TEST(FontFacesTest, FaceNamesResolveToDualWidthFacesOfTheirLanguage) {
  const struct {
    std::vector<const char*> faces;
    const char* family;   // the face scripts/install-deps.sh installs for them
    const char* package;  // the package that holds it
    const char* wide;     // characters of the language, UTF-8
  } families[] = {
      {{"黑体", "宋体", "新宋体", "仿宋", "楷体", "SimHei", "SimSun", "NSimSun"},
       "WenQuanYi Zen Hei Mono",
       "fonts-wqy-zenhei",
       "汉字简体日本語"},
      {{"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic"},
       "IPAGothic",
       "fonts-ipafont-gothic",
       "日本語ゴシック"},
  };
  for (const auto& f : families) {
    OpenFace installed;
    if (!installed.Open(f.family) || installed.family != f.family)
      OMR_SKIP_OR_FAIL_FOR_WANT_OF("the font package of \"" << f.family << "\" (" << f.package
                                                            << "): it resolves to \""
                                                            << installed.family << "\"");
  }
  for (const auto& f : families) {
    for (const char* name : f.faces) {
      SCOPED_TRACE(name);
      OpenFace face;
      ASSERT_TRUE(face.Open(name));
      EXPECT_EQ(face.family, f.family);
      for (char c : std::string("Hm0gwWM@"))  // half the em wide
        ExpectFitsItsCell(face.raster, uint8_t(c), 32);
      const std::string wide = f.wide;
      for (size_t i = 0; i < wide.size(); i += 3)  // three-byte UTF-8 characters, the em wide
        ExpectFitsItsCell(face.raster,
                          CGlyphRaster::CodePointOf(platform::Sys(wide.substr(i, 3).c_str())), 64);
    }
  }
}

}  // namespace
