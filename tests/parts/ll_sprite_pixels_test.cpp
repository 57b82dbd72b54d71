// Pixel operations of the low-level sprite: clipping of rectangles and lines, the clamping of
// colours, the grey formula, and that a CG shared with the CG cache is never written.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "iface/surface.h"
#include "parts/sprites/ll_sprite.h"
#include "support/parts/fake_parts.h"
#include "support/parts/fake_sprite_engine.h"

namespace {

using partsengine::CLLSprite;

class LLSpriteDrawing : public ::testing::Test {
 protected:
  bool Wire() {
    m_host.m_surfaceFactory = m_engine.m_factory;
    m_host.m_graph = &m_engine.m_graph;
    return true;
  }
  // A black opaque canvas of the size.
  CLLSprite& Canvas(int32_t w, int32_t h) {
    EXPECT_TRUE(m_sprite.CreateFilled(w, h, 0, 0, 0, 255));
    return m_sprite;
  }
  const uint8_t* At(int32_t x, int32_t y) { return m_sprite.GetSurface()->GetPixelAddress(x, y); }
  // Columns of row y whose red byte is the value.
  std::vector<int32_t> RedColumns(int32_t y, uint8_t red) {
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < m_sprite.GetWidth(); ++x)
      if (At(x, y)[0] == red) columns.push_back(x);
    return columns;
  }

  omrtest::FakePartsHost m_host;
  omrtest::FakeSpriteEngine m_engine;
  bool m_wired = Wire();
  CLLSprite m_sprite{&m_engine};
};

