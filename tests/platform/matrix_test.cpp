// Matrices for row vectors: translation in the last row, rotations in degrees, products applied
// left to right, inverses, and the quaternion conversions.
#include "platform/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using math::Matrix4;
using math::Quaternion;
using math::Vector3;

// An absolute tolerance, the same for small and large coordinates. Comparisons that must match to
// the last bit pass 0 instead, and the quaternion round trip allows 1e-4.
constexpr float kEps = 1e-5f;

// The offsets go into row 3 because a point multiplies from the left with w = 1, which adds that
// row once. The identity is filled in first, so only these three elements differ from it.
Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  math::MatrixIdentity(m);
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

Vector3 Transform(const Vector3& p, const Matrix4& m) {
  Vector3 out;
  math::Vector3TransformCoord(out, p, m);
  return out;
}

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

// With eps 0 only equal elements pass. A failure prints row and column as two digits, so 23 means
// row 2, column 3.
void ExpectNear(const Matrix4& actual, const Matrix4& expected, float eps = kEps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], eps) << r << c;
}

TEST(Matrix, TranslationIsTheLastRow) {
  ExpectNear(Transform({1, 2, 3}, Translation(10, 20, 30)), {11, 22, 33});
}

// The cases fix the direction of turn as well as the unit: a positive quarter turn takes y to z
// about X, z to x about Y and x to y about Z.
TEST(Matrix, RotationsTakeDegreesAndTurnRowVectors) {
  struct Case {
    void (*rotate)(Matrix4&, float);
    float degrees;
    Vector3 in, out;
  } cases[] = {
      {math::MatrixRotationX, 90, {0, 1, 0}, {0, 0, 1}},
      {math::MatrixRotationY, 90, {0, 0, 1}, {1, 0, 0}},
      {math::MatrixRotationZ, 90, {1, 0, 0}, {0, 1, 0}},
      {math::MatrixRotationZ, -90, {1, 0, 0}, {0, -1, 0}},
      {math::MatrixRotationX, 180, {0, 1, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Matrix4 m;
    m.m[3][0] = 99;  // a rotation sets the whole matrix
    c.rotate(m, c.degrees);
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    ExpectNear(Transform(c.in, m), c.out);
  }
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirst) {
  Matrix4 m;
  math::MatrixRotationZ(m, 90);
  math::MatrixMultiplyInPlace(m, Translation(5, 0, 0));  // rotate, then move
  // The rotation takes (1, 0, 0) to (0, 1, 0) and the move adds 5 to x. In the other order the
  // point would first become (6, 0, 0) and end at (0, 6, 0).
  ExpectNear(Transform({1, 0, 0}, m), {5, 1, 0});
  Matrix4 copy;
  math::MatrixCopy(copy, m);
  ExpectNear(copy, m, 0);
}

TEST(Matrix, InverseUndoesTheMatrix) {
  Matrix4 m;
  math::MatrixRotationX(m, 30);
  Matrix4 step;
  math::MatrixRotationY(step, -50);
  math::MatrixMultiplyInPlace(m, step);
  math::MatrixMultiplyInPlace(m, Translation(3, -4, 7));
  // Stretching one element means the upper 3x3 part is no longer a pure rotation, so transposing
  // it would not give the inverse.
  m.m[0][0] *= 2;
  m.m[2][3] = 0.25f;  // a projective column as well
  Matrix4 inverse;
  ASSERT_TRUE(math::MatrixInverse(m, inverse));
  Matrix4 product = m;
  math::MatrixMultiplyInPlace(product, inverse);
  Matrix4 identity;
  ExpectNear(product, math::MatrixIdentity(identity));
  // Input and output are the same object here, and the result must equal the separate inverse
  // exactly, so no element may be overwritten while it is still to be read.
  ASSERT_TRUE(math::MatrixInverse(m, m));  // in place
  ExpectNear(m, inverse, 0);
}

TEST(Matrix, SingularMatrixHasNoInverseAndLeavesTheOutputAlone) {
  Matrix4 singular;
  math::MatrixIdentity(singular);
  // Row 2 is now all zeros, which makes the determinant 0.
  singular.m[2][2] = 0;
  Matrix4 out = Translation(1, 2, 3);
  EXPECT_FALSE(math::MatrixInverse(singular, out));
  ExpectNear(out, Translation(1, 2, 3), 0);
}

TEST(Vector3, TransformDividesByWOnlyWhenItIsNeitherOneNorZero) {
  Matrix4 m;
  math::MatrixIdentity(m);
  m.m[0][3] = 1;  // w = x + 1
  m.m[3][3] = 1;
  Vector3 p{1, 4, 6};
  math::Vector3TransformCoord(p, p, m);  // in place: w = 2
  ExpectNear(p, {0.5f, 2, 3});
  // Now w equals x, so the x of each point below picks the w to be tested.
  m.m[3][3] = 0;
  ExpectNear(Transform({0, 4, 6}, m), {0, 4, 6});  // w = 0: undivided
  ExpectNear(Transform({1, 4, 6}, m), {1, 4, 6});  // w = 1: undivided
}

TEST(Vector3, NormalizeLeavesTheZeroVectorAlone) {
  Vector3 v{3, 4, 0};
  math::Vector3NormalizeSelf(v);
  ExpectNear(v, {0.6f, 0.8f, 0});
  // Dividing by the length 0 would give NaN in each component.
  Vector3 zero{};
  math::Vector3NormalizeSelf(zero);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_FALSE(std::isnan(zero.y));
}

TEST(Quaternion, AxisRotationMatchesTheMatrixRotations) {
  // The axes of length 2 and 3 must give the same rotation as unit axes, so the length of the axis
  // may not leak into the quaternion.
  struct Case {
    Vector3 axis;
    void (*rotate)(Matrix4&, float);
  } cases[] = {{{2, 0, 0}, math::MatrixRotationX},
               {{0, 3, 0}, math::MatrixRotationY},
               {{0, 0, 1}, math::MatrixRotationZ}};
  for (const Case& c : cases)
    for (float degrees : {30.0f, 90.0f, 170.0f}) {
      Quaternion q;
      // The quaternion takes radians while the matrix rotations take degrees, hence the conversion
      // on this side only.
      math::QuaternionRotationAxis(q, c.axis, math::DegreesToRadians(degrees));
      Matrix4 fromQ, expected;
      math::MatrixFromQuaternion(q, fromQ);
      c.rotate(expected, degrees);
      ExpectNear(fromQ, expected);
    }
}

TEST(Quaternion, FromMatrixRecoversTheRotationOnBothBranches) {
  // The trace of a rotation is 1 + 2 cos(angle): 3 at 0 degrees, about 0 at 120 and -1 at 180, so
  // the angles cover both signs. At 180 degrees w is about 0 and cannot serve as a divisor; the
  // axes then make x, y or z the largest component.
  const Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 1, 0.5f}};
  for (const Vector3& axis : axes)
    for (float degrees : {0.0f, 40.0f, 120.0f, 179.0f, 180.0f, 250.0f}) {
      Quaternion q;
      math::QuaternionRotationAxis(q, axis, math::DegreesToRadians(degrees));
      Matrix4 m;
      math::MatrixFromQuaternion(q, m);
      Quaternion back;
      math::QuaternionFromMatrix(m, back);
      // q and -q are the same rotation.
      const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1 : 1;
      EXPECT_NEAR(sign * back.x, q.x, 1e-4f) << degrees;
      EXPECT_NEAR(sign * back.y, q.y, 1e-4f) << degrees;
      EXPECT_NEAR(sign * back.z, q.z, 1e-4f) << degrees;
      EXPECT_NEAR(sign * back.w, q.w, 1e-4f) << degrees;
    }
}

TEST(Quaternion, ZeroAxisGivesAllZeros) {
  // Starting from ones proves that all four components are written. The result is not the identity
  // rotation, as w is 0 too.
  Quaternion q{1, 1, 1, 1};
  math::QuaternionRotationAxis(q, {0, 0, 0}, 1.0f);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 0.0f);
}

}  // namespace
