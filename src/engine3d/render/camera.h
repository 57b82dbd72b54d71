// The camera of a scene: a position and two angles (degrees), turned into a view matrix or a
// pose.
#pragma once

#include "engine3d/model/sqt.h"
#include "platform/matrix.h"

namespace murlengine {

class CCamera {
 public:
  CCamera() = default;
  virtual ~CCamera() = default;
  CCamera(const CCamera&) = default;
  CCamera& operator=(const CCamera&) = default;

  // Translation by -position, then MatrixRotationY (yaw), then MatrixRotationX (pitch), in
  // row-vector order.
  math::Matrix4 GetViewMatrix() const;
  // The rotation MatrixRotationY (yaw) × MatrixRotationX (pitch) as a quaternion, and the
  // position as the translation.
  CSQT GetSQT() const;

  const math::Vector3& GetPosition() const { return m_position; }
  float GetYaw() const { return m_yaw; }
  float GetPitch() const { return m_pitch; }
  void SetPosition(const math::Vector3& position) { m_position = position; }
  void SetYaw(float yaw) { m_yaw = yaw; }
  void SetPitch(float pitch) { m_pitch = pitch; }

 private:
  math::Vector3 m_position;
  float m_yaw = 0.0f;    // about the y axis
  float m_pitch = 0.0f;  // about the x axis
};

}  // namespace murlengine
