// Nearest-pixel, bilinear and area-average scaling.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graph.h"
#include "graphics/surface_util.h"

namespace {

using omrtest::GetPixel;
using omrtest::GuardedSurface;
using omrtest::Rgba;
using omrtest::SetPixel;

// Scales small surfaces whose pixel values tell where they came from, then compares the results
// with hand-computed pixels. Nearest-pixel and bilinear stretching step through the source from
// its left or top edge and cut fractions off; reducing averages the source area under each
// destination pixel, weighted by coverage. Functions with Alpha in their name also write the alpha
// channel, while StretchPixel and ReducePixel keep the destination's. Many checks also look at the
// guards around the destination for stray writes.
TEST(GraphScaleTest, StretchPixelAlphaWholeNumberEnlargement) {
  graph::CGraph g;
  GuardedSurface src(2, 2), dst(6, 6);
  const Rgba colours[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  for (int i = 0; i < 4; ++i) SetPixel(&src, i % 2, i / 2, colours[i]);
  g.StretchPixelAlpha(&dst, 0, 0, 6, 6, &src, 0, 0, 2, 2);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(GetPixel(&dst, x, y), colours[(y / 3) * 2 + x / 3]) << x << "," << y;
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST(GraphScaleTest, StretchPixelNearest) {
  graph::CGraph g;
  GuardedSurface src(4, 2);
  // Red encodes the source column and green the source row, so a result pixel names the pixel it
  // was read from.
  for (int x = 0; x < 4; ++x) {
    SetPixel(&src, x, 0, {uint8_t(10 * x), 0, 0, 99});
    SetPixel(&src, x, 1, {uint8_t(10 * x), 1, 0, 99});
  }
  struct Case {
    const char* name;
    int dw;
    float sx, sw;
    std::vector<int> reds;  // the red of each destination pixel: 10 × source column
  };
  // Column x reads source position sx + x × sw / dw, cut to a whole number. The fractional start
  // reads 1.5 and 2.5, so columns 1 and 2; the clamped case reads 2, 3, 4 and 5, and the last two
  // become column 3.
  for (const Case& c : {Case{"halving", 2, 0, 4, {0, 20}},
                        Case{"doubling", 8, 0, 4, {0, 0, 10, 10, 20, 20, 30, 30}},
                        Case{"fractional start", 2, 1.5f, 2, {10, 20}},
                        // Columns past the source surface clamp to its last column.
                        Case{"clamped", 4, 2, 4, {20, 30, 30, 30}}}) {
    SCOPED_TRACE(c.name);
    GuardedSurface dst(c.dw, 1);
    // Alpha 7 differs from the source's 99, so a copied alpha would show.
    SetPixel(&dst, 0, 0, {0, 0, 0, 7});
    g.StretchPixel(&dst, 0, 0, c.dw, 1, &src, c.sx, 1, c.sw, 1);
    for (int x = 0; x < c.dw; ++x) {
      EXPECT_EQ(GetPixel(&dst, x, 0).r, c.reds[size_t(x)]) << x;
      EXPECT_EQ(GetPixel(&dst, x, 0).g, 1);  // source row 1
    }
    EXPECT_EQ(GetPixel(&dst, 0, 0).a, 7);  // colour channels only
    EXPECT_TRUE(dst.GuardsIntact());
  }
}

TEST(GraphScaleTest, StretchRefusesUnusableNumbers) {
  graph::CGraph g;
  GuardedSurface src(2, 2), dst(2, 2);
  // The source must not be blank, or a stretch that went ahead could leave the destination looking
  // untouched. All four calls share one destination, which is checked once at the end.
  src.FillPattern();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  g.StretchPixel(&dst, 0, 0, 2, 2, &src, nan, 0, 2, 2);
  g.StretchPixelAlpha(&dst, 0, 0, 2, 2, &src, 0, 0, 1e9f, 2);
  g.StretchBilinear(&dst, 0, 0, 2, 2, &src, 0, 0, std::numeric_limits<float>::infinity(), 2);
  g.StretchBilinear(&dst, 0, 0, 2, 2, &src, 0, 0, -2, 2);
  for (const Rgba& p : dst.Pixels()) EXPECT_EQ(p, Rgba{});
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST(GraphScaleTest, StretchBilinear) {
  graph::CGraph g;
  GuardedSurface src(2, 1), dst(4, 1);
  SetPixel(&src, 0, 0, {0, 0, 0, 0});
  SetPixel(&src, 1, 0, {255, 255, 255, 255});
  g.StretchBilinear(&dst, 0, 0, 4, 1, &src, 0, 0, 2, 1);
  // The step is 2 / 4 = 0.5, giving positions 0, 0.5, 1 and 1.5 with no half-pixel shift. At 0.5
  // the mix is 127.5, cut to 127; at 1.5 the right neighbour lies past the end, so the last pixel
  // repeats and gives 255.
  const uint8_t expected[4] = {0, 127, 255, 255};
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(GetPixel(&dst, x, 0), Rgba({expected[x], expected[x], expected[x], expected[x]}));
  // Two rows down: the lower neighbour weighs in, and rows past the source rectangle's end
  // repeat its last row.
  GuardedSurface column(1, 2), tall(1, 4);
  SetPixel(&column, 0, 0, {0, 0, 0, 0});
  SetPixel(&column, 0, 1, {200, 100, 50, 0});
  g.StretchBilinear(&tall, 0, 0, 1, 4, &column, 0, 0, 1, 2);
  EXPECT_EQ(GetPixel(&tall, 0, 1), Rgba({100, 50, 25, 0}));
  EXPECT_EQ(GetPixel(&tall, 0, 3), Rgba({200, 100, 50, 0}));
  EXPECT_TRUE(dst.GuardsIntact() && tall.GuardsIntact());
}

TEST(GraphScaleTest, ReduceAveragesBlocks) {
  graph::CGraph g;
  GuardedSurface src(4, 4);
  src.FillPattern();
  for (bool withAlpha : {false, true}) {
    SCOPED_TRACE(withAlpha);
    GuardedSurface dst(2, 2);
    // Alpha 33 is a marker: ReducePixel has to leave it, and ReducePixelAlpha has to replace it
    // with the mean.
    for (int i = 0; i < 4; ++i) SetPixel(&dst, i % 2, i / 2, {0, 0, 0, 33});
    if (withAlpha)
      g.ReducePixelAlpha(&dst, 0, 0, 2, 2, &src, 0, 0, 4, 4);
    else
      g.ReducePixel(&dst, 0, 0, 2, 2, &src, 0, 0, 4, 4);
    for (int by = 0; by < 2; ++by)
      for (int bx = 0; bx < 2; ++bx) {
        int sum[4] = {};
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 2; ++x) {
            const Rgba p = GetPixel(&src, 2 * bx + x, 2 * by + y);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
          }
        // Integer division cuts the mean down, as the scaler does; rounding here would break the
        // comparison for sums not divisible by 4.
        const Rgba want{uint8_t(sum[0] / 4), uint8_t(sum[1] / 4), uint8_t(sum[2] / 4),
                        uint8_t(withAlpha ? sum[3] / 4 : 33)};
        EXPECT_EQ(GetPixel(&dst, bx, by), want) << bx << "," << by;
      }
  }
}

// Three pixels onto two means 1.5 source pixels for each destination pixel, so the middle one is
// shared and counts half as much as the outer ones.
TEST(GraphScaleTest, ReduceWeighsPartialPixels) {
  graph::CGraph g;
  GuardedSurface src(3, 1), dst(2, 1);
  SetPixel(&src, 0, 0, {30, 0, 0, 0});
  SetPixel(&src, 1, 0, {60, 0, 0, 0});
  // 91 makes the second sum 242, and 242 / 3 = 80.67 tells cutting (80) from rounding (81).
  SetPixel(&src, 2, 0, {91, 0, 0, 0});
  g.ReducePixel(&dst, 0, 0, 2, 1, &src, 0, 0, 3, 1);
  // (2 × 30 + 60) / 3 and (60 + 2 × 91) / 3, truncated.
  EXPECT_EQ(GetPixel(&dst, 0, 0).r, 40);
  EXPECT_EQ(GetPixel(&dst, 1, 0).r, 80);

  // Surfaces that are not 32 bits a pixel are left alone.
  GuardedSurface narrow(2, 1, true, 24);
  g.ReducePixel(&narrow, 0, 0, 2, 1, &src, 0, 0, 3, 1);
  EXPECT_EQ(GetPixel(&narrow, 0, 0), Rgba{});
}

// More than 8,421,504 source pixels of 255 overflow 32-bit sums; the mean stays 255.
TEST(GraphScaleTest, ReduceLargeSourceKeepsItsMean) {
  graph::CGraph g;
  // 4096 × 2100 is 8,601,600 pixels, and times 255 that is 2,193,408,000, just over the signed
  // 32-bit limit of 2,147,483,647. Red and alpha pass the limit; green and blue stay below it and
  // act as controls.
  GuardedSurface src(4096, 2100), dst(1, 1);
  g.FillPixelAlpha(&src, 0, 0, 4096, 2100, 255, 128, 1, 255);
  g.ReducePixelAlpha(&dst, 0, 0, 1, 1, &src, 0, 0, 4096, 2100);
  EXPECT_EQ(GetPixel(&dst, 0, 0), Rgba({255, 128, 1, 255}));
}

}  // namespace
