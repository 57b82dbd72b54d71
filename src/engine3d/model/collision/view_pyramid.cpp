// The planes of a camera's view volume.
#include "engine3d/model/collision/view_pyramid.h"

#include <cmath>

namespace murlengine {

namespace {

// The plane with normal n through point.
Vector4 PlaneThrough(const math::Vector3& n, const math::Vector3& point) {
  return {n.x, n.y, n.z, -(n.x * point.x + n.y * point.y + n.z * point.z)};
}

}  // namespace

CViewPyramid::CViewPyramid(const math::Vector3& position, float yaw, float pitch,
                           const CProjection& projection)
    : m_planes(kPlaneCount) {
  /* R undoes the view matrix's rotation, so its rows are the camera's right, up and forward
     axes in the world; a camera-space normal n becomes nx·row0 + ny·row1 + nz·row2. */
  math::Matrix4 r, turn;
  math::MatrixRotationX(r, -pitch);
  math::MatrixRotationY(turn, -yaw);
  math::MatrixMultiplyInPlace(r, turn);
  const auto toWorld = [&r](float nx, float ny, float nz) {
    const auto& m = r.m;
    return math::Vector3{nx * m[0][0] + ny * m[1][0] + nz * m[2][0],
                         nx * m[0][1] + ny * m[1][1] + nz * m[2][1],
                         nx * m[0][2] + ny * m[1][2] + nz * m[2][2]};
  };

  const float theta = projection.GetAngle() * 0.5f * 3.1415927f * 0.0055555557f;
  const float l = 1.0f / std::tan(theta);
  const float m = std::sqrt(l * l + 1.0f);
  const float s = float(projection.GetWidth()) / float(projection.GetHeight()) * l;
  const float v = std::sqrt(s * s + 1.0f);
  m_planes[kLeft] = PlaneThrough(toWorld(l / m, 0.0f, 1.0f / m), position);
  m_planes[kRight] = PlaneThrough(toWorld(-l / m, 0.0f, 1.0f / m), position);
  m_planes[kTop] = PlaneThrough(toWorld(0.0f, -s / v, 1.0f / v), position);
  m_planes[kBottom] = PlaneThrough(toWorld(0.0f, s / v, 1.0f / v), position);

  const math::Vector3 forward = toWorld(0.0f, 0.0f, 1.0f);
  const auto along = [&](float distance) {
    return math::Vector3{position.x + forward.x * distance, position.y + forward.y * distance,
                         position.z + forward.z * distance};
  };
  m_planes[kNear] = PlaneThrough(forward, along(projection.GetNear()));
  m_planes[kFar] = PlaneThrough({-forward.x, -forward.y, -forward.z}, along(projection.GetFar()));
}

bool CViewPyramid::IsInside(const math::Vector3& point) const {
  for (const Vector4& p : m_planes) {
    const float value = p.x * point.x + p.y * point.y + p.z * point.z + p.w;
    if (!(value >= 0.0f)) return false;  // below the plane, or not a number
  }
  return true;
}

}  // namespace murlengine
