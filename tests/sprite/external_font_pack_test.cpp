// The font pack: the code order of the glyph tables, the header and index checks, and the glyph
// checks against the file.
#include "sprite/external_font_pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sprite/surface_8bpp.h"
#include "support/zpk_writer.h"
#include "text_rig.h"

namespace {

using omrtest::FontPackGlyph;
using omrtest::FontPackWriter;
using omrtest::IndexOf;
using omrtest::PackOf;

// Checks the way from a character's bytes to its glyph in a font pack, and the surface class
// beside it. CharCode turns bytes into a code, GlyphIndex turns the code into a table position,
// and GetGlyph uses such positions to fetch and unpack the bits. The fixture writes a pack to disk
// and opens it with one reader that is reused, so a refused Open must also leave nothing of the
// former pack behind. Damage to the header or index is refused by Open, damage to a single glyph
// not before GetGlyph.
TEST(ExternalFontTest, GlyphIndexFollowsTheDoubleByteRows) {
  struct Case {
    uint32_t code;
    int32_t index;
  };
  // Single bytes fill 0 to 157: 95 from 0x20, then 63 from 0xA1. Each lead byte then adds a row of
  // 188, trail bytes 0x40 to 0xFC without 0x7F. So 0x8180 is 158 + 63, one after 0x817E. Lead
  // bytes 0xA0 to 0xDF have no row, which makes 0xE040 follow 0x9FFC directly: 158 + 31 * 188 =
  // 5986.
  const Case cases[] = {
      {0x20, 0},           {0x41, 33},     {0x7E, 94},
      {0x7F, -1},          {0xA1, 95},     {0xDF, 157},
      {0xE0, -1},          {0x1F, -1},     {0x8140, 158},
      {0x817E, 158 + 62},  {0x817F, -1},   {0x8180, 158 + 63},
      {0x81FC, 158 + 187}, {0x81FD, -1},   {0x8240, 158 + 188},
      {0x9FFC, 5985},      {0xE040, 5986}, {0xEFFC, 158 + 47 * 188 - 1},
      {0xA040, -1},        {0xF040, -1},   {0x813F, -1},
      {0x10000, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CExternalFont::GlyphIndex(c.code), c.index) << c.code;
}

TEST(ExternalFontTest, CharCodeOfTheRawBytes) {
  EXPECT_EQ(CTextSpriteCreater::CharCode("A"), 0x41u);
  EXPECT_EQ(CTextSpriteCreater::CharCode("\x81\x40"), 0x8140u);
  // A lone lead byte yields its own value, without sign extension where char is signed; GlyphIndex
  // then answers -1 for it. Empty text and more than two bytes yield 0.
  EXPECT_EQ(CTextSpriteCreater::CharCode("\xE0"), 0xE0u);
  EXPECT_EQ(CTextSpriteCreater::CharCode(""), 0u);
  EXPECT_EQ(CTextSpriteCreater::CharCode("ABC"), 0u);
}

class FontPackTest : public omrtest::TextTest {
 protected:
  bool Open(const FontPackWriter& pack) { return m_pack.Open(UsePack(pack)); }
  CExternalFontPack m_pack;
};

TEST_F(FontPackTest, OpenRefusesBrokenHeadersAndIndexes) {
  // The table ends at 'A', its last valid entry.
  std::vector<FontPackGlyph> glyphs(IndexOf('A') + 1);
  glyphs[IndexOf('A')] = omrtest::MakeGlyph(8, 8, [](int x, int) { return x < 4; });
  ASSERT_TRUE(Open(PackOf(2, 2, glyphs)));
  EXPECT_EQ(m_pack.GetFontCount(), 2u);

  struct Case {
    const char* what;
    std::function<void(FontPackWriter&)> change;
  };
  // Each change spoils one field of a valid pack. Size 3 cannot hold the four-byte font count. The
  // index starts at byte 16, and 16 + 0x7FFFFFF0 is 0x80000000, which no longer fits a signed
  // 32-bit sum.
  const Case cases[] = {
      {"signature", [](FontPackWriter& p) { p.signature = "FNB"; }},
      {"zero field", [](FontPackWriter& p) { p.zero = 1; }},
      {"index size 3", [](FontPackWriter& p) { p.indexSize = 3u; }},
      {"index size beyond the file", [](FontPackWriter& p) { p.indexSize = 0x7FFFFFF0u; }},
      {"index size just beyond the file", [](FontPackWriter& p) { p.indexSize = 100000u; }},
      {"index cut inside a record", [](FontPackWriter& p) { p.indexSize = 30u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh in each pass, so that the changes do not pile up.
    FontPackWriter pack = PackOf(2, 2, glyphs);
    c.change(pack);
    EXPECT_FALSE(Open(pack));
    // The first case follows a successful Open, so this also shows that a failure closes the pack
    // opened before.
    EXPECT_FALSE(m_pack.IsOpen());
  }
  // Counts with the top bit, or beyond the index: the raw bytes of a one-font index.
  for (uint32_t fonts : {0x80000001u, 0x7FFFFFFFu, 2u}) {
    FontPackWriter pack;
    pack.fonts = {{}};  // one font without sizes: index = N, M
    std::vector<uint8_t> bytes = pack.Build();
    // The font count, low byte first. In 32 bits 4 * 0x80000001 wraps to 4, the same as for one
    // font, so a size check in that width would be fooled; 2 is just one font too many.
    bytes[16] = uint8_t(fonts);
    bytes[17] = uint8_t(fonts >> 8);
    bytes[18] = uint8_t(fonts >> 16);
    bytes[19] = uint8_t(fonts >> 24);
    const auto path = m_dir.Path() / "raw.fnl";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // Open reads them.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_FALSE(m_pack.Open(platform::HostToGamePath(path.string()))) << fonts;
  }
  EXPECT_FALSE(m_pack.Open(UsePack(PackOf(1, 2, glyphs)) + "x"));  // no file
}

TEST_F(FontPackTest, GlyphChecksAgainstTheFile) {
  const FontPackGlyph good = omrtest::MakeGlyph(8, 8, [](int x, int y) { return x == y; });
  std::vector<uint8_t> rows(8 * 4, 0);  // 8 rows of 4 bytes
  struct Case {
    const char* what;
    std::function<void(FontPackGlyph&)> change;
  };
  // The unpacked size must match exactly: 31 or 33 bytes are refused where 32 are due. The run of
  // 0x55 fails as a zlib header, whose low four bits must name method 8, not 5.
  const Case cases[] = {
      {"offset outside the file", [](FontPackGlyph& g) { g.offset = 0xFFFFFF00u; }},
      {"stored size 0", [](FontPackGlyph& g) { g.stored = 0; }},
      {"negative stored size", [](FontPackGlyph& g) { g.stored = -4; }},
      {"data beyond the file", [](FontPackGlyph& g) { g.stored = 0x7FFFFFFF; }},
      {"no zlib stream", [](FontPackGlyph& g) { g.packed = std::vector<uint8_t>(12, 0x55); }},
      {"one byte short",
       [&](FontPackGlyph& g) {
         g.packed = omrtest::ZlibPack(std::vector<uint8_t>(rows.size() - 1, 0xFF));
       }},
      {"one byte long",
       [&](FontPackGlyph& g) {
         g.packed = omrtest::ZlibPack(std::vector<uint8_t>(rows.size() + 1, 0xFF));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FontPackGlyph> glyphs(IndexOf('A') + 1, good);
    c.change(glyphs[IndexOf('A')]);
    // Open succeeds although one glyph is broken, so the rest of the font stays usable.
    ASSERT_TRUE(Open(PackOf(1, 2, glyphs)));
    int32_t width = -1;
    std::vector<uint8_t> bits;
    EXPECT_FALSE(m_pack.GetGlyph(0, 8, 'A', &width, &bits));
    EXPECT_TRUE(m_pack.GetGlyph(0, 8, '@', &width, &bits));  // its neighbour is fine
  }
  std::vector<FontPackGlyph> glyphs(IndexOf('A') + 1, good);
  ASSERT_TRUE(Open(PackOf(1, 2, glyphs)));
  int32_t width = -1;
  std::vector<uint8_t> bits;
  ASSERT_TRUE(m_pack.GetGlyph(0, 8, 'A', &width, &bits));
  EXPECT_EQ(width, 8);
  ASSERT_EQ(bits.size(), 32u);
  // The highest bit is the leftmost pixel: row 3 has its pixel at x 3, so byte 12 is 0x80 >> 3 =
  // 0x10.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(bits[size_t(y) * 4], 0x80 >> y) << y;  // top row first
  EXPECT_FALSE(m_pack.GetGlyph(1, 8, 'A', &width, &bits));                     // no font 1
  EXPECT_FALSE(m_pack.GetGlyph(-1, 8, 'A', &width, &bits));
  EXPECT_FALSE(m_pack.GetGlyph(0, 12, 'A', &width, &bits));  // no such size
  EXPECT_FALSE(m_pack.GetGlyph(0, 8, 'B', &width, &bits));   // beyond the glyph count
  EXPECT_FALSE(m_pack.GetGlyph(0, 8, 0x7F, &width, &bits));  // no index
  EXPECT_TRUE(m_pack.GetGlyphWidth(0, 8, 'A', &width));
}

TEST(Surface8bppTest, PitchAndRefusals) {
  CSurface8bpp surface;
  ASSERT_TRUE(surface.Create(17, 3));
  // A row of 17 bytes is padded to 32, which also keeps the start of the next row on an 8-byte
  // boundary.
  EXPECT_EQ(surface.GetPitch(), 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(surface.GetPixelAddress(0, 1)) % 8, 0u);
  EXPECT_EQ(surface.GetAlphaAddress(0, 0), nullptr);
  surface.Row(2)[16] = 9;
  ASSERT_TRUE(surface.Create(5, 5));  // cleared again
  EXPECT_EQ(surface.Row(2)[16 - 16], 0);
  EXPECT_FALSE(surface.Create(0, 5));
  // The product is 2^40, which would wrap to 0 in 32 bits and pass for a tiny image.
  EXPECT_FALSE(surface.Create(1 << 20, 1 << 20));  // too large: false, no exception
  // The 5 x 5 image made before is gone too: a refused Create does not keep the old one.
  EXPECT_FALSE(surface.IsCreated());
  surface.AddRef();
  // The count starts at 1, so AddRef makes it 2 and Release brings it back. The last reference is
  // left alone, as the surface is a local variable.
  EXPECT_EQ(surface.Release(), 1);
}

}  // namespace
