// The depth-of-field and ambient-occlusion constants at the divisors the programs must never see
// as infinity: every one of them writes 0, and the rest of the buffer stays finite.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/graph_engine/graph_engine_shader_constants.h"

namespace {

using namespace graphengine;

bool AllFinite(const PostPixelConstants& c) {
  for (float v : c)
    if (!std::isfinite(v)) return false;
  return true;
}

TEST(PostConstantsTest, ZeroDivisorsWriteZero) {
  PostPixelConstants out;
  // Depth of field: a × b = 0 through either factor.
  for (auto [a, b] : {std::pair{0.0f, 3.0f}, std::pair{2.0f, 0.0f}}) {
    FillDepthOfFieldConstants(50, a, b, 4, 640, 480, &out);
    EXPECT_EQ(out[2], 0.0f) << a << " x " << b;
    EXPECT_TRUE(AllFinite(out));
  }

  // Ambient occlusion: p3 .. p11 = field of view, near, far, strength, turns, radii, ranges.
  struct Case {
    const char* what;
    int32_t p1, p2;
    float fov, nearRange, farRange;
    float want0y, want2[4];
  } cases[] = {
      // Equal ranges: 1 / (p11 − p10) is 0.
      {"equal ranges", 4, 2, 90, 7, 7, 0, {1, 0.5f, 1, 2}},
      // No field of view: t = 0, so 1 / t and p1 / (t × p2) are 0.
      {"no field", 4, 2, 0, 1, 3, 0.5f, {0, 0, 0, 0}},
      // No projection width: t × p2 / p1 is 0; no height: p1 / (t × p2) is 0.
      {"no width", 0, 2, 90, 1, 3, 0.5f, {1, 0, 1, 0}},
      {"no height", 4, 0, 90, 1, 3, 0.5f, {1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float p[9] = {c.fov, 1, 100, 1, 1, 2, 26, c.nearRange, c.farRange};
    FillSSAOConstants(c.p1, c.p2, p, &out);
    EXPECT_TRUE(AllFinite(out));
    EXPECT_FLOAT_EQ(out[1], c.want0y);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[8 + size_t(i)], c.want2[i], 1e-6f) << i;
    // The last sample: radius 2 + 23 × 24 / 24 = 25 at 23 / 24 of a turn.
    const float angle = 2 * 3.14159265f * 23 / 24;
    EXPECT_NEAR(out[4 * 26], std::sin(angle) * 25, 1e-4f);
    EXPECT_NEAR(out[4 * 26 + 1], std::cos(angle) * 25, 1e-4f);
  }
}

}  // namespace
