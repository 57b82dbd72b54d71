// The exact vertices the 2-D transition effects write on the recording engine (the 1024 x 768
// view unless a case says otherwise), and which scene each of their draws samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sprite/transition_recording.h"

namespace {

using omrtest::transition::Corner;
using omrtest::transition::CornerOf;
using omrtest::transition::TransitionEngine;
using viewtrans::TransformedVertex;

constexpr float kW = 1024, kH = 768;

// One effect begun on the frame and drawn once at a progress.
struct Drawn {
  Drawn(int32_t type, float progress, int32_t width = 1024, int32_t height = 768,
        bool halfPixel = false) {
    engine.m_halfPixel = halfPixel;
    ok = t->Init(&engine, width, height, 0) && t->Begin(type);
    t->SetProgress(progress);
    engine.Clear();
    ok = ok && t->Draw(&engine);
  }
  ~Drawn() { t->Release(); }
  std::vector<Corner> Corners(size_t buffer) const {
    std::vector<Corner> corners;
    for (const TransformedVertex& v : engine.Vertices(buffer)) corners.push_back(CornerOf(v));
    return corners;
  }

  TransitionEngine engine;
  viewtrans::CDXTransition* t = new viewtrans::CDXTransition;
  bool ok = false;
};

// The blinds' rectangles: columns and rows in their own vertex orders, at the view size.
std::vector<Corner> Column(float x0, float x1, float w = kW, float h = kH) {
  auto c = [&](float x, float y) { return Corner{x, y, 255, x / w, y / h}; };
  return {c(x0, 0), c(x1, 0), c(x0, h), c(x1, 0), c(x1, h), c(x0, h)};
}
std::vector<Corner> Row(float y0, float y1, float w = kW, float h = kH) {
  auto c = [&](float x, float y) { return Corner{x, y, 255, x / w, y / h}; };
  return {c(0, y0), c(w, y0), c(0, y1), c(0, y1), c(w, y0), c(w, y1)};
}
// Rectangles followed by spare vertices up to the buffer's size.
std::vector<Corner> WithSpares(std::vector<std::vector<Corner>> rectangles, size_t size) {
  std::vector<Corner> all;
  for (const auto& r : rectangles) all.insert(all.end(), r.begin(), r.end());
  all.resize(size, Corner{-1024, -1024, 255, 0, 0});
  return all;
}

TEST(TransitionGeometryTest, BlindsAtTheEndsOfTheSweep) {
  struct Case {
    const char* name;
    int32_t type;
    float progress;
    int32_t width, height;
    std::vector<Corner> blinds;
  };
  const Case cases[] = {
      // Base -224: only strip 14, one pixel wide at position 0.
      {"TB at 0", 7, 0.0f, 1024, 768, WithSpares({Row(0, 1)}, 96)},
      {"LR at 0", 8, 0.0f, 1024, 768, WithSpares({Column(0, 1)}, 96)},
      {"TBLR at 0", 9, 0.0f, 1024, 768, WithSpares({Column(0, 1), Row(0, 1)}, 192)},
      // No strip left: the solid part covers the screen.
      {"TB at 1", 7, 1.0f, 1024, 768, WithSpares({Row(0, 768)}, 96)},
      {"LR at 1", 8, 1.0f, 1024, 768, WithSpares({Column(0, 1024)}, 96)},
      {"TBLR at 1", 9, 1.0f, 1024, 768, WithSpares({Column(0, 1024), Row(0, 768)}, 192)},
      // A size off the 16-pixel grid: the base passes the edge and the solid part stops there.
      {"LR at 1, 1000 wide", 8, 1.0f, 1000, 700, WithSpares({Column(0, 1000, 1000, 700)}, 96)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawn d(c.type, c.progress, c.width, c.height);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.Corners(0), c.blinds);
    const std::string triangles = c.type == 9 ? "64" : "32";
    EXPECT_EQ(d.engine.DrawSummary(),
              (std::vector<std::string>{"snapshot 0 opaque buffer 1 strip",
                                        "scene 0 opaque buffer 0 list 0 " + triangles}));
  }
}

TEST(TransitionGeometryTest, BlindStripsNarrowAcrossTheComb) {
  // E = 224 rounds to itself: base 0, strip k from 16 k, 15 - k pixels wide, no solid part yet.
  Drawn d(8, 224.0f / 1248.0f);
  ASSERT_TRUE(d.ok);
  std::vector<std::vector<Corner>> strips;
  for (int k = 0; k < 15; ++k) strips.push_back(Column(16.0f * k, 16.0f * k + 15 - k));
  EXPECT_EQ(d.Corners(0), WithSpares(strips, 96));
}

TEST(TransitionGeometryTest, BlindsMoveInWholeSixteenPixelSteps) {
  // (1248 p) and (992 p) round up to 384 and 304 for both values; 0.32 gives 400 across.
  Drawn a(9, 0.300f), b(9, 0.305f), c(9, 0.32f);
  ASSERT_TRUE(a.ok && b.ok && c.ok);
  EXPECT_EQ(a.engine.m_kept[0]->m_bytes, b.engine.m_kept[0]->m_bytes);
  EXPECT_NE(a.engine.m_kept[0]->m_bytes, c.engine.m_kept[0]->m_bytes);
  // Base x 160: strip 0 starts there, and the solid part covers 0 to 160.
  const std::vector<Corner> corners = a.Corners(0);
  EXPECT_EQ(std::vector<Corner>(corners.begin(), corners.begin() + 6), Column(160, 175));
}

TEST(TransitionGeometryTest, HalfPixelShiftMovesPositionsNotTextureCoordinates) {
  Drawn d(8, 0.0f, 1024, 768, true);
  ASSERT_TRUE(d.ok);
  const std::vector<Corner> corners = d.Corners(0);
  EXPECT_EQ(corners[1], (Corner{0.5f, -0.5f, 255, 1.0f / 1024, 0}));
  EXPECT_EQ(corners[4], (Corner{0.5f, 767.5f, 255, 1.0f / 1024, 1}));
  EXPECT_EQ(corners[95], (Corner{-1024.5f, -1024.5f, 255, 0, 0}));
  EXPECT_EQ(d.Corners(1)[3], (Corner{1023.5f, 767.5f, 255, 1, 1}));  // the full-screen quad
}

TEST(TransitionGeometryTest, DirectionalFadeBands) {
  struct P {
    float x, y;
    int alpha;
  };
  struct Case {
    int32_t type;
    float progress;
    std::vector<P> band;
  };
  const Case cases[] = {
      // Entering: s = 0, g = t, the near alpha equals the edge's width.
      {12, 0.1f, {{0, 0, 255}, {kW, 0, 255}, {0, 0, 102}, {kW, 0, 102}, {0, 102, 0}, {kW, 102, 0}}},
      {13,
       0.1f,
       {{0, 666, 0}, {kW, 666, 0}, {0, 768, 102}, {kW, 768, 102}, {0, 768, 255}, {kW, 768, 255}}},
      {45, 0.1f, {{0, kH, 255}, {0, 0, 255}, {0, kH, 127}, {0, 0, 127}, {127, kH, 0}, {127, 0, 0}}},
      {46,
       0.1f,
       {{897, kH, 0}, {897, 0, 0}, {kW, kH, 127}, {kW, 0, 127}, {kW, kH, 255}, {kW, 0, 255}}},
      // Fully entered: near alpha 255 and the whole 254-pixel edge.
      {12,
       0.5f,
       {{0, 0, 255}, {kW, 0, 255}, {0, 257, 255}, {kW, 257, 255}, {0, 511, 0}, {kW, 511, 0}}},
      // Past the far side: cut to the remaining 103 pixels, far alpha 255 - 103.
      {12,
       0.9f,
       {{0, 0, 255}, {kW, 0, 255}, {0, 665, 255}, {kW, 665, 255}, {0, 768, 152}, {kW, 768, 152}}},
      // From the right over the width: the remaining 128 pixels, far alpha 127.
      {46,
       0.9f,
       {{0, kH, 127}, {0, 0, 127}, {128, kH, 255}, {128, 0, 255}, {kW, kH, 255}, {kW, 0, 255}}},
      // The end: everything revealed.
      {13,
       1.0f,
       {{0, 0, 255}, {kW, 0, 255}, {0, 0, 255}, {kW, 0, 255}, {0, kH, 255}, {kW, kH, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.progress));
    Drawn d(c.type, c.progress);
    ASSERT_TRUE(d.ok);
    std::vector<Corner> expected;
    for (const P& p : c.band) expected.push_back({p.x, p.y, p.alpha, p.x / kW, p.y / kH});
    EXPECT_EQ(d.Corners(0), expected);
    EXPECT_EQ(d.engine.DrawSummary(), (std::vector<std::string>{"snapshot 0 opaque buffer 1 strip",
                                                                "scene 0 blended buffer 0 strip"}));
  }
}

// Row i's three copies as written: the x of each copy's left edge, its alpha and its v range.
struct WaveRow {
  float left[3];
  int alpha;
  float v0, v1;
};
WaveRow ReadRow(const std::vector<Corner>& rows, int i) {
  const Corner* r = &rows[size_t(i) * 18];
  return {{r[0].x, r[6].x, r[12].x}, r[0].alpha, r[0].v, r[2].v};
}

TEST(TransitionGeometryTest, WavyFadeIsStillAtBothEnds) {
  for (int32_t type : {39, 57}) {
    for (float progress : {0.0f, 1.0f}) {
      SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(progress));
      Drawn d(type, progress);
      ASSERT_TRUE(d.ok);
      const std::vector<Corner> old = d.Corners(0), fresh = d.Corners(1);
      ASSERT_EQ(old.size(), 768u * 18);
      const int newAlpha = progress == 0 ? 0 : 255;
      for (int i = 0; i < 768; ++i) {
        for (const auto& [rows, alpha] :
             {std::pair{&old, 255 - newAlpha}, std::pair{&fresh, newAlpha}}) {
          const WaveRow row = ReadRow(*rows, i);
          ASSERT_EQ((std::vector<float>{row.left[0], row.left[1], row.left[2]}),
                    (std::vector<float>{-kW, 0, kW}))
              << i;
          ASSERT_EQ(row.alpha, alpha) << i;
          ASSERT_EQ(row.v0, float(i) / kH) << i;  // at 1 the scroll has wrapped to row i
        }
      }
      // One row in full: two clockwise triangles, u across 0 to 1, one pixel high.
      const float v0 = 5 / kH, v1 = 6 / kH;
      const int a = 255 - newAlpha;
      EXPECT_EQ(std::vector<Corner>(old.begin() + 5 * 18 + 6, old.begin() + 5 * 18 + 12),
                (std::vector<Corner>{{0, 5, a, 0, v0},
                                     {kW, 5, a, 1, v0},
                                     {0, 6, a, 0, v1},
                                     {kW, 5, a, 1, v0},
                                     {kW, 6, a, 1, v1},
                                     {0, 6, a, 0, v1}}));
      EXPECT_EQ(d.engine.DrawSummary(),
                (std::vector<std::string>{"snapshot 0 blended buffer 0 list 0 4608",
                                          "scene 0 blended buffer 1 list 0 4608"}));
    }
  }
}

TEST(TransitionGeometryTest, WavyFadeSwingsByItsAmplitudeAndScrolls) {
  struct Case {
    int32_t type;
    float swing;  // W x amplitude
    bool scroll;
  };
  for (Case c : {Case{39, 512, true}, Case{54, 256, true}, Case{56, 64, true}, Case{57, 512, false},
                 Case{60, 64, false}}) {
    SCOPED_TRACE(c.type);
    Drawn d(c.type, 0.5f);  // the envelope's top
    ASSERT_TRUE(d.ok);
    // Old row 96: angle 720 + 90 degrees; new row 0: 720 + 90 degrees.
    const WaveRow old = ReadRow(d.Corners(0), 96), fresh = ReadRow(d.Corners(1), 0);
    EXPECT_NEAR(old.left[1], c.swing, 1);
    EXPECT_NEAR(fresh.left[1], c.swing, 1);
    EXPECT_EQ(old.left[0], old.left[1] - kW);
    EXPECT_EQ(old.left[2], old.left[1] + kW);
    // Old row 288: angle 990 degrees, the swing to the other side.
    EXPECT_NEAR(ReadRow(d.Corners(0), 288).left[1], -c.swing, 1);
    EXPECT_EQ(old.alpha, 128);
    EXPECT_EQ(fresh.alpha, 127);
    // Scrolling by H / 2: row 0 shows texture row 384; the last row wraps to 383.
    EXPECT_EQ(fresh.v0, c.scroll ? 384 / kH : 0);
    EXPECT_EQ(ReadRow(d.Corners(1), 767).v0, c.scroll ? 383 / kH : 767 / kH);
  }
}

TEST(TransitionGeometryTest, StretchSplitsTheViewBetweenTheSqueezedScenes) {
  struct Case {
    int32_t type;
    float progress;
    float split;
    std::vector<std::string> draws;
  };
  const Case cases[] = {
      // Type 43 at 0: an empty left quad, the old scene over the whole width.
      {43, 0.0f, 0, {"snapshot 1 opaque buffer 1 strip", "scene 1 opaque buffer 0 strip"}},
      {43, 0.25f, 256, {"snapshot 1 opaque buffer 1 strip", "scene 1 opaque buffer 0 strip"}},
      {44, 0.25f, 768, {"scene 1 opaque buffer 1 strip", "snapshot 1 opaque buffer 0 strip"}},
      {44, 1.0f, 0, {"scene 1 opaque buffer 1 strip", "snapshot 1 opaque buffer 0 strip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.progress));
    Drawn d(c.type, c.progress);
    ASSERT_TRUE(d.ok);
    auto quad = [](float x0, float x1) {
      return std::vector<Corner>{
          {x0, 0, 255, 0, 0}, {x1, 0, 255, 1, 0}, {x0, kH, 255, 0, 1}, {x1, kH, 255, 1, 1}};
    };
    EXPECT_EQ(d.Corners(0), quad(0, c.split));
    EXPECT_EQ(d.Corners(1), quad(c.split, kW));
    EXPECT_EQ(d.engine.DrawSummary(), c.draws);
  }
}

}  // namespace
