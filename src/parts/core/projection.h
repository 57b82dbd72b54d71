// CProjection: the perspective camera of one screen size that rotated and scaled parts are drawn
// through, with the helpers that build a part's transform from a screen position and project a
// screen point through one. Screen points here are centre-relative pixels (x right, y down);
// matrices are row-vector 4 x 4 with the translation in the last row.
#pragma once

#include <cstdint>

#include "platform/matrix.h"

namespace partsengine {

class CProjection {
 public:
  // Set up for the size with a 30-degree field of view.
  CProjection(int32_t width, int32_t height);
  virtual ~CProjection() = default;
  CProjection(const CProjection&) = default;
  CProjection& operator=(const CProjection&) = default;

  /* A field of view above 0 is a perspective with depth 0 at distance 10 and 1 at distance 30;
   * 0 or below is orthographic with -fov as the scale. The camera sits 20 units before the
   * screen plane. A width or height below 1 has no camera: both matrices stay the identity and
   * the inverse half sizes 0, so every point collapses onto the position instead of dividing by
   * zero. The unnamed int is kept for callers that pass one; it plays no part. */
  void Setup(int32_t width, int32_t height, int32_t /*unused*/, float fieldOfView);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  // The point on the screen plane (20 units before the camera) under a centre-relative pixel.
  void ScreenToPlane(float x, float y, float& planeX, float& planeY) const;

  math::Matrix4 m_matrix;         // P
  math::Matrix4 m_inverseMatrix;  // P's inverse
  float m_cameraX = 0, m_cameraY = 0, m_cameraZ = 0;
  float m_screenDepth = 0;  // z / w of a point on the screen plane through P
  int32_t m_width = 0, m_height = 0;
  float m_halfWidth = 0, m_halfHeight = 0;
  float m_inverseHalfWidth = 0, m_inverseHalfHeight = 0;
  float m_near = 10.0f, m_far = 30.0f;
  float m_fieldOfView = 30.0f;
  float m_nearHalfWidth = 0, m_nearHalfHeight = 0, m_farHalfWidth = 0, m_farHalfHeight = 0;
};

// The view size the main window reports at start-up; 0 by 0 (no camera) while none is reachable.
CProjection MakeStartupProjection();

// Scale, then the turns about Y, X and Z by the negated angles (degrees; a zero angle is left
// out), then moved to the plane point under the screen pixel (x, y). The identity without a
// projection.
math::Matrix4 MakeScreenTransform(const CProjection* projection, float x, float y, float scaleX,
                                  float scaleY, float rotationX, float rotationY, float rotationZ);

// Scale (x, y, 1), then the turns about Y, X and Z by the negated angles, each left out when its
// angle is exactly 0; no translation.
math::Matrix4 MakeScaleRotation(float scaleX, float scaleY, float rotationX, float rotationY,
                                float rotationZ);

struct ProjectedPoint {
  float x = 0, y = 0, depth = 0, w = 0;
};

// The screen pixel (x, y) taken onto the plane, through the matrix, and back to the screen:
// centre-relative pixels, the projected depth and w. All zeros without a projection.
ProjectedPoint ProjectScreenPoint(const CProjection* projection, float x, float y,
                                  const math::Matrix4& matrix);

}  // namespace partsengine
