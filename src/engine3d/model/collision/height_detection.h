// Ground heights of one model in its own space: the upward faces of the meshes flagged for
// height detection on a 128 × 128 grid, with height and pick-ray queries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/model/collision/floor_grid.h"
#include "platform/matrix.h"

namespace murlengine {

class CPolyData;

class CHeightTriangle {
 public:
  // The three-dimensional inside test of a point on the plane.
  bool Contains(const math::Vector3& point) const;

  std::vector<math::Vector3> m_points;        // always three
  std::vector<std::array<float, 3>> m_lines;  // a, b, c of each edge; always three
  float m_plane[4] = {};                      // nx, ny, nz, d
};

/* Built once by the data that owns it while that data loads, then only read. Unlike the scene
   floor, a triangle goes only into the cells its box covers (no margin). */
class CHeightDetection {
 public:
  CHeightDetection() = default;
  virtual ~CHeightDetection() = default;
  CHeightDetection(const CHeightDetection&) = delete;
  CHeightDetection& operator=(const CHeightDetection&) = delete;

  // False without data, on a missing mesh or a corner outside the vertex records.
  bool Build(const CPolyData* data);
  void Clear();
  // True with the greatest height of the triangles over (x, z); the output untouched otherwise.
  bool GetHeight(float x, float z, float& height) const;
  // True with the hit nearest in depth; the hit untouched otherwise.
  // Virtual so the scene's picks can be tested apart from the grid.
  virtual bool IntersectRay(const math::Vector3& start, const math::Vector3& end,
                            const math::Matrix4& view, math::Vector3& hit) const;

  bool IsBuilt() const { return m_built; }
  const std::vector<CHeightTriangle>& GetTriangles() const { return m_triangles; }
  const std::vector<std::vector<const CHeightTriangle*>>& GetCells() const { return m_cells; }

 private:
  bool m_built = false;
  std::vector<CHeightTriangle> m_triangles;
  std::vector<std::vector<const CHeightTriangle*>> m_cells;
  float m_minX = 0.0f, m_maxX = 0.0f, m_minZ = 0.0f, m_maxZ = 0.0f;
  int32_t m_w = kFloorGridSize;
  int32_t m_h = kFloorGridSize;
};

}  // namespace murlengine
