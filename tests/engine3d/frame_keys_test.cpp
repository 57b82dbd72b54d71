// Key lists: the straight rule (equal frames, holds, before and after the keys), the defaults of
// empty lists, the Bezier rule against an independent evaluation of its curves, move types, and
// rotations as matrices and quaternions.
#include "engine3d/render/particles/frame_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "support/engine3d/math_expect.h"

namespace {

using namespace murlengine;
using omrtest::ExpectNear;
using omrtest::Transform;

std::vector<CFrameMulAlphaKey> Alphas(std::vector<std::array<float, 3>> keys) {
  std::vector<CFrameMulAlphaKey> out;
  for (const auto& k : keys) out.emplace_back(int32_t(k[0]), int32_t(k[1]), CFrameMulAlpha(k[2]));
  return out;
}

TEST(FrameKeysTest, StraightRuleOverAlphaLists) {
  const struct {
    std::vector<std::array<float, 3>> keys;  // frame, mode, alpha
    std::vector<std::array<float, 2>> at;    // frame, expected
  } cases[] = {
      {{{10, 1, 0.0f}, {20, 1, 1.0f}},
       {{0, 0.0f}, {10, 0.0f}, {15, 0.5f}, {20, 1.0f}, {25, 1.0f}, {1e9f, 1.0f}}},
      // A holding first key keeps its value up to the next key's frame.
      {{{10, 0, 0.0f}, {20, 1, 1.0f}}, {{0, 0.0f}, {15, 0.0f}, {19.99f, 0.0f}, {20, 1.0f}}},
      // Among equal frames the last governs from that frame on; before them the first holds.
      {{{10, 1, 2.0f}, {10, 1, 4.0f}, {20, 1, 8.0f}}, {{5, 2.0f}, {10, 4.0f}, {15, 6.0f}}},
      // Modes other than 1 and 2 hold; mode 2 blends as 1 does for plain values.
      {{{0, 7, 1.0f}, {10, 2, 3.0f}, {20, 1, 5.0f}}, {{5, 1.0f}, {15, 4.0f}}},
      {{{3, 1, 0.25f}}, {{-100, 0.25f}, {3, 0.25f}, {100, 0.25f}}},
  };
  for (const auto& c : cases)
    for (const auto& [frame, expected] : c.at)
      EXPECT_FLOAT_EQ(EvaluateKeys(Alphas(c.keys), frame).alpha, expected)
          << "frame " << frame << " first key " << c.keys[0][0] << "/" << c.keys[0][1];
}

TEST(FrameKeysTest, ColourAndIndexListsFollowTheSameWalk) {
  const std::vector<CFrameMulColorKey> colours{{0, 1, {0, 0, 0, 0}}, {10, 1, {1, 2, 3, 4}}};
  const CFrameMulColor half = EvaluateKeys(colours, 5.0f);
  EXPECT_FLOAT_EQ(half.r, 0.5f);
  EXPECT_FLOAT_EQ(half.g, 1.0f);
  EXPECT_FLOAT_EQ(half.b, 1.5f);
  EXPECT_FLOAT_EQ(half.a, 2.0f);
  // Indices are never blended, whatever the mode: the governing key's index holds.
  const std::vector<CFrameIndexKey> indices{{0, 1, CFrameIndex(3)}, {10, 1, CFrameIndex(5)}};
  EXPECT_EQ(EvaluateIndexKeys(indices, 9.99f), 3);
  EXPECT_EQ(EvaluateIndexKeys(indices, 10.0f), 5);
  EXPECT_EQ(EvaluateIndexKeys(indices, -1.0f), 3);
}

TEST(FrameKeysTest, EmptyListsGiveTheirDefaults) {
  const CFrameMulColor mul = EvaluateKeys(std::vector<CFrameMulColorKey>{}, 3.0f);
  EXPECT_EQ((std::array<float, 4>{mul.r, mul.g, mul.b, mul.a}), (std::array<float, 4>{1, 1, 1, 1}));
  const CFrameAddColor add = EvaluateKeys(std::vector<CFrameAddColorKey>{}, 3.0f);
  EXPECT_EQ((std::array<float, 4>{add.r, add.g, add.b, add.a}), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(EvaluateKeys(std::vector<CEmitterSizeKey>{}, 3.0f).value, 1.0f);
  EXPECT_EQ(EvaluateKeys(std::vector<CFrameMulAlphaKey>{}, 3.0f).alpha, 1.0f);
  EXPECT_EQ(EvaluateIndexKeys({}, 3.0f), 0);
  for (int32_t move : {0, 1}) {
    const CEmitterPos p = EvaluatePositionKeys({}, 3.0f, move);
    EXPECT_EQ((std::array<float, 5>{p.x, p.y, p.z, p.auxA, p.auxB}),
              (std::array<float, 5>{0, 0, 0, 0, 0}));
    ExpectNear(EvaluateRotateKeys({}, 3.0f, move), {0, 0, 0, 1}, 0.0f);
  }
}

TEST(FrameKeysTest, UnknownMoveTypeGivesZeroAndIdentity) {
  const std::vector<CEmitterPosKey> positions{{0, 1, {1, 2, 3, 4, 5}}, {10, 1, {6, 7, 8, 9, 10}}};
  const std::vector<CEmitterRotateKey> rotations{{0, 1, {30, 40, 50}}, {10, 1, {60, 70, 80}}};
  for (int32_t move : {2, -1}) {
    const CEmitterPos p = EvaluatePositionKeys(positions, 5.0f, move);
    EXPECT_EQ((std::array<float, 5>{p.x, p.y, p.z, p.auxA, p.auxB}),
              (std::array<float, 5>{0, 0, 0, 0, 0}));
    ExpectNear(EvaluateRotateKeys(rotations, 5.0f, move), {0, 0, 0, 1}, 0.0f);
  }
  // Move type 0 blends all five position values.
  const CEmitterPos mid = EvaluatePositionKeys(positions, 5.0f, 0);
  EXPECT_EQ((std::array<float, 5>{mid.x, mid.y, mid.z, mid.auxA, mid.auxB}),
            (std::array<float, 5>{3.5f, 4.5f, 5.5f, 6.5f, 7.5f}));
}

/* ===== the Bezier rule ===== */

// The curve through the keys' (frame, x) with Bernstein weights, evaluated in double and solved
// for the frame by a long bisection: an evaluation apart from the runtime's eight steps.
double CurveX(const std::vector<CEmitterPosKey>& keys, double t) {
  const size_t m = keys.size() - 1;
  const auto at = [&](double u, bool frame) {
    const double binomial[4][4] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}};
    double sum = 0;
    for (size_t j = 0; j <= m; ++j) {
      const double w = binomial[m][j] * std::pow(u, double(j)) * std::pow(1 - u, double(m - j));
      sum += w * (frame ? double(keys[j].frame) : double(keys[j].value.x));
    }
    return sum;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double u = (lo + hi) / 2;
    (at(u, true) > t ? hi : lo) = u;
  }
  return at(lo, false);
}

