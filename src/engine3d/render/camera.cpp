// The camera.
#include "engine3d/render/camera.h"

#include "engine3d/core/math3d.h"

namespace murlengine {

// Builds a view matrix that first moves the camera's position to the origin and then turns by yaw
// and pitch, and a pose that holds the same yaw-then-pitch rotation beside the position itself.
math::Matrix4 CCamera::GetViewMatrix() const {
  math::Matrix4 view, turn;
  MatrixTranslationXYZ(view, -m_position.x, -m_position.y, -m_position.z);
  math::MatrixRotationY(turn, m_yaw);
  math::MatrixMultiplyInPlace(view, turn);
  math::MatrixRotationX(turn, m_pitch);
  math::MatrixMultiplyInPlace(view, turn);
  return view;
}

CSQT CCamera::GetSQT() const {
  math::Matrix4 rotation, pitch;
  math::MatrixRotationY(rotation, m_yaw);
  math::MatrixRotationX(pitch, m_pitch);
  math::MatrixMultiplyInPlace(rotation, pitch);
  math::Quaternion q;
  math::QuaternionFromMatrix(rotation, q);
  return CSQT(q, m_position);
}

}  // namespace murlengine
