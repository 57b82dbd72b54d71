// The Bezier path of targeted particles: the walk by length lands on samples, not on the end
// point, and degenerate paths answer fixed points.
#include "parts/sprites/flat/flat_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using partsengine::BezierPointAtLength;
using partsengine::FlatPoint;
using partsengine::kFlatPathSamples;
using partsengine::SampleQuadraticBezier;

struct Path {
  FlatPoint start, control, end;
  FlatPoint samples[kFlatPathSamples];
  Path(FlatPoint a, FlatPoint b, FlatPoint c) : start(a), control(b), end(c) {
    SampleQuadraticBezier(a, b, c, samples);
  }
  FlatPoint At(int32_t n) const { return BezierPointAtLength(start, control, end, n); }
};

TEST(FlatPath, SamplesRunFromTheStartToJustBeforeTheEnd) {
  const Path path({0, 0, 0}, {512, 0, 0}, {1024, 0, 0});  // x = 1024 t
  EXPECT_EQ(path.samples[0], (FlatPoint{0, 0, 0}));
  EXPECT_EQ(path.samples[512], (FlatPoint{512, 0, 0}));
  EXPECT_EQ(path.samples[1023], (FlatPoint{1023, 0, 0}));
}

TEST(FlatPath, PointsAlongTheLength) {
  const Path curve({10, 20, 5}, {300, -100, 0}, {500, 400, 9});
  EXPECT_EQ(curve.At(1025), (FlatPoint{0, 0, 0}));
  EXPECT_EQ(curve.At(1024), curve.samples[1023]);  // not the end point
  EXPECT_NE(curve.At(1024), curve.end);

  // n = 0 off the origin: beyond S1 by the first step, away from S0.
  const FlatPoint s0 = curve.samples[0], s1 = curve.samples[1];
  const float dx = s1.x - s0.x, dy = s1.y - s0.y;
  float total = 0;
  for (int k = 0; k + 1 < kFlatPathSamples; ++k) {
    const float ex = curve.samples[k + 1].x - curve.samples[k].x;
    const float ey = curve.samples[k + 1].y - curve.samples[k].y;
    total += std::sqrt(ex * ex + ey * ey);
  }
  const float f = std::sqrt(dx * dx + dy * dy) / (total * (1.0f / 1024));
  const FlatPoint zero = curve.At(0);
  EXPECT_NEAR(zero.x, s1.x + dx * f, 1e-3);
  EXPECT_NEAR(zero.y, s1.y + dy * f, 1e-3);
  EXPECT_NEAR(zero.z, s1.z + (s1.z - s0.z) * f, 1e-3);

  // On x = 1024 t the steps are 1 and the unit 1023/1024: the first sample walked past the
  // target, moved on by the overshoot in units (as n = 0 above).
  const Path line({0, 0, 0}, {512, 0, 0}, {1024, 0, 0});
  for (int32_t n : {1, 100, 512, 1000}) {
    const float unit = 1023.0f / 1024, target = float(n) * unit;
    const float passed = std::floor(target) + 1;
    EXPECT_NEAR(line.At(n).x, passed + (passed - target) / unit, 1e-2) << n;
  }

  // A path along z has no length: every n answers S1.
  const Path depth({3, 4, 0}, {3, 4, 50}, {3, 4, 100});
  for (int32_t n : {0, 1, 512, 1024}) EXPECT_EQ(depth.At(n), depth.samples[1]) << n;
}

}  // namespace
