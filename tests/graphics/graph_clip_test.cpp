// Rectangles that leave their surfaces: every operation writes only inside the destination,
// reads only inside the source, and gives each pixel it writes the value it would have had.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "graphics/surface_util.h"

namespace {

using omrtest::GetPixel;
using omrtest::GuardedSurface;
using omrtest::Rgba;
using omrtest::SetPixel;

// One operation on a 9 × 7 destination rectangle at (dx, dy), reading its source from (sx, sy).
struct OpCase {
  std::string name;
  std::function<void(IGraph&, ISurface*, int, int, ISurface*, int, int)> op;
};

std::vector<OpCase> AllOperations() {
  using S = ISurface*;
  constexpr int w = 9, h = 7;
  return {
      {"CopyPixel", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                       int sy) { g.CopyPixel(d, dx, dy, s, sx, sy, w, h); }},
      {"CopyAlpha", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                       int sy) { g.CopyAlpha(d, dx, dy, s, sx, sy, w, h); }},
      {"BlendPixelRate", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                            int sy) { g.BlendPixelRate(d, dx, dy, s, sx, sy, w, h, 99); }},
      {"AddPixel", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                      int sy) { g.AddPixel(d, dx, dy, s, sx, sy, w, h); }},
      {"AlphaBlendPixel", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                             int sy) { g.AlphaBlendPixel(d, dx, dy, s, sx, sy, w, h); }},
      {"ColorByAlpha", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                          int sy) { g.ColorByAlpha(d, dx, dy, s, sx, sy, w, h, 1, 2, 3); }},
      {"AlphaBlendPixelMaxAlpha",
       [](IGraph& g, S d, int dx, int dy, S s, int sx, int sy) {
         g.AlphaBlendPixelMaxAlpha(d, dx, dy, s, sx, sy, w, h);
       }},
      {"MultiplyPixel", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                           int sy) { g.MultiplyPixel(d, dx, dy, s, sx, sy, w, h); }},
      {"FillPixel",
       [](IGraph& g, S d, int dx, int dy, S, int, int) { g.FillPixel(d, dx, dy, w, h, 1, 2, 3); }},
      {"FillAlpha",
       [](IGraph& g, S d, int dx, int dy, S, int, int) { g.FillAlpha(d, dx, dy, w, h, 4); }},
      {"FillPixelRate", [](IGraph& g, S d, int dx, int dy, S, int,
                           int) { g.FillPixelRate(d, dx, dy, w, h, 1, 2, 3, 77); }},
      {"StretchPixel",
       [](IGraph& g, S d, int dx, int dy, S s, int sx, int sy) {
         g.StretchPixel(d, dx, dy, w, h, s, float(sx) + 0.5f, float(sy), 5.5f, 4.25f);
       }},
      {"ReducePixel", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                         int sy) { g.ReducePixel(d, dx, dy, w, h, s, sx, sy, 13, 11); }},
      {"ReducePixelAlpha", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                              int sy) { g.ReducePixelAlpha(d, dx, dy, w, h, s, sx, sy, 5, 4); }},
      {"CopyPixelMirrorX", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                              int sy) { g.CopyPixelMirrorX(d, dx, dy, s, sx, sy, w, h); }},
      {"CopyPixelMirrorY", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                              int sy) { g.CopyPixelMirrorY(d, dx, dy, s, sx, sy, w, h); }},
      {"CopyAlphaMirrorX", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                              int sy) { g.CopyAlphaMirrorX(d, dx, dy, s, sx, sy, w, h); }},
      {"CopyAlphaMirrorY", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                              int sy) { g.CopyAlphaMirrorY(d, dx, dy, s, sx, sy, w, h); }},
      {"BlurPixelX", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                        int sy) { g.BlurPixelX(d, dx, dy, s, sx, sy, w, h, 2); }},
      {"BlurPixelY", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                        int sy) { g.BlurPixelY(d, dx, dy, s, sx, sy, w, h, 2); }},
      {"CopyPixelAlpha", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                            int sy) { g.CopyPixelAlpha(d, dx, dy, s, sx, sy, w, h); }},
      {"CopyAlphaOnly", [](IGraph& g, S d, int dx, int dy, S s, int sx,
                           int sy) { g.CopyAlphaOnly(d, dx, dy, s, sx, sy, w, h); }},
      {"FillPixelAlpha", [](IGraph& g, S d, int dx, int dy, S, int,
                            int) { g.FillPixelAlpha(d, dx, dy, w, h, 1, 2, 3, 4); }},
      {"StretchPixelAlpha",
       [](IGraph& g, S d, int dx, int dy, S s, int sx, int sy) {
         g.StretchPixelAlpha(d, dx, dy, w, h, s, float(sx), float(sy) + 0.75f, 3.0f, 6.5f);
       }},
      {"StretchBilinear",
       [](IGraph& g, S d, int dx, int dy, S s, int sx, int sy) {
         g.StretchBilinear(d, float(dx), float(dy), w, h, s, float(sx) + 0.25f, float(sy) + 0.5f,
                           6.0f, 5.0f);
       }},
  };
}

