// The scene projection and the 3-D matrix, rotation, vector and colour helpers.
#include "engine3d/core/math3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/engine3d/math_expect.h"

namespace {

using murlengine::CProjection;

using omrtest::ExpectNear;
using omrtest::Transform;

// Checks the projection and the free math helpers against fixed numbers and against rules such as
// a matrix times its inverse being the identity. Points go through Transform as row vectors, so
// translation sits in row 3 and the left factor of a product acts first. Degenerate input has its
// own cases: zero sizes, equal planes, zero-length axes, NaN colours. The tests share no state and
// need no order.
void ExpectIdentity(const math::Matrix4& m, float tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[r][c], r == c ? 1.0f : 0.0f, tolerance) << "entry " << r << c;
}

/* ===== projection ===== */

TEST(Projection, StartsEmptyWithIdentityMatrix) {
  CProjection p;
  ExpectIdentity(p.GetMatrix(), 0.0f);
  EXPECT_EQ(p.GetWidth(), 0);
  EXPECT_EQ(p.GetHeight(), 0);
  for (float v : {p.GetNear(), p.GetFar(), p.GetAngle(), p.GetNearHalfWidth(),
                  p.GetNearHalfHeight(), p.GetFarHalfWidth(), p.GetFarHalfHeight()})
    EXPECT_EQ(v, 0.0f);
}

// For 45 degrees m00 is 1 / tan(22.5) = 2.41421, m11 is that times 800 / 600, m22 is 70 / (70 -
// 10) = 1.16667 and m32 is -10 times m22. The rows with angle 0 or -2 take the orthographic form,
// with m22 = 1 / 60. Half widths are the plane distance times tan(angle / 2) in both forms, so -2
// degrees makes them negative: 10 x tan(-1) = -0.174551.
TEST(Projection, SetBuildsMatrixAndHalfExtents) {
  struct Case {
    const char* name;
    float nearZ;
    int32_t width, height;
    float farZ, angle;
    float m00, m11, m22, m32, m23, m33;
    float nearHalfWidth, nearHalfHeight, farHalfWidth, farHalfHeight;
  };
  // Where a zero size or equal planes would divide by zero, the rows expect 0 instead: equal
  // planes clear m22 and m32, a width or height of 0 clears m11 and the half heights. m00 and the
  // half widths do not depend on the size and keep their values.
  const Case cases[] = {
      {"perspective 45", 10, 800, 600, 70, 45,  //
       2.41421f, 3.21895f, 1.16667f, -11.6667f, 1, 0, 4.14214f, 3.10660f, 28.9950f, 21.7462f},
      {"orthographic -2", 10, 800, 600, 70, -2,  //
       2, 2.66667f, 0.0166667f, -0.166667f, 0, 1, -0.174551f, -0.130913f, -1.22185f, -0.916391f},
      {"perspective near = far", 10, 800, 600, 10, 45,  //
       2.41421f, 3.21895f, 0, 0, 1, 0, 4.14214f, 3.10660f, 4.14214f, 3.10660f},
      {"orthographic near = far", 10, 800, 600, 10, -2,  //
       2, 2.66667f, 0, 0, 0, 1, -0.174551f, -0.130913f, -0.174551f, -0.130913f},
      {"width 0", 10, 0, 600, 70, 45,  //
       2.41421f, 0, 1.16667f, -11.6667f, 1, 0, 4.14214f, 0, 28.9950f, 0},
      {"orthographic height 0", 10, 800, 0, 70, -2,  //
       2, 0, 0.0166667f, -0.166667f, 0, 1, -0.174551f, 0, -1.22185f, 0},
      {"angle 0", 10, 800, 600, 70, 0,  //
       0, 0, 0.0166667f, -0.166667f, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProjection p;
    p.Set(c.nearZ, c.width, c.height, c.farZ, c.angle);
    const auto& m = p.GetMatrix().m;
    const float tolerance = 1e-4f;
    EXPECT_NEAR(m[0][0], c.m00, tolerance);
    EXPECT_NEAR(m[1][1], c.m11, tolerance);
    EXPECT_NEAR(m[2][2], c.m22, tolerance);
    EXPECT_NEAR(m[3][2], c.m32, tolerance);
    // These two entries decide w: (1, 0) copies z into it for the perspective divide, (0, 1)
    // leaves it at 1.
    EXPECT_EQ(m[2][3], c.m23);
    EXPECT_EQ(m[3][3], c.m33);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        const bool set = (r == col) || (r == 3 && col == 2) || (r == 2 && col == 3);
        if (!set) {
          EXPECT_EQ(m[r][col], 0.0f) << "entry " << r << col;
        }
      }
    EXPECT_NEAR(p.GetNearHalfWidth(), c.nearHalfWidth, tolerance);
    EXPECT_NEAR(p.GetNearHalfHeight(), c.nearHalfHeight, tolerance);
    EXPECT_NEAR(p.GetFarHalfWidth(), c.farHalfWidth, 1e-3f);
    EXPECT_NEAR(p.GetFarHalfHeight(), c.farHalfHeight, 1e-3f);
    // The arguments are kept as given, even a width of 0; only derived values are forced to 0.
    EXPECT_EQ(p.GetNear(), c.nearZ);
    EXPECT_EQ(p.GetFar(), c.farZ);
    EXPECT_EQ(p.GetAngle(), c.angle);
    EXPECT_EQ(p.GetWidth(), c.width);
    EXPECT_EQ(p.GetHeight(), c.height);
  }
}

