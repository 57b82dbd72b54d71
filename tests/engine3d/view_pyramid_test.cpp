// The view pyramid's planes against the camera's own view of the world.
#include "engine3d/model/collision/view_pyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using murlengine::CProjection;
using murlengine::CViewPyramid;

// The scene camera as the pyramid sees it: a position and two angles, and the view matrix
// (translation by -position, then turn by yaw about y, then by pitch about x).
struct FakeCamera {
  math::Vector3 position;
  float yaw = 0, pitch = 0;

  math::Matrix4 ViewMatrix() const {
    math::Matrix4 view, turn;
    math::MatrixIdentity(view);
    view.m[3][0] = -position.x, view.m[3][1] = -position.y, view.m[3][2] = -position.z;
    math::MatrixRotationY(turn, yaw);
    math::MatrixMultiplyInPlace(view, turn);
    math::MatrixRotationX(turn, pitch);
    math::MatrixMultiplyInPlace(view, turn);
    return view;
  }
  // A point given in the camera's own space, in the world.
  math::Vector3 ToWorld(const math::Vector3& local) const {
    math::Matrix4 inverse;
    EXPECT_TRUE(math::MatrixInverse(ViewMatrix(), inverse));
    math::Vector3 out;
    math::Vector3TransformCoord(out, local, inverse);
    return out;
  }
  // Built through the scene camera, against this reference view matrix.
  CViewPyramid Pyramid(const CProjection& projection) const {
    murlengine::CCamera camera;
    camera.SetPosition(position);
    camera.SetYaw(yaw);
    camera.SetPitch(pitch);
    return CViewPyramid(camera, projection);
  }
};

CProjection MakeProjection(int32_t width, int32_t height) {
  CProjection projection;
  projection.Set(1, width, height, 100, 90);
  return projection;
}

TEST(ViewPyramid, PointsInCameraSpaceAgainstTheSixPlanes) {
  const CProjection projection = MakeProjection(640, 480);
  // fov 90 over the width: |x| ≤ z; the height's half-angle has tangent 480 / 640: |y| ≤ 0.75 z.
  const struct {
    const char* name;
    math::Vector3 local;
    bool inside;
  } points[] = {
      {"just past the near plane", {0, 0, 1.01f}, true},
      {"just before the far plane", {0, 0, 99.9f}, true},
      {"just before the near plane", {0, 0, 0.99f}, false},
      {"past the far plane", {0, 0, 100.5f}, false},
      {"behind the camera", {0, 0, -5}, false},
      {"inside the left edge", {-9.9f, 0, 10}, true},
      {"outside the left edge", {-10.1f, 0, 10}, false},
      {"outside the right edge", {10.1f, 0, 10}, false},
      {"inside the top edge", {0, 7.4f, 10}, true},
      {"outside the top edge", {0, 7.6f, 10}, false},
      {"outside the bottom edge", {0, -7.6f, 10}, false},
      {"a corner", {9.9f, -7.4f, 10}, true},
  };
  const FakeCamera cameras[] = {
      {{0, 0, 0}, 0, 0},
      {{10, -3, 5}, 90, 0},
      {{-4, 2, 8}, 30, 20},
      {{1, 1, 1}, -135, -60},
  };
  for (const FakeCamera& camera : cameras) {
    const CViewPyramid pyramid = camera.Pyramid(projection);
    ASSERT_EQ(pyramid.GetPlanes().size(), 6u);
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message()
                   << p.name << ", yaw " << camera.yaw << ", pitch " << camera.pitch);
      EXPECT_EQ(pyramid.IsInside(camera.ToWorld(p.local)), p.inside);
    }
  }
}

TEST(ViewPyramid, PointsOnAPlaneAreInsideNotANumberOutsideAndNoPlanesHoldEverything) {
  const CViewPyramid pyramid = FakeCamera{}.Pyramid(MakeProjection(640, 480));
  EXPECT_TRUE(pyramid.IsInside({0, 0, 1}));
  EXPECT_TRUE(pyramid.IsInside({0, 0, 100}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(pyramid.IsInside({nan, 0, 10}));
  EXPECT_FALSE(pyramid.IsInside({0, 0, nan}));
  const CViewPyramid empty;
  EXPECT_TRUE(empty.IsInside({0, 0, -1e30f}));
  EXPECT_TRUE(empty.IsInside({nan, nan, nan}));
}

TEST(ViewPyramid, SquareViewHasEqualHalfAngles) {
  const CViewPyramid pyramid = FakeCamera{}.Pyramid(MakeProjection(480, 480));
  const auto& planes = pyramid.GetPlanes();
  const murlengine::Vector4& left = planes[CViewPyramid::kLeft];
  const murlengine::Vector4& bottom = planes[CViewPyramid::kBottom];
  EXPECT_FLOAT_EQ(left.x, bottom.y);
  EXPECT_FLOAT_EQ(left.z, bottom.z);
  EXPECT_TRUE(pyramid.IsInside({0, 9.9f, 10}));
  EXPECT_FALSE(pyramid.IsInside({0, 10.1f, 10}));
}

}  // namespace
