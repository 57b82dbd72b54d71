// Floor triangles in the x/z plane: one triangle with its edge lines, plane and search fields,
// and the floor triangles of one instance.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/matrix.h"

namespace murlengine {

class CPolyData;
class CViewPyramid;

/* Edge k runs from V_k to V_(k+1 mod 3); its line (a, b, c) gives a·x + b·z + c ≤ 0 on the
   inside, so a point is over the triangle when all three values are ≤ 0 (edges count). Only
   faces whose normal points up become polygons, which keeps that sign rule true. An edge
   without a neighbour is a wall. */
class CDetectPolygon {
 public:
  CDetectPolygon() = default;
  virtual ~CDetectPolygon() = default;
  CDetectPolygon(const CDetectPolygon&) = default;
  CDetectPolygon& operator=(const CDetectPolygon&) = default;

  // Stores the corners and derives lines, plane and centroid; links and search fields stay.
  void Set(const math::Vector3& v0, const math::Vector3& v1, const math::Vector3& v2);
  // Inside test against the plane normal for a point on the plane.
  bool Contains(const math::Vector3& p) const;
  // Visible when any corner lies inside the pyramid.
  void UpdateVisibility(const CViewPyramid& pyramid);
  // All three edge values at (x, z) are ≤ 0.
  bool IsOver(float x, float z) const;
  // The plane's height at (x, z).
  float HeightAt(float x, float z) const {
    return (-(m_plane[0] * x) - m_plane[2] * z - m_plane[3]) / m_plane[1];
  }

  math::Vector3 m_vertices[3];
  CDetectPolygon* m_neighbours[3] = {nullptr, nullptr, nullptr};
  float m_lines[3][3] = {};
  float m_plane[4] = {};  // nx, ny, nz, d
  math::Vector3 m_centroid;
  // Path search fields.
  CDetectPolygon* m_parent = nullptr;
  float m_cost = 0.0f;
  float m_estimate = 0.0f;
  bool m_visible = false;
  uint8_t m_searchList = 0;  // which search list holds it: 0 none, 1 open, 2 closed
};

// The unit normal (V1 − V0) × (V2 − V1), zero when that has length 0, and d = −(n · V0).
void ComputeFloorPlane(const math::Vector3& v0, const math::Vector3& v1, const math::Vector3& v2,
                       float plane[4]);
// The three x/z edge lines of a triangle.
void ComputeFloorLines(const math::Vector3 v[3], float lines[3][3]);
// The three-dimensional inside test of a point on the plane with normal n.
bool FloorTriangleContains(const math::Vector3 v[3], const float normal[3], const math::Vector3& p);

class CDetectPolygonList {
 public:
  CDetectPolygonList() = default;
  virtual ~CDetectPolygonList() = default;
  CDetectPolygonList(const CDetectPolygonList&) = default;
  CDetectPolygonList& operator=(const CDetectPolygonList&) = default;

  /* The upward faces of the data's collision meshes, moved by the position. False on a missing
     mesh or a corner outside the vertex records (no polygons are kept then). */
  bool Build(const CPolyData* data, const math::Vector3& position);
  // The x/z extent; an empty list reports FLT_MAX as minima and -FLT_MAX as maxima.
  void GetBounds(float& minX, float& maxX, float& minZ, float& maxZ) const;

  std::vector<CDetectPolygon> m_polygons;
};

}  // namespace murlengine