// With m22 = 1.16667 and m32 = -11.6667, z = 10 gives 0 and z = 70 gives 70, which the divide by w
// = 70 brings to 1.
TEST(Projection, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
  CProjection p;
  p.Set(10, 800, 600, 70, 45);
  EXPECT_NEAR(Transform({0, 0, 10}, p.GetMatrix()).z, 0.0f, 1e-5f);
  EXPECT_NEAR(Transform({0, 0, 70}, p.GetMatrix()).z, 1.0f, 1e-5f);
  // The near plane's half width lands on the edge of the screen.
  EXPECT_NEAR(Transform({p.GetNearHalfWidth(), p.GetNearHalfHeight(), 10}, p.GetMatrix()).x, 1.0f,
              1e-5f);
  EXPECT_NEAR(Transform({p.GetNearHalfWidth(), p.GetNearHalfHeight(), 10}, p.GetMatrix()).y, 1.0f,
              1e-5f);
}

/* ===== matrices ===== */

TEST(Math3D, TranslationAndScalingMovePoints) {
  ExpectNear(Transform({4, 5, 6}, murlengine::MatrixTranslation({1, 2, 3})), {5, 7, 9}, 0.0f);
  ExpectNear(Transform({4, 5, 6}, murlengine::MatrixScaling({2, 3, -1})), {8, 15, -6}, 0.0f);
}

TEST(Math3D, MatrixMultiplyGivesTheSameProductWhenOutIsAnInput) {
  math::Matrix4 a, b, expected;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Small whole numbers keep the sums exact in float, so the products can be compared with
      // EXPECT_EQ. Entry 0,0 is row (1, 2, 3, 4) times column (-1, 0, 1, 2) = 10.
      a.m[r][c] = float(r * 4 + c + 1);
      b.m[r][c] = float((r + 2) * (c + 1) % 7) - 3.0f;
    }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) expected.m[r][c] += a.m[r][k] * b.m[k][c];
  enum class Out { kApart, kIsA, kIsB };
  for (Out out : {Out::kApart, Out::kIsA, Out::kIsB}) {
    SCOPED_TRACE(int(out));
    // Fresh copies each round, because the product overwrites the input that doubles as output.
    math::Matrix4 left = a, right = b, apart;
    math::Matrix4& target = out == Out::kIsA ? left : out == Out::kIsB ? right : apart;
    EXPECT_EQ(&murlengine::MatrixMultiply(target, left, right), &target);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(target.m[r][c], expected.m[r][c]) << r << c;
  }
  // The row-vector order: translate first, then turn 90 degrees about y.
  math::Matrix4 move, turn, both;
  murlengine::MatrixTranslationXYZ(move, 1, 0, 0);
  math::MatrixRotationY(turn, 90);
  // The origin moves to (1, 0, 0), which the turn takes to (0, 0, -1). Turning first would leave
  // the result at (1, 0, 0).
  ExpectNear(Transform({0, 0, 0}, murlengine::MatrixMultiply(both, move, turn)), {0, 0, -1}, 1e-6f);
}