TEST_F(LLSpriteDrawing, RectanglesAreNormalisedAndClippedToTheSurface) {
  struct Case {
    int32_t x, y, w, h;
    bool drawn;
    std::vector<int32_t> columns;  // filled columns of row 0
  };
  const Case cases[] = {
      {10, 0, -20, 1, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // counts leftwards, cut at 0
      {98, 0, 5, 1, true, {98, 99}},                          // cut at the right edge
      {100, 0, 5, 1, false, {}},                              // wholly right of the surface
      {-5, 0, 5, 1, false, {}},                               // ends where the surface begins
      {3, 0, 0, 1, false, {}},                                // no width
      {INT_MAX - 1, 0, INT_MAX, 1, false, {}},                // the corner does not wrap
      {INT_MIN + 1, 0, INT_MAX, 1, false, {}},
  };
  for (const Case& c : cases) {
    Canvas(100, 2);
    EXPECT_EQ(m_sprite.FillPixel(c.x, c.y, c.w, c.h, 255, 0, 0), c.drawn) << c.x << "," << c.w;
    EXPECT_EQ(RedColumns(0, 255), c.columns) << c.x << "," << c.w;
    EXPECT_TRUE(RedColumns(1, 255).empty());
  }
  CLLSprite none(&m_engine);
  EXPECT_FALSE(none.FillPixel(0, 0, 10, 10, 1, 2, 3));
  EXPECT_TRUE(none.IsRectEmpty(0, 0, 10, 10));
}

TEST_F(LLSpriteDrawing, FillsClampColoursButFillAlphaKeepsTheLowByte) {
  Canvas(4, 4);
  ASSERT_TRUE(m_sprite.FillAlpha(0, 0, 1, 1, 300));
  EXPECT_EQ(At(0, 0)[3], 44);
  ASSERT_TRUE(m_sprite.FillPixelAlpha(1, 0, 1, 1, 300, -5, 128, 300));
  EXPECT_EQ(std::vector<uint8_t>(At(1, 0), At(1, 0) + 4), std::vector<uint8_t>({255, 0, 128, 255}));
  ASSERT_TRUE(m_sprite.FillPixel(2, 0, 1, 1, -1, 999, 7));
  EXPECT_EQ(std::vector<uint8_t>(At(2, 0), At(2, 0) + 4), std::vector<uint8_t>({0, 255, 7, 255}));
  // A blend rate above 255 is the fill itself.
  ASSERT_TRUE(m_sprite.BlendFillPixel(3, 0, 1, 1, 200, 100, 50, 999));
  EXPECT_EQ(std::vector<uint8_t>(At(3, 0), At(3, 0) + 3), std::vector<uint8_t>({200, 100, 50}));
}

TEST_F(LLSpriteDrawing, FiltersAddMultiplyAndTurnGrey) {
  Canvas(3, 1);
  m_sprite.FillPixel(0, 0, 3, 1, 255, 0, 0);
  ASSERT_TRUE(m_sprite.Grayscale(0, 0, 1, 1));
  EXPECT_EQ(std::vector<uint8_t>(At(0, 0), At(0, 0) + 4), std::vector<uint8_t>({76, 76, 76, 255}));
  ASSERT_TRUE(m_sprite.AddColorRect(1, 0, 1, 1, 10, 300, -4));
  EXPECT_EQ(std::vector<uint8_t>(At(1, 0), At(1, 0) + 3), std::vector<uint8_t>({255, 255, 0}));
  m_sprite.FillPixel(2, 0, 1, 1, 200, 100, 255);
  ASSERT_TRUE(m_sprite.MultiplyColorRect(2, 0, 1, 1, 128, 0, 255));
  EXPECT_EQ(At(2, 0)[1], 0);
  EXPECT_EQ(At(2, 0)[2], 255);
  EXPECT_NEAR(At(2, 0)[0], 100, 1);
  EXPECT_FALSE(m_sprite.Grayscale(3, 0, 1, 1));
}

TEST_F(LLSpriteDrawing, LinesArePulledOntoTheSurfaceThenDrawn) {
  Canvas(100, 100);
  // (-10, 5) is pulled to (0, 5): the line runs from (0, 5) to (20, 25).
  ASSERT_TRUE(m_sprite.DrawLinePixel(-10, 5, 20, 25, 255, 0, 0));
  EXPECT_EQ(At(0, 5)[0], 255);
  EXPECT_EQ(At(20, 25)[0], 255);
  EXPECT_EQ(At(10, 15)[0], 255);
  EXPECT_EQ(At(0, 0)[0], 0);

  Canvas(100, 100);
  ASSERT_TRUE(m_sprite.DrawLinePixel(5, 3, 1, 3, 255, 0, 0));
  EXPECT_EQ(RedColumns(3, 255), std::vector<int32_t>({1, 2, 3, 4, 5}));

  // (15, 0) is pulled to (10, 0), then clipped onto the last column: (9, 0) to (0, 9).
  Canvas(10, 10);
  ASSERT_TRUE(m_sprite.DrawLineAlpha(15, 0, 0, 9, 7));
  for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(At(9 - y, y)[3], 7) << y;
  EXPECT_EQ(At(0, 0)[3], 255);
  EXPECT_FALSE(m_sprite.DrawLinePixel(20, 0, 20, 9, 1, 1, 1));  // pulled to x = 10: off it

  int32_t x1 = -5, y1 = -5, x2 = -1, y2 = 50;
  EXPECT_FALSE(m_sprite.ClipLine(x1, y1, x2, y2));  // wholly left
  x1 = 0, y1 = 0, x2 = 20, y2 = 4;
  ASSERT_TRUE(m_sprite.ClipLine(x1, y1, x2, y2));
  // The moved point stays on the line, truncated toward the point it moved from (1.8 -> 2).
  EXPECT_EQ(std::vector<int32_t>({x1, y1, x2, y2}), std::vector<int32_t>({0, 0, 9, 2}));

  ASSERT_TRUE(m_sprite.CreatePixelSurface(4, 4));  // no alpha plane: true, nothing drawn
  EXPECT_TRUE(m_sprite.DrawLineAlpha(0, 0, 3, 3, 9));
}

TEST_F(LLSpriteDrawing, SurfacesPasteFromTheirOwnCorner) {
  m_engine.AddPicture("piece", 2, 1, {10, 20, 30, 0, 40, 50, 60, 255});
  CLLSprite piece(&m_engine);
  ASSERT_TRUE(piece.LoadCG("piece"));
  Canvas(4, 1);
  // Over the left edge: the piece's right pixel is lost, not the part outside.
  ASSERT_TRUE(m_sprite.CopySurface(-1, 0, piece.GetSurface(), 2, 1));
  EXPECT_EQ(std::vector<uint8_t>(At(0, 0), At(0, 0) + 4), std::vector<uint8_t>({10, 20, 30, 0}));
  ASSERT_TRUE(m_sprite.CopySurfacePixel(2, 0, piece.GetSurface(), 2, 1));
  EXPECT_EQ(At(3, 0)[0], 40);
  EXPECT_EQ(At(3, 0)[3], 255);
  ASSERT_TRUE(m_sprite.CopySurfaceAlpha(1, 0, piece.GetSurface(), 1, 1));
  EXPECT_EQ(At(1, 0)[3], 0);
  EXPECT_EQ(At(1, 0)[0], 0);
  m_sprite.FillPixel(2, 0, 2, 1, 0, 0, 0);
  ASSERT_TRUE(m_sprite.BlendSurface(2, 0, piece.GetSurface(), 2, 1));  // alpha 0, then 255
  EXPECT_EQ(At(2, 0)[0], 0);
  EXPECT_EQ(At(3, 0)[0], 39);  // 0 + ((40 - 0) * 255 >> 8)
  EXPECT_EQ(At(3, 0)[3], 255);
  EXPECT_FALSE(m_sprite.BlendSurface(0, 0, nullptr, 2, 1));
}

TEST_F(LLSpriteDrawing, ACGSharedWithTheCacheIsCopiedBeforeAWrite) {
  m_engine.AddPicture("cg", 2, 2, std::vector<uint8_t>(16, 255));
  ASSERT_TRUE(m_sprite.LoadCG("cg"));
  ISurface* shared = m_sprite.GetSurface();
  ASSERT_TRUE(m_sprite.FillPixel(0, 0, 2, 2, 0, 0, 0));
  EXPECT_NE(m_sprite.GetSurface(), shared);
  EXPECT_EQ(shared->GetPixelAddress(0, 0)[0], 255);  // the cached CG as it was
  EXPECT_EQ(At(0, 0)[0], 0);
  CLLSprite again(&m_engine);
  ASSERT_TRUE(again.LoadCG("cg"));
  EXPECT_EQ(again.GetSurface()->GetPixelAddress(1, 1)[0], 255);
}

}  // namespace