std::vector<CEmitterPosKey> Path(std::vector<std::array<float, 2>> frameAndX) {
  std::vector<CEmitterPosKey> keys;
  for (const auto& [frame, x] : frameAndX)
    keys.emplace_back(int32_t(frame), keys.empty() ? 1 : 0, CEmitterPos(x, 2 * x, -x));
  return keys;
}

TEST(FrameKeysTest, BezierFollowsTheCurveOfTheFrames) {
  const std::vector<std::vector<std::array<float, 2>>> paths = {
      {{0, 0}, {10, 30}, {20, -10}, {30, 5}},  // evenly spaced frames
      {{0, 4}, {2, 40}, {5, -20}, {30, 1}},    // the curve's frame runs unevenly in u
      {{0, 0}, {10, 30}, {20, -10}},           // three keys: the quadratic curve
  };
  for (const auto& path : paths) {
    const auto keys = Path(path);
    const float last = float(keys.back().frame);
    // The ends are exact; past the last key the last holds, before the first the first.
    EXPECT_EQ(EvaluatePositionKeys(keys, 0.0f, 1).x, keys.front().value.x);
    EXPECT_EQ(EvaluatePositionKeys(keys, last, 1).x, keys.back().value.x);
    EXPECT_EQ(EvaluatePositionKeys(keys, last + 10, 1).x, keys.back().value.x);
    EXPECT_EQ(EvaluatePositionKeys(keys, -5.0f, 1).x, keys.front().value.x);
    for (float t = 0.5f; t < last; t += 1.25f) {
      const CEmitterPos p = EvaluatePositionKeys(keys, t, 1);
      const double expected = CurveX(keys, t);
      EXPECT_NEAR(p.x, expected, 0.02) << "frame " << t << " of " << keys.size() << " keys";
      EXPECT_NEAR(p.y, 2 * expected, 0.04);
    }
  }
  // The curve does not pass through its inner control points.
  const auto keys = Path(paths[0]);
  EXPECT_GT(std::fabs(EvaluatePositionKeys(keys, 10.0f, 1).x - 30.0f), 5.0f);
}

