// The scene camera: its view matrix and pose against points whose place is known.
#include "engine3d/render/camera.h"

#include <gtest/gtest.h>

#include "support/engine3d/math_expect.h"

namespace {

using murlengine::CCamera;
using omrtest::ExpectNear;
using omrtest::Transform;

TEST(Camera, ViewMatrixAndPose) {
  struct Case {
    const char* name;
    math::Vector3 position;
    float yaw, pitch;
    math::Vector3 world, view;  // a world point and where the view matrix puts it
  };
  const Case cases[] = {
      {"behind the origin", {0, 0, -5}, 0, 0, {0, 0, 0}, {0, 0, 5}},
      {"turned 90 about y", {0, 0, 0}, 90, 0, {1, 0, 0}, {0, 0, -1}},
      {"pitched 90 about x", {0, 0, 0}, 0, 90, {0, 1, 0}, {0, 0, 1}},
      // Translation first, then yaw, then pitch.
      {"moved, turned and pitched", {1, 2, 3}, 90, 90, {2, 2, 3}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCamera camera;
    camera.SetPosition(c.position);
    camera.SetYaw(c.yaw);
    camera.SetPitch(c.pitch);
    ExpectNear(Transform(c.world, camera.GetViewMatrix()), c.view, 1e-5f);
    // The pose turns a direction as the view matrix does and sits at the position.
    const murlengine::CSQT pose = camera.GetSQT();
    math::Matrix4 rotation;
    math::MatrixFromQuaternion(pose.m_rotation, rotation);
    math::Vector3 direction = {c.world.x - c.position.x, c.world.y - c.position.y,
                               c.world.z - c.position.z};
    ExpectNear(Transform(direction, rotation), c.view, 1e-5f);
    ExpectNear(pose.m_translation, c.position, 0.0f);
  }
  const CCamera fresh;
  ExpectNear(Transform({1, 2, 3}, fresh.GetViewMatrix()), {1, 2, 3}, 0.0f);
}

}  // namespace
