// The pixel operations on single pixels and rows: tables, per-pixel formulas, mirrors, fills,
// and the vector paths against the scalar ones.
#include "graphics/graph.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/cpu_features.h"
#include "graphics/graph_vector.h"
#include "graphics/surface_util.h"

namespace {

using omrtest::GetPixel;
using omrtest::GuardedSurface;
using omrtest::Rgba;
using omrtest::SetPixel;

// Checks CGraph's byte arithmetic on single pixels, then the vector kernels against plain
// formulas. Init switches between the extension and scalar paths, so the table-driven tests run
// each case under both settings. The two paths agree on destinations with an alpha channel and
// differ on those without one, which is why the latter have a test with separate expectations. The
// kernels in graph::vector are also called directly, with no surface involved, and the mirror
// copies are compared pixel by pixel with a patterned source.
TEST(GraphTest, Tables) {
  graph::CGraph g;
  struct Case {
    int i, j, m;
  };
  // The product over 255 is cut down, not rounded: 100 × 100 / 255 = 39.2 gives 39, and 1 × 127 /
  // 255 gives 0. Both argument orders must agree.
  for (const Case& c : {Case{255, 255, 255}, Case{128, 255, 128}, Case{1, 255, 1}, Case{1, 127, 0},
                        Case{0, 200, 0}, Case{100, 100, 39}}) {
    EXPECT_EQ(g.Multiply(c.i, c.j), c.m) << c.i << " " << c.j;
    EXPECT_EQ(g.Multiply(c.j, c.i), c.m);
  }
  // 255 acts as exactly one, so white or full rate leaves a channel unchanged.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(g.Multiply(255, v), v);
  EXPECT_EQ(g.Saturate(0), 0);
  EXPECT_EQ(g.Saturate(254), 254);
  EXPECT_EQ(g.Saturate(255), 255);
  // 510 is 255 + 255, the largest sum of two channels.
  EXPECT_EQ(g.Saturate(510), 255);
}

TEST(GraphTest, InitChoosesThePaths) {
  graph::CGraph g;
  const graph::CpuFeatures cpu = graph::QueryCpuFeatures();
  // No Init call has been made yet, so these check the choice a new CGraph starts with. The SSE2
  // path needs both SSE and SSE2.
  EXPECT_EQ(g.HasMmx(), cpu.mmx);
  EXPECT_EQ(g.HasMmxWithSse(), cpu.mmx && cpu.sse);
  EXPECT_EQ(g.HasSse2(), cpu.sse && cpu.sse2);
  g.Init(false);
  EXPECT_FALSE(g.HasMmx() || g.HasMmxWithSse() || g.HasSse2());
  // Init (false) is not final: Init (true) asks for the processor's features again.
  g.Init(true);
  EXPECT_EQ(g.HasSse2(), cpu.sse && cpu.sse2);
  // The count starts at 0, and g is a local object, so a Release that brings it back to 0 must not
  // free it.
  EXPECT_EQ(g.AddRef(), 1);
  EXPECT_EQ(g.Release(), 0);
}

// One operation on a 1 × 1 destination with alpha from a 1 × 1 source: the scalar results, which
// the vector paths share on such destinations.
struct PixelCase {
  std::string name;
  // The destination comes first, then the source. Fills ignore the source, and their cases leave
  // its pixel at the default.
  std::function<void(IGraph&, ISurface*, ISurface*)> op;
  Rgba dst, src, expected;
};

// AlphaBlendPixel works as d + ((s - d) × a >> 8), with the shift rounding down. Even alpha 255 is
// not quite a copy: 0 towards 255 gives 254, while 255 towards 0 moves by -254.004, rounded down
// to -255, and reaches 0. With alpha 128, 0 towards 255 gives 127 and 200 towards 0 gives 100.
TEST(GraphTest, PixelFormulas) {
  using S = ISurface*;
  // Rates and ColorByAlpha add two products that are cut separately, source × rate / 255 and
  // destination × (255 - rate) / 255. At rate 128, 200 over 100 gives 100 + 49 = 149, and 8 over 8
  // gives 4 + 3 = 7, so mixing equal colours can lose one. Rates 0 and 255 are exact.
  const std::vector<PixelCase> cases = {
      {"CopyPixel keeps alpha",
       [](IGraph& g, S d, S s) { g.CopyPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {1, 2, 3, 4},
       {50, 60, 70, 80},
       {50, 60, 70, 4}},
      {"CopyAlpha",
       [](IGraph& g, S d, S s) { g.CopyAlpha(d, 0, 0, s, 0, 0, 1, 1); },
       {1, 2, 3, 4},
       {50, 60, 70, 80},
       {1, 2, 3, 80}},
      {"CopyAlphaOnly",
       [](IGraph& g, S d, S s) { g.CopyAlphaOnly(d, 0, 0, s, 0, 0, 1, 1); },
       {1, 2, 3, 4},
       {50, 60, 70, 80},
       {1, 2, 3, 80}},
      {"CopyPixelAlpha",
       [](IGraph& g, S d, S s) { g.CopyPixelAlpha(d, 0, 0, s, 0, 0, 1, 1); },
       {1, 2, 3, 4},
       {50, 60, 70, 80},
       {50, 60, 70, 80}},
      {"BlendPixelRate 255 copies",
       [](IGraph& g, S d, S s) { g.BlendPixelRate(d, 0, 0, s, 0, 0, 1, 1, 255); },
       {9, 99, 199, 5},
       {200, 17, 0, 6},
       {200, 17, 0, 5}},
      {"BlendPixelRate 0 keeps",
       [](IGraph& g, S d, S s) { g.BlendPixelRate(d, 0, 0, s, 0, 0, 1, 1, 0); },
       {9, 99, 199, 5},
       {200, 17, 0, 6},
       {9, 99, 199, 5}},
      {"BlendPixelRate 128",
       [](IGraph& g, S d, S s) { g.BlendPixelRate(d, 0, 0, s, 0, 0, 1, 1, 128); },
       {0, 255, 100, 5},
       {255, 0, 200, 6},
       {128, 127, 149, 5}},
      {"AddPixel saturates",
       [](IGraph& g, S d, S s) { g.AddPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {200, 10, 255, 1},
       {100, 20, 0, 2},
       {255, 30, 255, 1}},
      {"MultiplyPixel by white",
       [](IGraph& g, S d, S s) { g.MultiplyPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {12, 130, 250, 3},
       {255, 255, 255, 0},
       {12, 130, 250, 3}},
      {"MultiplyPixel by black",
       [](IGraph& g, S d, S s) { g.MultiplyPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {12, 130, 250, 3},
       {0, 0, 0, 255},
       {0, 0, 0, 3}},
      {"AlphaBlendPixel 255 from 0 and 255",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 255, 100, 9},
       {255, 0, 100, 255},
       {254, 0, 100, 9}},
      {"AlphaBlendPixel 128",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 200, 7, 9},
       {255, 0, 7, 128},
       {127, 100, 7, 9}},
      {"AlphaBlendPixelMaxAlpha raises alpha",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixelMaxAlpha(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 200, 7, 9},
       {255, 0, 7, 128},
       {127, 100, 7, 128}},
      {"AlphaBlendPixelMaxAlpha keeps higher alpha",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixelMaxAlpha(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 200, 7, 240},
       {255, 0, 7, 128},
       {127, 100, 7, 240}},
      {"ColorByAlpha skips alpha 0",
       [](IGraph& g, S d, S s) { g.ColorByAlpha(d, 0, 0, s, 0, 0, 1, 1, 10, 20, 30); },
       {1, 2, 3, 4},
       {90, 90, 90, 0},
       {1, 2, 3, 4}},
      {"ColorByAlpha sets the colour at 255",
       [](IGraph& g, S d, S s) { g.ColorByAlpha(d, 0, 0, s, 0, 0, 1, 1, 10, 20, 30); },
       {1, 2, 3, 4},
       {90, 90, 90, 255},
       {10, 20, 30, 4}},
      {"ColorByAlpha mixes in between",
       [](IGraph& g, S d, S s) { g.ColorByAlpha(d, 0, 0, s, 0, 0, 1, 1, 255, 0, 100); },
       {0, 255, 100, 4},
       {90, 90, 90, 128},
       {128, 127, 99, 4}},
      {"FillPixel keeps alpha",
       [](IGraph& g, S d, S) { g.FillPixel(d, 0, 0, 1, 1, 0x1FF, 2, 3); },
       {9, 9, 9, 9},
       {},
       {255, 2, 3, 9}},
      {"FillAlpha",
       [](IGraph& g, S d, S) { g.FillAlpha(d, 0, 0, 1, 1, 0x180); },
       {9, 9, 9, 9},
       {},
       {9, 9, 9, 0x80}},
      {"FillPixelRate",
       [](IGraph& g, S d, S) { g.FillPixelRate(d, 0, 0, 1, 1, 255, 0, 8, 128); },
       {0, 255, 8, 9},
       {},
       {128, 127, 7, 9}},
      {"FillPixelAlpha",
       [](IGraph& g, S d, S) { g.FillPixelAlpha(d, 0, 0, 1, 1, 1, 2, 3, 4); },
       {9, 9, 9, 9},
       {},
       {1, 2, 3, 4}},
      {"rate above 255 does nothing",
       [](IGraph& g, S d, S s) { g.BlendPixelRate(d, 0, 0, s, 0, 0, 1, 1, 256); },
       {9, 9, 9, 9},
       {1, 1, 1, 1},
       {9, 9, 9, 9}},
      {"negative rate does nothing",
       [](IGraph& g, S d, S) { g.FillPixelRate(d, 0, 0, 1, 1, 1, 1, 1, -1); },
       {9, 9, 9, 9},
       {},
       {9, 9, 9, 9}},
      {"size 0 does nothing",
       [](IGraph& g, S d, S s) { g.CopyPixel(d, 0, 0, s, 0, 0, 0, 1); },
       {9, 9, 9, 9},
       {1, 1, 1, 1},
       {9, 9, 9, 9}},
      {"null source does nothing",
       [](IGraph& g, S d, S) { g.CopyPixelAlpha(d, 0, 0, nullptr, 0, 0, 1, 1); },
       {9, 9, 9, 9},
       {},
       {9, 9, 9, 9}},
  };
  // FillAlpha given 0x180 stores 0x80, the low byte. A rate outside 0-255, a zero size or a null
  // source leaves the destination as it was.
  graph::CGraph g;
  // One expected value serves both settings, because these destinations have an alpha channel. On
  // a processor without the extensions both rounds run the scalar code.
  for (bool extensions : {true, false}) {
    g.Init(extensions);
    for (const PixelCase& c : cases) {
      SCOPED_TRACE(c.name + (extensions ? " (extensions)" : " (scalar)"));
      // New surfaces for each case, so no result leaks into the next one.
      GuardedSurface dst(1, 1), src(1, 1);
      SetPixel(&dst, 0, 0, c.dst);
      SetPixel(&src, 0, 0, c.src);
      c.op(g, &dst, &src);
      EXPECT_EQ(GetPixel(&dst, 0, 0), c.expected);
      EXPECT_TRUE(dst.GuardsIntact());
    }
  }
}

// On a destination without alpha the vector paths write whole pixels and blend with the halved
// alpha; Init (false) keeps the scalar results.
TEST(GraphTest, VectorPathsOnDestinationsWithoutAlpha) {
  graph::CGraph g;
  // Has to come before the first Init (false), which would make HasSse2 false on every processor.
  if (!g.HasSse2()) GTEST_SKIP() << "no SSE2";
  struct Case {
    std::string name;
    std::function<void(IGraph&, ISurface*, ISurface*)> op;
    // The vector result is expected after Init (true), the scalar one after Init (false).
    Rgba dst, src, vector, scalar;
  };
  using S = ISurface*;
  // The vector blend is d + ((a >> 1) × (s - d) >> 7) and clears the alpha byte. Alpha 255 becomes
  // 127, and 127 × 255 >> 7 = 253 where the scalar path gives 254. Odd alpha 129 loses its low
  // bit: 64 × 255 >> 7 = 127 against 255 × 129 >> 8 = 128. CopyPixel brings the source's alpha
  // along, and FillPixel writes 255 there; the scalar versions keep the old alpha.
  const std::vector<Case> cases = {
      {"AlphaBlendPixel",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 255, 100, 9},
       {255, 0, 100, 255},
       {253, 1, 100, 0},
       {254, 0, 100, 9}},
      {"AlphaBlendPixel odd alpha",
       [](IGraph& g, S d, S s) { g.AlphaBlendPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {0, 0, 0, 9},
       {255, 101, 3, 129},
       {127, 50, 1, 0},
       {128, 50, 1, 9}},
      {"CopyPixel",
       [](IGraph& g, S d, S s) { g.CopyPixel(d, 0, 0, s, 0, 0, 1, 1); },
       {1, 2, 3, 4},
       {5, 6, 7, 8},
       {5, 6, 7, 8},
       {5, 6, 7, 4}},
      {"FillPixel",
       [](IGraph& g, S d, S) { g.FillPixel(d, 0, 0, 1, 1, 5, 6, 7); },
       {1, 2, 3, 4},
       {},
       {5, 6, 7, 255},
       {5, 6, 7, 4}},
  };
  for (const Case& c : cases) {
    for (bool extensions : {true, false}) {
      SCOPED_TRACE(c.name + (extensions ? " (SSE2)" : " (scalar)"));
      g.Init(extensions);
      // Without hasAlpha the fourth byte carries no meaning for the surface, which is what lets
      // the vector paths overwrite it.
      GuardedSurface dst(1, 1, /*hasAlpha=*/false), src(1, 1);
      SetPixel(&dst, 0, 0, c.dst);
      SetPixel(&src, 0, 0, c.src);
      c.op(g, &dst, &src);
      EXPECT_EQ(GetPixel(&dst, 0, 0), extensions ? c.vector : c.scalar);
    }
  }
}

// Rows of every length and start alignment: the SSE2 kernels match their plain formulas.
TEST(GraphTest, VectorKernelsMatchTheirFormulas) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Room for 64 pixels and 16 bytes more. The furthest write ends at pixel 3 + 60 = 63, which
  // leaves bytes behind the row to catch an overrun.
  std::vector<uint8_t> src(4 * 64 + 16), dst(4 * 64 + 16), expected;
  for (int offset = 0; offset < 4; ++offset) {
    // An SSE2 register holds four pixels, so the counts cover an empty row, rows shorter than a
    // register, exactly one, and whole registers with and without a remainder.
    for (int count : {0, 1, 3, 4, 5, 17, 60}) {
      // Both loop values in one number: 317 is offset 3 with 17 pixels.
      SCOPED_TRACE(offset * 100 + count);
      for (auto& b : src) b = uint8_t(rng());
      for (auto& b : dst) b = uint8_t(rng());
      // Steps of 4 bytes take the destination through the four pixel positions within a 16-byte
      // block, while the source start stays fixed.
      uint8_t* d = dst.data() + offset * 4;
      const uint8_t* s = src.data() + 4;
      // Copies the whole buffer, so the comparisons below also cover the bytes before and after
      // the row.
      expected = dst;
      for (int i = 0; i < count * 4; ++i) {
        // Alpha is the fourth byte of the source pixel that byte i belongs to.
        const int a = s[(i / 4) * 4 + 3];
        const int dv = d[i], sv = s[i];
        expected[size_t(offset * 4 + i)] =
            i % 4 == 3 ? 0 : uint8_t(dv + (((a >> 1) * (sv - dv)) >> 7));
      }
      graph::vector::AlphaBlendSse2(d, s, count);
      ASSERT_EQ(dst, expected);

      graph::vector::CopyWholePixels(d, s, count);
      // Builds on the blended bytes still in expected. All four bytes are copied, so the alpha the
      // blend cleared comes back from the source.
      for (int i = 0; i < count * 4; ++i) expected[size_t(offset * 4 + i)] = s[i];
      ASSERT_EQ(dst, expected);

      graph::vector::FillWholePixels(d, 0x04030201u, count);
      // The fill value is stored low byte first, so 0x04030201 lies in memory as 1, 2, 3, 4.
      for (int i = 0; i < count * 4; ++i) expected[size_t(offset * 4 + i)] = uint8_t(1 + i % 4);
      ASSERT_EQ(dst, expected);
    }
  }
}

// The MMX path (never taken where SSE2 exists) moves the alpha byte as well.
TEST(GraphTest, MmxBlendMovesAlpha) {
  uint8_t d[8] = {0, 255, 100, 0, 0, 0, 0, 200};
  const uint8_t s[8] = {255, 0, 100, 255, 255, 101, 3, 129};
  graph::vector::AlphaBlendMmx(d, s, 2);
  // The formula is the SSE2 one, but the fourth byte is blended like a colour instead of cleared.
  // In the first pixel 0 towards 255 gives 253; in the second 200 towards 129 gives 64 × -71 >> 7
  // = -36, so 164.
  const uint8_t expected[8] = {253, 1, 100, 253, 127, 50, 1, 164};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d[i], expected[i]) << i;
}

TEST(GraphTest, Mirrors) {
  graph::CGraph g;
  // Three columns and two rows: the middle column maps to itself, and the uneven sides would
  // expose a mix-up of width and height.
  GuardedSurface src(3, 2);
  src.FillPattern();
  struct Case {
    const char* name;
    // The four mirrors share this signature, so one loop can call them through a member pointer.
    void (IGraph::*op)(ISurface*, int32_t, int32_t, ISurface*, int32_t, int32_t, int32_t, int32_t);
    bool flipX, colour;
  };
  for (const Case& c : {Case{"CopyPixelMirrorX", &IGraph::CopyPixelMirrorX, true, true},
                        Case{"CopyPixelMirrorY", &IGraph::CopyPixelMirrorY, false, true},
                        Case{"CopyAlphaMirrorX", &IGraph::CopyAlphaMirrorX, true, false},
                        Case{"CopyAlphaMirrorY", &IGraph::CopyAlphaMirrorY, false, false}}) {
    SCOPED_TRACE(c.name);
    // The new surface starts at zero, so channels a mirror must not touch are expected to be 0.
    GuardedSurface dst(3, 2);
    (g.*c.op)(&dst, 0, 0, &src, 0, 0, 3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        // MirrorX reads column 2 - x of the same row, so column 0 takes column 2. MirrorY reads
        // row 1 - y of the same column.
        const Rgba from = c.flipX ? GetPixel(&src, 2 - x, y) : GetPixel(&src, x, 1 - y);
        const Rgba want = c.colour ? Rgba{from.r, from.g, from.b, 0} : Rgba{0, 0, 0, from.a};
        EXPECT_EQ(GetPixel(&dst, x, y), want) << x << "," << y;
      }
  }
}

}  // namespace
