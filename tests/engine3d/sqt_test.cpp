// Local poses and dual quaternions: composition order, matrices and interpolation.
#include "engine3d/model/sqt.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/core/math3d.h"
#include "engine3d/model/dual_quaternion.h"
#include "support/engine3d/math_expect.h"

namespace {

using murlengine::CDualQuaternion;
using murlengine::CSQT;

const float kHalf = std::sqrt(0.5f);
const math::Quaternion kTurnY90{0, kHalf, 0, kHalf};

using omrtest::ExpectNear;
using omrtest::Transform;

math::Matrix4 MatrixOf(const CSQT& pose) {
  CDualQuaternion dq;
  math::Matrix4 m;
  pose.ToDualQuaternion(dq).ToMatrix(m);
  return m;
}

// The same pose built the plain way: its rotation matrix with the translation in the last row.
math::Matrix4 PlainMatrixOf(const CSQT& pose) {
  math::Matrix4 m;
  math::MatrixFromQuaternion(pose.m_rotation, m);
  m.m[3][0] = pose.m_translation.x;
  m.m[3][1] = pose.m_translation.y;
  m.m[3][2] = pose.m_translation.z;
  return m;
}

void ExpectMatrixNear(const math::Matrix4& actual, const math::Matrix4& expected, float tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "entry " << r << c;
}

/* ===== dual quaternions ===== */

TEST(DualQuaternion, TranslationOnlyPoseGivesIdentityRowsAndTranslationRow) {
  const math::Matrix4 m = MatrixOf(CSQT({0, 0, 0, 1}, {1, 2, 3}));
  const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], expected[r][c]) << "entry " << r << c;
}

TEST(DualQuaternion, MultiplyAppliesThisFirstThenNext) {
  CDualQuaternion move, turn, both;
  CSQT({0, 0, 0, 1}, {1, 0, 0}).ToDualQuaternion(move);
  CSQT(kTurnY90, {0, 0, 0}).ToDualQuaternion(turn);
  math::Matrix4 m;
  move.Multiply(both, turn).ToMatrix(m);
  ExpectNear(Transform({0, 0, 0}, m), {0, 0, -1}, 1e-6f);
  ExpectNear(Transform({0, 0, 1}, m), {1, 0, -1}, 1e-6f);
  // out may be this or next.
  CDualQuaternion inPlace = move;
  inPlace.Multiply(inPlace, turn);
  CDualQuaternion intoNext = turn;
  move.Multiply(intoNext, intoNext);
  for (const CDualQuaternion* dq : {&inPlace, &intoNext}) {
    ExpectNear(dq->m_real, both.m_real, 0.0f);
    ExpectNear(dq->m_dual, both.m_dual, 0.0f);
  }
}

// Composing as dual quaternions must agree with the product of the two poses' plain matrices
// (child first) for rotations about every axis, which the single-axis cases above do not reach.
TEST(DualQuaternion, CompositionMatchesMatrixProductOfThePoses) {
  const struct {
    math::Vector3 childEuler, childMove, parentEuler, parentMove;
  } cases[] = {
      {{30, 0, 0}, {1, 2, 3}, {0, 45, 0}, {-4, 0.5f, 2}},
      {{10, -70, 25}, {0, 0, 1}, {120, 15, -80}, {3, -1, 0}},
      {{0, 0, 179}, {-2, 5, 0.25f}, {-35, 60, 90}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const CSQT child(
        murlengine::QuaternionFromEuler(c.childEuler.x, c.childEuler.y, c.childEuler.z),
        c.childMove);
    const CSQT parent(
        murlengine::QuaternionFromEuler(c.parentEuler.x, c.parentEuler.y, c.parentEuler.z),
        c.parentMove);
    CDualQuaternion a, b, composed;
    child.ToDualQuaternion(a).Multiply(composed, parent.ToDualQuaternion(b));
    math::Matrix4 actual, expected;
    composed.ToMatrix(actual);
    murlengine::MatrixMultiply(expected, PlainMatrixOf(child), PlainMatrixOf(parent));
    ExpectMatrixNear(actual, expected, 1e-5f);
  }
}

/* ===== interpolation ===== */

TEST(SQT, InterpolateEndsBlendsTranslationAndTakesTheShorterArc) {
  const CSQT from({0, 0, 0, 1}, {1, 2, 3});
  const CSQT to(kTurnY90, {3, -2, 5});
  const CSQT toNegated({-kTurnY90.x, -kTurnY90.y, -kTurnY90.z, -kTurnY90.w}, {3, -2, 5});
  CSQT out;

  from.Interpolate(out, to, 0.0f);
  ExpectNear(out.m_rotation, from.m_rotation, 0.0f);
  ExpectNear(out.m_translation, from.m_translation, 0.0f);

  // With a negative dot product the other end is reached as its negation: the same rotation.
  for (const CSQT* other : {&to, &toNegated}) {
    from.Interpolate(out, *other, 1.0f);
    ExpectNear(out.m_translation, {3, -2, 5}, 1e-6f);
    const float sign = out.m_rotation.w < 0 ? -1.0f : 1.0f;
    ExpectNear({out.m_rotation.x * sign, out.m_rotation.y * sign, out.m_rotation.z * sign,
                out.m_rotation.w * sign},
               kTurnY90, 1e-6f);

    // Half way: 45 degrees about y whichever sign the other end has.
    from.Interpolate(out, *other, 0.5f);
    ExpectNear(out.m_translation, {2, 0, 4}, 1e-6f);
    const float angle = 22.5f * 3.1415927f / 180.0f;
    ExpectNear(out.m_rotation, {0, std::sin(angle), 0, std::cos(angle)}, 1e-6f);
  }

  // q and -q are the same rotation: half way between them is q, not a zero quaternion.
  const math::Quaternion q{0.5f, -0.5f, 0.5f, 0.5f};
  CSQT(q, {0, 0, 0}).Interpolate(out, CSQT({-q.x, -q.y, -q.z, -q.w}, {0, 0, 0}), 0.5f);
  ExpectNear(out.m_rotation, q, 1e-6f);

  // out may be this pose.
  CSQT self = from;
  self.Interpolate(self, to, 0.5f);
  ExpectNear(self.m_translation, {2, 0, 4}, 1e-6f);
}

}  // namespace
