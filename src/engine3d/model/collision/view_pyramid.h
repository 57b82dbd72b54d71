// The six planes of a camera's view volume and the test whether a point lies inside them.
#pragma once

#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/render/camera.h"
#include "platform/matrix.h"

namespace murlengine {

/* Planes (a, b, c, d) held as Vector4 (x, y, z, w): a·x + b·y + c·z + d = 0, the inside where
   the value is 0 or more. A built pyramid holds six, in the order left, right, top, bottom, near,
   far; the horizontal field of view spans the width. */
class CViewPyramid {
 public:
  enum Plane { kLeft, kRight, kTop, kBottom, kNear, kFar, kPlaneCount };

  // No planes: every point is inside.
  CViewPyramid() = default;
  /* The view volume of a camera at position turned by yaw (about y) and then pitch (about x),
     degrees, as its view matrix turns the world (translation by -position, then
     MatrixRotationY (yaw), then MatrixRotationX (pitch)); width, height, near, far and the field
     of view come from the projection. */
  CViewPyramid(const math::Vector3& position, float yaw, float pitch,
               const CProjection& projection);
  // The same from a scene camera.
  CViewPyramid(const CCamera& camera, const CProjection& projection)
      : CViewPyramid(camera.GetPosition(), camera.GetYaw(), camera.GetPitch(), projection) {}
  virtual ~CViewPyramid() = default;
  CViewPyramid(const CViewPyramid&) = default;
  CViewPyramid& operator=(const CViewPyramid&) = default;

  // False at the first plane the point lies below (or whose value is not a number).
  bool IsInside(const math::Vector3& point) const;

  const std::vector<Vector4>& GetPlanes() const { return m_planes; }

 private:
  std::vector<Vector4> m_planes;
};

}  // namespace murlengine
