// Box blurs: the window sums, the radius clamp, short lines and blurs in place.
#include <gtest/gtest.h>

#include "graphics/graph.h"
#include "graphics/surface_util.h"

namespace {

using omrtest::GetPixel;
using omrtest::GuardedSurface;
using omrtest::Rgba;
using omrtest::SetPixel;

// Runs the horizontal and vertical box blurs on small guarded surfaces and compares them with
// worked averages, with a second blur or with the source. The arguments are destination and
// position, source and position, width, height and radius. Destinations mostly start at zero, so
// an alpha of 0 afterwards shows that the blur leaves that channel alone.
TEST(GraphBlurTest, RadiusOneRepeatsTheEnds) {
  graph::CGraph g;
  const uint8_t values[4] = {10, 20, 30, 40};
  // Each result is the mean of three values, rounded down, with the end value repeated beyond the
  // edge: (10 + 10 + 20) / 3 = 13 and (30 + 40 + 40) / 3 = 36.
  const uint8_t expected[4] = {13, 20, 30, 36};
  GuardedSurface row(4, 1), rowOut(4, 1), column(1, 4), columnOut(1, 4);
  for (int i = 0; i < 4; ++i) {
    SetPixel(&row, i, 0, {values[i], uint8_t(2 * values[i]), values[i], 77});
    SetPixel(&column, 0, i, {values[i], uint8_t(2 * values[i]), values[i], 77});
  }
  g.BlurPixelX(&rowOut, 0, 0, &row, 0, 0, 4, 1, 1);
  g.BlurPixelY(&columnOut, 0, 0, &column, 0, 0, 1, 4, 1);
  for (int i = 0; i < 4; ++i) {
    // Green holds twice each value: 26, 40, 60, 73.
    const uint8_t green[4] = {26, 40, 60, 73};
    const Rgba want{expected[i], green[i], expected[i], 0};  // alpha untouched
    EXPECT_EQ(GetPixel(&rowOut, i, 0), want) << i;
    EXPECT_EQ(GetPixel(&columnOut, 0, i), want) << i;
  }
}

TEST(GraphBlurTest, OneColourColumnStaysAndRadiusClamps) {
  graph::CGraph g;
  GuardedSurface src(3, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(&src, x, y, {10, 200, 77, uint8_t(y)});
  GuardedSurface dst(3, 8);
  g.BlurPixelY(&dst, 0, 0, &src, 0, 0, 3, 8, 2);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(GetPixel(&dst, 1, y), Rgba({10, 200, 77, 0}));

  // A radius past half the length acts as length / 2 - 1; one below 1 acts as 1.
  GuardedSurface line(8, 1), a(8, 1), b(8, 1);
  line.FillPattern();
  struct Case {
    int asked, acts;
  };
  // For 8 pixels the largest radius is 8 / 2 - 1 = 3, so 4 is already too large.
  for (const Case& c : {Case{100, 3}, Case{4, 3}, Case{0, 1}, Case{-5, 1}}) {
    SCOPED_TRACE(c.asked);
    g.BlurPixelX(&a, 0, 0, &line, 0, 0, 8, 1, c.asked);
    g.BlurPixelX(&b, 0, 0, &line, 0, 0, 8, 1, c.acts);
    EXPECT_EQ(a.Pixels(), b.Pixels());
  }
}

// No radius of at least 1 fits below 4 pixels: the blur copies the colour channels.
TEST(GraphBlurTest, ShortLinesCopy) {
  graph::CGraph g;
  for (int length = 1; length <= 3; ++length) {
    for (int radius : {-1, 0, 1, 5}) {
      // Packs both loop values into one number: 299 is length 3 with radius -1.
      SCOPED_TRACE(length * 100 + radius);
      GuardedSurface src(length, length), x(length, length), y(length, length);
      src.FillPattern();
      g.BlurPixelX(&x, 0, 0, &src, 0, 0, length, length, radius);
      g.BlurPixelY(&y, 0, 0, &src, 0, 0, length, length, radius);
      for (int j = 0; j < length; ++j)
        for (int i = 0; i < length; ++i) {
          const Rgba s = GetPixel(&src, i, j);
          EXPECT_EQ(GetPixel(&x, i, j), Rgba({s.r, s.g, s.b, 0}));
          EXPECT_EQ(GetPixel(&y, i, j), Rgba({s.r, s.g, s.b, 0}));
        }
      EXPECT_TRUE(x.GuardsIntact() && y.GuardsIntact());
    }
  }
}

TEST(GraphBlurTest, InPlaceEqualsOutOfPlace) {
  graph::CGraph g;
  for (bool vertical : {false, true}) {
    // By the clamp rule 300 acts as 17 / 2 - 1 = 7 across and as 11 / 2 - 1 = 4 down.
    for (int radius : {1, 2, 5, 300}) {
      SCOPED_TRACE(radius * 2 + vertical);
      GuardedSurface src(19, 13), out(19, 13), inPlace(19, 13);
      src.FillPattern();
      inPlace.FillPattern();
      // The blur leaves alpha and everything outside its rectangle alone, so both destinations
      // need the same start for a comparison of whole surfaces.
      out.FillPattern();
      if (vertical) {
        g.BlurPixelY(&out, 1, 2, &src, 1, 2, 17, 11, radius);
        g.BlurPixelY(&inPlace, 1, 2, &inPlace, 1, 2, 17, 11, radius);
      } else {
        g.BlurPixelX(&out, 1, 2, &src, 1, 2, 17, 11, radius);
        g.BlurPixelX(&inPlace, 1, 2, &inPlace, 1, 2, 17, 11, radius);
      }
      EXPECT_EQ(inPlace.Pixels(), out.Pixels());
      // Without this, a blur that did nothing would pass, since all three surfaces start out
      // alike.
      EXPECT_NE(out.Pixels(), src.Pixels());
    }
  }
}

}  // namespace