// The view direction is already +z and up is +y, so the axes are the identity and row 3 holds the
// negated eye: -(-5) = 5 in z.
TEST(Math3D, LookAtFromBehindTheOriginIsAPureTranslation) {
  const math::Matrix4 m = murlengine::MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << r << c;
  EXPECT_EQ(m.m[3][0], 0.0f);
  EXPECT_EQ(m.m[3][1], 0.0f);
  EXPECT_EQ(m.m[3][2], 5.0f);
  EXPECT_EQ(m.m[3][3], 1.0f);
  // Looking along +x from (10, 0, 0): the target lies straight ahead.
  const math::Matrix4 side = murlengine::MatrixLookAtLH({10, 0, 0}, {20, 0, 0}, {0, 1, 0});
  ExpectNear(Transform({20, 0, 0}, side), {0, 0, 10}, 1e-5f);
}

// The first matrix has a view direction of length 0, the second a zero cross product of up and
// direction. Dividing by either length would put NaN in the matrix. Only finite entries are
// checked, not a particular orientation.
TEST(Math3D, LookAtWithZeroLengthAxesStaysFinite) {
  // Eye on the target, and an up vector along the view direction.
  const math::Matrix4 matrices[] = {
      murlengine::MatrixLookAtLH({1, 2, 3}, {1, 2, 3}, {0, 1, 0}),
      murlengine::MatrixLookAtLH({0, 0, 0}, {0, 5, 0}, {0, 1, 0}),
  };
  for (const math::Matrix4& m : matrices)
    for (const auto& row : m.m)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

TEST(Math3D, InverseUndoesRigidAndScaledMatrices) {
  math::Matrix4 rigid, rotation;
  math::MatrixRotationX(rigid, 30);
  math::MatrixRotationY(rotation, -75);
  math::MatrixMultiplyInPlace(rigid, rotation);
  math::MatrixMultiplyInPlace(rigid, murlengine::MatrixTranslation({3, -4, 12}));
  // Uneven scale factors matter here: transposing the 3x3 part inverts a pure rotation but not
  // this matrix.
  math::Matrix4 scaled = murlengine::MatrixScaling({2, 0.5f, 4});
  math::MatrixMultiplyInPlace(scaled, rigid);
  for (const math::Matrix4& m : {rigid, scaled}) {
    math::Matrix4 product = m;
    math::MatrixMultiplyInPlace(product, murlengine::MatrixInverse(m));
    ExpectIdentity(product, 1e-5f);
  }
  // No determinant test: a singular matrix answers non-finite entries instead of a stand-in.
  const math::Matrix4 inverse = murlengine::MatrixInverse(math::Matrix4{});
  EXPECT_FALSE(std::isfinite(inverse.m[0][0]));
}

/* ===== rotations ===== */

TEST(Math3D, EulerAnglesRoundTripThroughQuaternions) {
  // The Y angles stay between -90 and 90, where the three angles of a rotation are unique. X and Z
  // go up to 120 and 170, so their quadrant has to be recovered too.
  const math::Vector3 angles[] = {{10, 20, 30}, {-45, 60, 170}, {0, 0, 0}, {120, -80, -10}};
  for (const math::Vector3& a : angles) {
    SCOPED_TRACE(::testing::Message() << a.x << ", " << a.y << ", " << a.z);
    const math::Quaternion q = murlengine::QuaternionFromEuler(a.x, a.y, a.z);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    ExpectNear(murlengine::MatrixToEulerDegrees(q), a, 1e-3f);
  }
}

TEST(Math3D, EulerRotationAppliesXFirst) {
  // (0, 1, 0) turned 90 degrees about X lies on +z, which a turn about Z keeps; Z first would
  // take it to -x instead.
  math::Matrix4 m;
  math::MatrixFromQuaternion(murlengine::QuaternionFromEuler(90, 0, 90), m);
  ExpectNear(Transform({0, 1, 0}, m), {0, 0, 1}, 1e-5f);
}

TEST(Math3D, EulerAtNinetyDegreesPastRoundingStaysFinite) {
  // A quarter turn about Y whose components round up: m02 comes out just below -1.
  const math::Quaternion q{0, 0.7071068f, 0, 0.7071068f};
  math::Matrix4 m;
  math::MatrixFromQuaternion(q, m);
  // Holds the premise: at exactly -1 the checks below would pass without reaching the out-of-range
  // case.
  ASSERT_LT(m.m[0][2], -1.0f);
  // The arc sine of a value beyond 1 is NaN, so the entry has to be limited before an angle is
  // taken from it.
  const math::Vector3 angles = murlengine::MatrixToEulerDegrees(q);
  EXPECT_NEAR(angles.y, 90.0f, 1e-4f);
  EXPECT_TRUE(std::isfinite(angles.x));
  EXPECT_TRUE(std::isfinite(angles.z));
}

TEST(Math3D, SlerpTakesTheShortArc) {
  const math::Quaternion q = murlengine::QuaternionFromEuler(10, 20, 30);
  const math::Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
  // q and -q are the same rotation with a dot product of -1; averaging them without flipping one
  // would cancel to zero.
  ExpectNear(murlengine::QuaternionSlerp(q, 0.5f, minusQ), q, 1e-6f);

  // Half way from no turn to a quarter turn about Z is an eighth turn.
  const math::Quaternion identity{0, 0, 0, 1};
  const math::Quaternion quarter = murlengine::QuaternionFromEuler(0, 0, 90);
  ExpectNear(murlengine::QuaternionSlerp(identity, 0.5f, quarter),
             murlengine::QuaternionFromEuler(0, 0, 45), 1e-5f);
  ExpectNear(murlengine::QuaternionSlerp(identity, 0.0f, quarter), identity, 1e-6f);
  ExpectNear(murlengine::QuaternionSlerp(identity, 1.0f, quarter), quarter, 1e-6f);
  // The far side of the sphere is reached through the negated target.
  const math::Quaternion minusQuarter{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  ExpectNear(murlengine::QuaternionSlerp(identity, 1.0f, minusQuarter), quarter, 1e-6f);

  // Close quaternions blend linearly, without renormalising.
  const math::Quaternion a{0, 0, 0, 1}, b{0.1f, 0, 0, 0.995f};
  // The result is the plain average, of length about 0.99875. Scaling it to length 1 would move x
  // to about 0.05006, far outside the tolerance.
  ExpectNear(murlengine::QuaternionSlerp(a, 0.5f, b), {0.05f, 0, 0, 0.9975f}, 1e-7f);
}

/* ===== vectors and colours ===== */

TEST(Math3D, NormalizeKeepsZeroVectors) {
  ExpectNear(murlengine::Vector3Normalize({3, 0, -4}), {0.6f, 0, -0.8f}, 1e-6f);
  // A zero vector has no direction, and dividing by its length would give NaN, so it must come
  // back as zero.
  ExpectNear(murlengine::Vector3Normalize({0, 0, 0}), {0, 0, 0}, 0.0f);
}

// The first component that differs decides: {1, 2, 3, 4} is below {1, 2, 4, 0} on the third,
// whatever the fourth holds. Each pair is asked both ways because a strict order must answer false
// twice for equal values.
TEST(Math3D, Vector4LessOrdersByComponents) {
  struct Case {
    murlengine::Vector4 a, b;
    bool aLess, bLess;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}, false, false}, {{1, 2, 3, 4}, {1, 2, 4, 0}, true, false},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, true, false},  {{2, 0, 0, 0}, {1, 9, 9, 9}, false, true},
      {{0, -1, 9, 9}, {0, 0, 0, 0}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(murlengine::Vector4Less(c.a, c.b), c.aLess);
    EXPECT_EQ(murlengine::Vector4Less(c.b, c.a), c.bLess);
  }
}

