// The 2-D shader sets' numbers, blend modes and constants, and the specular table.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graph_engine/graph_engine_specular_table.h"
#include "graphics/graph_engine/graph_engine_sprite_keys.h"

namespace {

using namespace graphengined3d11;

// The key packs the filter into bits 0 and 1 and one condition into each bit above: 4 multiply
// alpha below 255, 8 surface alpha, 16 add RGB not zero, 32 multiply RGB not white, 64 clip, 128
// variant. The last case meets them all: 3 + 4 + 8 + 16 + 32 + 64 + 128 = 255. Blending is chosen
// separately: filters 0 and 1 switch mode once something makes the sprite translucent, while 2 and
// 3 keep theirs.
TEST(SpriteKeysTest, PixelShaderAndBlendModeFromTheDrawState) {
  struct Case {
    int32_t filter;
    bool hasAlpha;
    uint32_t mul, add;
    bool variant, clip;
    uint32_t key;
    int32_t blend;
  } cases[] = {
      {0, false, 0xFFFFFFFF, 0, false, false, 0, 0},            // opaque normal sprite
      {0, false, 0x80FFFFFF, 0, false, false, 4, 1},            // multiply alpha 128
      {1, false, 0x80FFFFFF, 0, false, false, 5, 3},            // additive, translucent
      {1, false, 0xFFFFFFFF, 0, false, false, 1, 2},            // additive, opaque
      {2, false, 0xFFFFFFFF, 0, false, false, 2, 5},            // multiply
      {3, false, 0xFFFFFFFF, 0, false, false, 3, 4},            // screen
      {0, true, 0xFFFFFFFF, 0, false, false, 8, 1},             // surface alpha
      {0, false, 0xFFFFFFFF, 0xFF000001, false, false, 16, 0},  // add blue; add alpha ignored
      {0, false, 0xFF000000, 0xFF000000, false, false, 32, 0},  // black multiply, no add RGB
      {0, false, 0xFFFFFFFF, 0, false, true, 64, 1},            // clip
      {0, false, 0xFFFFFFFF, 0, true, false, 128, 0},           // Y'CbCr samples
      {3, true, 0x10203040, 0x00000100, true, true, 255, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpriteShaderKey(c.filter, c.hasAlpha, c.mul, c.add, c.variant, c.clip), c.key)
        << c.key;
    // Starting at -1, which is no expected mode, exposes a call that reports success without
    // writing its result.
    int32_t blend = -1;
    ASSERT_TRUE(SpriteBlendMode(c.filter, c.hasAlpha, c.mul, c.clip, &blend));
    EXPECT_EQ(blend, c.blend) << c.key;
  }
  int32_t blend = -1;
  // Filters run from 0 to 3, and a value on either side is refused.
  EXPECT_FALSE(SpriteBlendMode(4, false, 0xFFFFFFFF, false, &blend));
  EXPECT_FALSE(SpriteBlendMode(-1, false, 0xFFFFFFFF, false, &blend));

  // The number is 256, plus 1 for the first flag and 2 for the second.
  EXPECT_EQ(SpriteVertexShaderNumber(false, false), 256u);
  EXPECT_EQ(SpriteVertexShaderNumber(true, false), 257u);
  EXPECT_EQ(SpriteVertexShaderNumber(false, true), 258u);
  EXPECT_EQ(SpriteVertexShaderNumber(true, true), 259u);
}

// The first argument counts only as zero or not: 1 and 7 both bring in 16. The third adds 4, and
// the fourth together with a colour other than white adds 3, so 31 has all five low bits set.
TEST(SpriteKeysTest, TransformedPixelShaderNumbers) {
  EXPECT_EQ(TransformedPixelShaderNumber(1, false, false, false, 0xFFFFFFFF), 16u);
  EXPECT_EQ(TransformedPixelShaderNumber(1, false, true, false, 0xFFFFFFFF), 20u);
  EXPECT_EQ(TransformedPixelShaderNumber(1, false, false, true, 0xFF102030), 19u);
  EXPECT_EQ(TransformedPixelShaderNumber(7, true, true, true, 0), 31u);
  EXPECT_EQ(TransformedPixelShaderNumber(0, false, false, false, 0xFFFFFFFF), 0u);
}

// Sixteen floats make four groups: multiply colour as red, green, blue, alpha; add colour with its
// alpha 0x11 dropped; the clip rectangle; then the reciprocal clip size, 1 / 8 = 0.125.
TEST(SpriteKeysTest, Constants) {
  const auto pixel = SpritePixelConstants(0x80FF0033, 0x11223344, 1, 2, 3, 4, 0, 8);
  const std::vector<float> want = {1,
                                   0,
                                   0.2f,
                                   128 / 255.f,
                                   0x22 / 255.f,
                                   0x33 / 255.f,
                                   0x44 / 255.f,
                                   0,
                                   1,
                                   2,
                                   3,
                                   4,
                                   0 /* width 0: not infinity */,
                                   0.125f,
                                   0,
                                   0};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(pixel[i], want[i]) << i;

  // Read as scale and offset, these take clip-space (-1, 1) to pixel (0, 0) and (1, -1) to (1024,
  // 768). The transformed set goes the other way, from pixels to clip space.
  const auto vertex = SpriteVertexConstants(1024, 768);
  EXPECT_EQ(vertex, (std::array<float, 4>{512, -384, 512, 384}));
  const auto transformed = TransformedVertexConstants(1280, 960);
  EXPECT_EQ(transformed, (std::array<float, 4>{2.f / 1280, -2.f / 960, -1, 1}));
  const auto color = ColorConstants(0x00FF8000);
  EXPECT_EQ(color, (std::array<float, 4>{1, 128 / 255.f, 0, 0}));
}

// With a scale of 32 over 256 rows, row y holds the power y / 8 of x / 256, times 255 and
// truncated. Row 8 is the first power: 128 / 256 × 255 = 127.5 gives 127.
TEST(SpecularTableTest, PowersOfTheColumnByRow) {
  const int32_t pitch = 256 * 4 + 16;
  std::vector<uint8_t> table(size_t(pitch) * 256, 0xAB);
  ASSERT_TRUE(graphengine::FillSpecularTable(table.data(), pitch, 256, 256, 32.0f));
  auto pixel = [&](int x, int y) { return table.data() + size_t(y) * pitch + 4 * size_t(x); };
  // Power 0 is 1 even in column 0, so row 0 is full throughout, whereas the rows below start at 0.
  for (int x = 0; x < 256; ++x) EXPECT_EQ(pixel(x, 0)[0], 255) << x;
  for (int y = 1; y < 256; ++y) EXPECT_EQ(pixel(0, y)[0], 0) << y;
  EXPECT_EQ(pixel(255, 8)[0], 254);
  EXPECT_EQ(pixel(128, 8)[0], 127);
  EXPECT_EQ(pixel(128, 16)[0], 63);  // 0.5 squared
  for (int y : {0, 8, 255}) {
    const uint8_t* p = pixel(200, y);
    EXPECT_EQ(p[1], p[0]);
    EXPECT_EQ(p[2], p[0]);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(pixel(0, y)[pitch - 1], 0xAB);  // the row padding is left alone
  }
  EXPECT_FALSE(graphengine::FillSpecularTable(nullptr, pitch, 256, 256, 32.0f));
}

}  // namespace
