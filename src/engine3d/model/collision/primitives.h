// The small geometric value types of collision, shadows and debug drawing: the clip box, the
// collision shape marker, lines and bounding spheres.
#pragma once

#include <cfloat>
#include <vector>

#include "engine3d/core/math3d.h"
#include "platform/matrix.h"

namespace murlengine {

/* An axis-aligned box that starts empty (every minimum FLT_MAX, every maximum -FLT_MAX) and that
   its owners widen point by point with strict comparisons. The fields stand in this order. */
class CClipBox {
 public:
  CClipBox() = default;
  virtual ~CClipBox() = default;
  CClipBox(const CClipBox&) = default;
  CClipBox& operator=(const CClipBox&) = default;

  float m_minX = FLT_MAX, m_maxX = -FLT_MAX;
  float m_minY = FLT_MAX, m_maxY = -FLT_MAX;
  float m_minZ = FLT_MAX, m_maxZ = -FLT_MAX;
};

// The empty marker every bone collision shape holds as its first member.
class CCollisionShape {
 public:
  CCollisionShape() = default;
  virtual ~CCollisionShape() = default;
  CCollisionShape(const CCollisionShape&) = default;
  CCollisionShape& operator=(const CCollisionShape&) = default;
};

// A coloured line: its start and end point.
class CLine {
 public:
  CLine() = default;
  CLine(const CPoint& start, const CPoint& end) : m_points{start, end} {}
  virtual ~CLine() = default;
  CLine(const CLine&) = default;
  CLine& operator=(const CLine&) = default;

  CPoint m_points[2];
};

class CSphereVolume {
 public:
  CSphereVolume() = default;
  CSphereVolume(const math::Vector3& center, float radius) : m_center(center), m_radius(radius) {}
  virtual ~CSphereVolume() = default;
  CSphereVolume(const CSphereVolume&) = default;
  CSphereVolume& operator=(const CSphereVolume&) = default;

  math::Vector3 m_center;
  float m_radius = 0.0f;
};

class CSphereVolumeList {
 public:
  CSphereVolumeList() = default;
  virtual ~CSphereVolumeList() = default;
  CSphereVolumeList(const CSphereVolumeList&) = default;
  CSphereVolumeList& operator=(const CSphereVolumeList&) = default;

  /* One sphere around every sphere of the list: centred in the middle of the box of the centres,
     with the greatest |centre - cᵢ| + rᵢ as radius. It encloses them all but is not the smallest
     such sphere. An empty list gives a zero sphere at the origin. */
  CSphereVolume GetBoundingSphere() const;

  std::vector<CSphereVolume> m_spheres;  // in insertion order
};

}  // namespace murlengine