// Each channel is limited to 0..1, multiplied by 255 and truncated: 0.5 gives 127.5 and so 0x7F,
// 0.999 gives 254.745 and so 0xFE. The limit must come before the cast, since converting an
// out-of-range float or NaN to an integer is undefined in C++. NaN ends as 0, plus infinity as
// 255.
TEST(Math3D, ColorToARGBClampsEveryChannel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float r, g, b, a;
    uint32_t argb;
  };
  const Case cases[] = {
      {1.5f, -0.2f, 0.5f, 1.0f, 0xFFFF007Fu},   // clamped both ways, truncated
      {nan, 1e30f, -1e30f, 0.5f, 0x7F00FF00u},  // far out of range and NaN: no UB
      {inf, -inf, 0.999f, 0.2f, 0x33FF00FEu},  {0.0f, 0.0f, 0.0f, 0.0f, 0x00000000u},
      {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu},   {0.004f, 0.25f, 0.75f, -0.0f, 0x00013FBFu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(murlengine::ColorToARGB(c.r, c.g, c.b, c.a), c.argb)
        << c.r << ", " << c.g << ", " << c.b << ", " << c.a;
}

// White is the factor that leaves the other colour unchanged in MultiplyARGB, so a point with no
// colour of its own takes on the list's colour as it is.
TEST(Math3D, DebugLinePointStartsWhiteAtTheOrigin) {
  const murlengine::CPoint point;
  EXPECT_EQ(point.color, 0xFFFFFFFFu);
  EXPECT_EQ(point.x + point.y + point.z, 0.0f);
}

}  // namespace