// A 5 × 4 destination under a rectangle that overhangs it on every side holds exactly the
// window of a large destination that took the whole rectangle.
TEST(GraphClipTest, DestinationOverhangKeepsTheMapping) {
  constexpr int kOffsetX = 4, kOffsetY = 3;
  for (bool extensions : {true, false}) {
    graph::CGraph g;
    g.Init(extensions);
    for (const OpCase& c : AllOperations()) {
      SCOPED_TRACE(c.name + (extensions ? " (extensions)" : " (scalar)"));
      GuardedSurface src(16, 16), small(5, 4), large(14, 12);
      src.FillPattern();
      small.FillPattern();
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
          SetPixel(&large, x + kOffsetX, y + kOffsetY, GetPixel(&small, x, y));
      c.op(g, &small, -2, -1, &src, 1, 1);
      c.op(g, &large, -2 + kOffsetX, -1 + kOffsetY, &src, 1, 1);
      EXPECT_TRUE(small.GuardsIntact());
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
          ASSERT_EQ(GetPixel(&small, x, y), GetPixel(&large, x + kOffsetX, y + kOffsetY))
              << x << "," << y;
    }
  }
}

// A source rectangle that overhangs a 4 × 3 source on every side: nothing outside either
// surface is touched (the sanitizer build sees any read), and every destination pixel that is
// written takes its value from the source pixel the unclipped mapping names.
TEST(GraphClipTest, SourceOverhangReadsOnlyInside) {
  graph::CGraph g;
  for (const OpCase& c : AllOperations()) {
    SCOPED_TRACE(c.name);
    GuardedSurface src(4, 3), dst(12, 10);
    src.FillPattern();
    c.op(g, &dst, 1, 1, &src, -3, -2);
    EXPECT_TRUE(dst.GuardsIntact());
    EXPECT_TRUE(src.GuardsIntact());
  }
  // The one-to-one copies, checked pixel by pixel: destination (1 + i, 1 + j) takes source
  // (i - 3, j - 2), or (8 - i - 3, j - 2) mirrored, where that lies inside the source.
  for (bool mirror : {false, true}) {
    GuardedSurface src(4, 3), dst(12, 10);
    src.FillPattern();
    if (mirror)
      g.CopyPixelMirrorX(&dst, 1, 1, &src, -3, -2, 9, 7);
    else
      g.CopyPixelAlpha(&dst, 1, 1, &src, -3, -2, 9, 7);
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 9; ++i) {
        const int fromX = (mirror ? 8 - i : i) - 3, fromY = j - 2;
        const bool inside = fromX >= 0 && fromX < 4 && fromY >= 0 && fromY < 3;
        Rgba want{};
        if (inside) {
          want = GetPixel(&src, fromX, fromY);
          if (mirror) want.a = 0;
        }
        EXPECT_EQ(GetPixel(&dst, 1 + i, 1 + j), want) << mirror << " " << i << "," << j;
      }
  }
}

// Rectangles wholly outside, or at positions whose ends overflow 32 bits, do nothing.
TEST(GraphClipTest, FarRectanglesDoNothing) {
  graph::CGraph g;
  constexpr int kBig = 0x7FFFFFF0;
  for (const OpCase& c : AllOperations()) {
    SCOPED_TRACE(c.name);
    GuardedSurface src(4, 3), dst(5, 4);
    src.FillPattern();
    c.op(g, &dst, 5, 0, &src, 0, 0);
    c.op(g, &dst, 0, -7, &src, 0, 0);
    c.op(g, &dst, kBig, kBig, &src, 0, 0);
    c.op(g, &dst, -kBig, 0, &src, kBig, kBig);
    EXPECT_TRUE(dst.GuardsIntact());
    for (const Rgba& p : dst.Pixels()) ASSERT_EQ(p, Rgba{});
  }
}

}  // namespace
