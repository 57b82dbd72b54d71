// The shadow map's light matrices against an evaluation of the same construction in double
// precision written apart from the map: the orthographic fit to bounding spheres and the
// perspective fit to a depth slice of the camera frustum, with the degenerate inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/primitives.h"
#include "engine3d/render/shadow_map.h"
#include "support/engine3d/math_expect.h"
#include "support/engine3d/recording_effect_engine.h"

namespace {

using murlengine::CShadowMap;
using murlengine::CSphereVolume;
using murlengine::CSphereVolumeList;

/* ===== a double-precision reference ===== */

using V3 = std::array<double, 3>;
using M4 = std::array<std::array<double, 4>, 4>;

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 Scale(V3 a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The order of the factors sets the sign: Cross(x axis, y axis) gives the z axis, which LookAt
// relies on for its left-handed axes.
V3 Cross(V3 a, V3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A vector of length 0 comes back unchanged instead of as NaN, so a missing direction travels
// through the reference as zeros.
V3 Unit(V3 a) {
  const double length = std::sqrt(Dot(a, a));
  return length == 0 ? a : Scale(a, 1 / length);
}

M4 Identity() {
  M4 m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

// Points are rows, so Mul(a, b) applies a first and b second. Each chain below reads from left to
// right in the order the point passes through it.
M4 Mul(const M4& a, const M4& b) {
  M4 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

// Gauss-Jordan with partial pivoting.
M4 Inverse(M4 a) {
  // out starts as the identity and receives each row operation applied to a. Once a has become the
  // identity, out holds the inverse. A singular matrix has no usable pivot, so the input must be
  // invertible.
  M4 out = Identity();
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    std::swap(out[c], out[pivot]);
    // Copied before the loop, because the loop turns a[c][c] itself into 1 at k == c and the later
    // columns still need the old divisor.
    const double d = a[c][c];
    for (int k = 0; k < 4; ++k) a[c][k] /= d, out[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // A copy for the same reason: a[r][c] becomes 0 at k == c, while out and the remaining
      // columns still need the old factor.
      const double f = a[r][c];
      for (int k = 0; k < 4; ++k) a[r][k] -= f * a[c][k], out[r][k] -= f * out[c][k];
    }
  }
  return out;
}

// The point as a row (x, y, z, 1) times m, divided by w unless w is 0 or 1.
V3 Apply(V3 p, const M4& m) {
  double v[4];
  for (int c = 0; c < 4; ++c) v[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
  if (v[3] != 0 && v[3] != 1) return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
  return {v[0], v[1], v[2]};
}

// Left-handed look-at: rows hold the camera axes as columns, the eye's offsets last.
M4 LookAt(V3 eye, V3 at, V3 up) {
  // A zero up vector makes x zero and then y too, leaving only the depth axis. Otherwise y needs
  // no Unit, since z and x are already perpendicular unit vectors.
  const V3 z = Unit(Sub(at, eye));
  const V3 x = Unit(Cross(up, z));
  const V3 y = Cross(z, x);
  return {{{x[0], y[0], z[0], 0},
           {x[1], y[1], z[1], 0},
           {x[2], y[2], z[2], 0},
           {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1}}};
}

// Maps x from -1..1 to 0..1 and flips y, because texture rows run downwards. The extra 0.5 / size
// is half a texel: at size 1024, x = -1 lands on 0.000488, the centre of the first texel. The
// offsets sit in the last row, so they are multiplied by w and survive the perspective divide
// unchanged.
M4 Bias(double size) {
  return {
      {{0.5, 0, 0, 0}, {0, -0.5, 0, 0}, {0, 0, 1, 0}, {0.5 / size + 0.5, 0.5 / size + 0.5, 0, 1}}};
}

M4 FromFloat(const math::Matrix4& m) {
  M4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
  return out;
}

V3 FromFloat(const math::Vector3& v) { return {v.x, v.y, v.z}; }

// texture takes a world point to shadow map coordinates. The two modes split the rest differently:
// the sphere fit puts its projection into view and leaves projection the identity, while the
// frustum fit keeps the two apart.
struct Light {
  M4 view, projection, texture;
};

Light SphereReference(V3 light, V3 viewDirection, const std::vector<CSphereVolume>& spheres,
                      double mapSize) {
  // light must already have unit length, as it also serves as the step back to the eye;
  // viewDirection may have any length.
  const V3 u = Unit(viewDirection);
  // Crossing twice leaves the part of the view direction perpendicular to the light. If the two
  // are parallel, or one is zero, up is zero.
  const V3 up = Unit(Cross(light, Unit(Cross(u, light))));
  // The bounding sphere: the middle of the centres' box, the farthest reach as radius.
  V3 lo = {1e300, 1e300, 1e300}, hi = {-1e300, -1e300, -1e300};
  for (const CSphereVolume& s : spheres)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], double((&s.m_center.x)[k]));
      hi[k] = std::max(hi[k], double((&s.m_center.x)[k]));
    }
  // The box covers the centres only; the radii come in with the reach below. For centres (1, 0.5,
  // 2) and (-2, 1.5, 4) the middle is (-0.5, 1, 3), each centre is about 1.871 away, and the
  // larger radius of 1.25 makes the reach about 3.121.
  const V3 centre = Scale(Add(lo, hi), 0.5);
  double radius = 0;
  for (const CSphereVolume& s : spheres)
    radius = std::max(radius, std::sqrt(Dot(Sub(centre, FromFloat(s.m_center)),
                                            Sub(centre, FromFloat(s.m_center)))) +
                                  s.m_radius);
  // The margin of 3 percent keeps the spheres off the edge of the map: a reach of 3.121 gives r of
  // about 3.214, so the farthest point lies at most at 1 / 1.03, about 0.97.
  const double r = radius * 1.03;
  const M4 v = LookAt(Sub(centre, Scale(light, r)), centre, up);
  // The depth range comes from the spheres themselves, not from r, so it is as tight as their
  // extent along the light.
  double nearZ = 1e300, farZ = -1e300;
  for (const CSphereVolume& s : spheres) {
    const double z = Apply(FromFloat(s.m_center), v)[2];
    nearZ = std::min(nearZ, z - s.m_radius);
    farZ = std::max(farZ, z + s.m_radius);
  }
  // The range is stretched by a tenth at the far end only: the nearest point gets depth 0 and the
  // farthest 1 / 1.1, about 0.91.
  const double k = 1 / ((farZ - nearZ) * 1.1);
  const M4 p = {{{1 / r, 0, 0, 0}, {0, 1 / r, 0, 0}, {0, 0, k, 0}, {0, 0, -nearZ * k, 1}}};
  const M4 view = Mul(v, p);
  return {view, Identity(), Mul(view, Bias(mapSize))};
}

Light FrustumReference(V3 light, V3 viewDirection, V3 eye, const M4& cameraView,
                       const M4& cameraProjection, double n, double d0, double d1, double mapSize) {
  const V3 u = Unit(viewDirection);
  const V3 up = Unit(Cross(light, Cross(u, light)));
  // A first light camera at the viewer's eye, used just to measure the slice. Its z axis is the
  // light and its y axis the view direction flattened against the light.
  const M4 l1 = LookAt(eye, Add(eye, light), up);
  std::vector<V3> corners;
  for (double z : {d0, d1})
    for (auto [x, y] : {std::pair{-1.0, 1.0}, {1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}})
      corners.push_back({x, y, z});
  // Undoes the projection first and the view second, taking clip space corners to world space.
  // Apply divides by w only after the light view has been multiplied in, which is allowed because
  // that view leaves w alone.
  const M4 toWorld = Mul(Inverse(cameraProjection), Inverse(cameraView));
  V3 lo = {1e300, 1e300, 1e300}, hi = {-1e300, -1e300, -1e300};
  for (const V3& c : corners) {
    const V3 p = Apply(c, Mul(toWorld, l1));
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  // The second eye is centred on the box in x and z and stands n in front of its lowest y, then
  // returns to world space. Both cameras have the same axes, so in the second one the slice spans
  // y from n to t.
  const V3 eye2 = Apply({(lo[0] + hi[0]) / 2, lo[1] - n, (lo[2] + hi[2]) / 2}, Inverse(l1));
  const double t = (hi[1] - lo[1]) + n;
  const M4 l2 = LookAt(eye2, Add(eye2, light), up);
  // The largest slopes against y, the axis of the perspective. Since y is at least n, a positive n
  // keeps these divisions away from zero.
  double mx = 0, mz = 0;
  for (const V3& c : corners) {
    const V3 p = Apply(c, Mul(toWorld, l2));
    mx = std::max(mx, std::fabs(p[0] / p[1]));
    mz = std::max(mz, std::fabs(p[2] / p[1]));
  }
  // w becomes y, so the perspective runs along the flattened view direction and nearer parts of
  // the slice get more of the map. After the divide, y = n gives -1 and y = t gives 1, x fills
  // -1..1, and z / y from -mz to mz becomes a depth from 0 to 1.
  const M4 p = {{{1 / mx, 0, 0, 0},
                 {0, 2 * t / (t - n) - 1, 0.5, 1},
                 {0, 0, 0.5 / mz, 0},
                 {0, -2 * t * n / (t - n), 0, 0}}};
  return {l2, p, Mul(Mul(l2, p), Bias(mapSize))};
}

// The tolerance is 1e-5 for entries up to 1 in size and relative above that, so an expected 200
// may be off by 0.002, which leaves room for float rounding.
void ExpectNear(const math::Matrix4& actual, const M4& expected, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected[r][c], 1e-5 * std::max(1.0, std::fabs(expected[r][c])))
          << what << " [" << r << "][" << c << "]";
}

bool AllFinite(const math::Matrix4& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

class LightMatrixTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a map that was not created.
  void SetUp() override { ASSERT_TRUE(map.Create(2)); }
  // Declared before the map, which takes its address: members are destroyed in reverse order, so
  // the engine outlives the map.
  omrtest::RecordingEffectEngine engine;
  CShadowMap map{&engine};  // 1024 x 1024
};

TEST_F(LightMatrixTest, SphereModeMatchesTheReference) {
  const V3 light = Unit({0.3, -1.0, 0.2});
  map.SetLightDirection({0.3f, -1.0f, 0.2f});
  // Length about 2.01, so the map has to normalise the direction itself to agree with the
  // reference.
  map.m_cameraDirection = {0.2f, -0.1f, 2.0f};
  CSphereVolumeList spheres;
  spheres.m_spheres = {CSphereVolume({1.0f, 0.5f, 2.0f}, 0.75f),
                       CSphereVolume({-2.0f, 1.5f, 4.0f}, 1.25f)};
  map.BuildSphereLightMatrix(spheres);
  const Light want = SphereReference(light, {0.2, -0.1, 2.0}, spheres.m_spheres, 1024);
  ExpectNear(map.GetLightView(), want.view, "view");
  ExpectNear(map.GetLightProjection(), want.projection, "projection");
  ExpectNear(map.GetLightTexture(), want.texture, "texture");
}

TEST_F(LightMatrixTest, FrustumModeMatchesTheReference) {
  const V3 eye = {0.0, 5.0, -10.0}, direction = Unit({0.0, -0.3, 1.0});
  map.m_cameraPosition = {0.0f, 5.0f, -10.0f};
  map.m_cameraDirection = {float(direction[0]), float(direction[1]), float(direction[2])};
  // The target is the eye plus the direction, so this view matrix agrees with m_cameraDirection.
  // The two must match, because the light's up vector comes from the direction and the slice
  // corners from the matrix.
  map.m_cameraView = murlengine::MatrixLookAtLH(
      map.m_cameraPosition, {0.0f, 5.0f + float(direction[1]), -10.0f + float(direction[2])},
      {0.0f, 1.0f, 0.0f});
  map.m_cameraProjection.Set(1.0f, 640, 480, 100.0f, 60.0f);
  map.m_nearOffset = 10.0f;
  map.SetLightDirection({0.2f, -1.0f, 0.1f});
  map.BuildFrustumLightMatrix(0.0f, 0.965f);
  // The reference takes the map's own camera matrices, so a difference points to the light
  // construction and not to the camera. The offset 10 and the slice 0 to 0.965 repeat the values
  // given to the map.
  const Light want =
      FrustumReference(Unit({0.2, -1.0, 0.1}), direction, eye, FromFloat(map.m_cameraView),
                       FromFloat(map.m_cameraProjection.GetMatrix()), 10.0, 0.0, 0.965, 1024);
  ExpectNear(map.GetLightView(), want.view, "view");
  ExpectNear(map.GetLightProjection(), want.projection, "projection");
  ExpectNear(map.GetLightTexture(), want.texture, "texture");
}

TEST_F(LightMatrixTest, SphereModeFallsBackToATenthForNoneOrUnboundedRadii) {
  map.SetLightDirection({0.0f, -1.0f, 0.0f});
  map.m_cameraDirection = {0.0f, 0.0f, 1.0f};
  // No sphere: a sphere of 0.1 around the origin, so x and z are scaled by 10 and the origin
  // lies in the middle of the map.
  map.BuildSphereLightMatrix(CSphereVolumeList{});
  EXPECT_TRUE(AllFinite(map.GetLightView()));
  const math::Vector3 origin = omrtest::Transform({0, 0, 0}, map.GetLightView());
  EXPECT_NEAR(origin.x, 0.0f, 1e-6);
  EXPECT_NEAR(origin.y, 0.0f, 1e-6);
  // The fallback radius gets no 3 percent margin: 0.1 must land on 1, not on 0.97. Adding the
  // absolute values accepts either map axis and either sign.
  const math::Vector3 side = omrtest::Transform({0.1f, 0, 0}, map.GetLightView());
  EXPECT_NEAR(std::fabs(side.x) + std::fabs(side.y), 1.0f, 1e-5);

  // A motion object without bone matrices has an unbounded sphere: the shadows of the others
  // must not turn into NaN.
  CSphereVolumeList spheres;
  spheres.m_spheres = {CSphereVolume({0, 0, 0}, INFINITY), CSphereVolume({1, 0, 0}, 1.0f)};
  map.BuildSphereLightMatrix(spheres);
  EXPECT_TRUE(AllFinite(map.GetLightView()));
  EXPECT_TRUE(AllFinite(map.GetLightTexture()));
  // Two points 0.1 apart must end up 1 apart. Comparing the difference leaves open where the map's
  // centre lies.
  const math::Vector3 a = omrtest::Transform({0.5f, 0, 0}, map.GetLightView());
  const math::Vector3 b = omrtest::Transform({0.6f, 0, 0}, map.GetLightView());
  EXPECT_NEAR(std::fabs(b.x - a.x) + std::fabs(b.y - a.y), 1.0f, 1e-4) << "scale 1 / 0.1";
}

TEST_F(LightMatrixTest, ZeroDirectionsStayZeroAndLeaveNoUpVector) {
  // Zero light, zero view direction, and both: each makes one of the cross products behind the up
  // vector zero.
  const struct {
    math::Vector3 light, view;
  } cases[] = {{{0, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}};
  for (const auto& c : cases) {
    map.SetLightDirection(c.light);
    EXPECT_EQ(map.GetLightDirection().x, c.light.x);
    EXPECT_EQ(map.GetLightDirection().y, c.light.y);
    EXPECT_EQ(map.GetLightDirection().z, c.light.z);
    map.m_cameraDirection = c.view;
    CSphereVolumeList spheres;
    spheres.m_spheres = {CSphereVolume({1, 2, 3}, 1.0f)};
    map.BuildSphereLightMatrix(spheres);
    // Without an up vector the light camera has no x or y axis: columns 0 and 1 are zero.
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(map.GetLightView().m[r][0], 0.0f) << r;
      EXPECT_EQ(map.GetLightView().m[r][1], 0.0f) << r;
    }
  }
  // Length 5, so the unit vector is (0, 0.6, 0.8).
  map.SetLightDirection({0, 3, 4});
  EXPECT_FLOAT_EQ(map.GetLightDirection().y, 0.6f);
  EXPECT_FLOAT_EQ(map.GetLightDirection().z, 0.8f);
}

TEST(DepthSliceTest, CornersAndBoxes) {
  const auto corners = murlengine::MakeDepthSliceCorners(0.25f, 0.75f);
  // Near face first, then the far face in the same order, so corner i + 4 lies behind corner i.
  const float want[8][3] = {{-1, 1, 0.25f}, {1, 1, 0.25f}, {1, -1, 0.25f}, {-1, -1, 0.25f},
                            {-1, 1, 0.75f}, {1, 1, 0.75f}, {1, -1, 0.75f}, {-1, -1, 0.75f}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(corners[i].x, want[i][0]) << i;
    EXPECT_EQ(corners[i].y, want[i][1]) << i;
    EXPECT_EQ(corners[i].z, want[i][2]) << i;
  }
  // The box grows from what the corners already hold.
  math::Vector3 lo = {-5, 0, 0.5f}, hi = {0, 0.5f, 0.5f};
  murlengine::ExpandBoundingBox(corners, lo, hi);
  EXPECT_EQ(lo.x, -5.0f);
  EXPECT_EQ(lo.y, -1.0f);
  EXPECT_EQ(lo.z, 0.25f);
  EXPECT_EQ(hi.x, 1.0f);
  EXPECT_EQ(hi.y, 1.0f);
  EXPECT_EQ(hi.z, 0.75f);
}

}  // namespace