TEST(FrameKeysTest, BezierWithTwoKeysBlendsAndHoldingKeysStep) {
  const auto two = Path({{0, 0}, {10, 20}});
  EXPECT_FLOAT_EQ(EvaluatePositionKeys(two, 2.5f, 1).x, 5.0f);
  EXPECT_FLOAT_EQ(EvaluatePositionKeys(two, 10.0f, 1).x, 20.0f);
  // Holding keys step, and a curve starts at the next key of a non-zero mode; after a whole
  // curve of four keys the walk goes on from its end key.
  std::vector<CEmitterPosKey> keys{{0, 0, {1, 0, 0}},  {5, 1, {2, 0, 0}},  {10, 0, {3, 0, 0}},
                                   {15, 0, {4, 0, 0}}, {20, 0, {5, 0, 0}}, {25, 1, {6, 0, 0}},
                                   {35, 0, {16, 0, 0}}};
  EXPECT_EQ(EvaluatePositionKeys(keys, 4.9f, 1).x, 1.0f);
  EXPECT_EQ(EvaluatePositionKeys(keys, 20.0f, 1).x, 5.0f);
  EXPECT_EQ(EvaluatePositionKeys(keys, 24.0f, 1).x, 5.0f);
  EXPECT_FLOAT_EQ(EvaluatePositionKeys(keys, 30.0f, 1).x, 11.0f);
}

/* ===== rotations ===== */

TEST(FrameKeysTest, RotationMatrixTurnsAboutYThenXThenZ) {
  ExpectNear(Transform({0, 1, 0}, CEmitterRotate(90, 0, 0).ToMatrix()), {0, 0, 1}, 1e-6f);
  // Y first: (1, 0, 0) goes to (0, 0, -1), which X then turns to (0, 1, 0).
  ExpectNear(Transform({1, 0, 0}, CEmitterRotate(90, 90, 0).ToMatrix()), {0, 1, 0}, 1e-6f);
  // X before Z: (0, 1, 0) goes to (0, 0, 1), which Z leaves.
  ExpectNear(Transform({0, 1, 0}, CEmitterRotate(90, 0, 90).ToMatrix()), {0, 0, 1}, 1e-6f);
}

TEST(FrameKeysTest, RotationModesLerpAnglesOrSlerp) {
  // From no turn to 270 degrees about Y: the angles' midpoint is 135 degrees, while the slerp
  // takes the shorter arc to -90 and stops at -45.
  const struct {
    int32_t mode, move;
    float degrees;
  } cases[] = {{1, 0, 135}, {2, 0, -45}, {0, 0, 0}, {5, 0, 0}, {1, 1, 135}};
  for (const auto& c : cases) {
    const std::vector<CEmitterRotateKey> keys{{0, c.mode, {0, 0, 0}}, {10, c.mode, {0, 270, 0}}};
    math::Matrix4 got, expected;
    math::MatrixFromQuaternion(EvaluateRotateKeys(keys, 5.0f, c.move), got);
    math::MatrixRotationY(expected, c.degrees);
    ExpectNear(Transform({1, 0, 0}, got), Transform({1, 0, 0}, expected), 1e-5f);
    ExpectNear(Transform({0, 0, 1}, got), Transform({0, 0, 1}, expected), 1e-5f);
  }
}

}  // namespace
