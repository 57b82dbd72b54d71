// Floor triangles and the floor triangles of one instance.
#include "engine3d/model/collision/detect_polygon.h"

#include <cfloat>
#include <cmath>

#include "engine3d/model/collision/view_pyramid.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"

namespace murlengine {

// Turns mesh faces into floor triangles that can be tested from above in x/z or in space on their
// own plane. The list's build moves each collision face by the instance position, computes its
// plane, drops it unless the normal points up, and lets the triangle derive its edge lines, plane
// and centroid. The winding of the corners decides both the normal and the sign of the edge lines,
// so the corner order must be kept throughout. A face of zero area gets a zero normal and is
// dropped with the others.
void ComputeFloorPlane(const math::Vector3& v0, const math::Vector3& v1, const math::Vector3& v2,
                       float plane[4]) {
  float nx = (v1.y - v0.y) * (v2.z - v1.z) - (v1.z - v0.z) * (v2.y - v1.y);
  float ny = (v1.z - v0.z) * (v2.x - v1.x) - (v1.x - v0.x) * (v2.z - v1.z);
  float nz = (v1.x - v0.x) * (v2.y - v1.y) - (v1.y - v0.y) * (v2.x - v1.x);
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  const float scale = length != 0.0f ? 1.0f / length : 0.0f;
  nx *= scale;
  ny *= scale;
  nz *= scale;
  plane[0] = nx;
  plane[1] = ny;
  plane[2] = nz;
  plane[3] = -(nx * v0.x + ny * v0.y + nz * v0.z);
}

// For corners (0,0,0), (0,0,1), (1,0,0) the normal is (0,1,0) and the lines are -x, x + z - 1 and
// -z. At x = z = 0.25 they give -0.25, -0.5 and -0.25, so the point is inside.
void ComputeFloorLines(const math::Vector3 v[3], float lines[3][3]) {
  for (int k = 0; k < 3; ++k) {
    const math::Vector3& a = v[k];
    const math::Vector3& b = v[(k + 1) % 3];
    lines[k][0] = a.z - b.z;
    lines[k][1] = b.x - a.x;
    lines[k][2] = b.z * a.x - a.z * b.x;
  }
}

// The cross product of the vectors from p to two successive corners points along n while p is on
// the inner side of that edge. Only the sign counts, and 0 passes, so points on an edge are
// inside.
bool FloorTriangleContains(const math::Vector3 v[3], const float n[3], const math::Vector3& p) {
  const math::Vector3 d[3] = {{v[0].x - p.x, v[0].y - p.y, v[0].z - p.z},
                              {v[1].x - p.x, v[1].y - p.y, v[1].z - p.z},
                              {v[2].x - p.x, v[2].y - p.y, v[2].z - p.z}};
  for (int k = 0; k < 3; ++k) {
    const math::Vector3& a = d[k];
    const math::Vector3& b = d[(k + 1) % 3];
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    if (n[0] * cx + n[1] * cy + n[2] * cz < 0.0f) return false;
  }
  return true;
}

void CDetectPolygon::Set(const math::Vector3& v0, const math::Vector3& v1,
                         const math::Vector3& v2) {
  m_vertices[0] = v0;
  m_vertices[1] = v1;
  m_vertices[2] = v2;
  ComputeFloorLines(m_vertices, m_lines);
  ComputeFloorPlane(v0, v1, v2, m_plane);
  m_centroid = {(v0.x + v1.x + v2.x) * 0.33333334f, (v0.y + v1.y + v2.y) * 0.33333334f,
                (v0.z + v1.z + v2.z) * 0.33333334f};
}

bool CDetectPolygon::Contains(const math::Vector3& p) const {
  return FloorTriangleContains(m_vertices, m_plane, p);
}

void CDetectPolygon::UpdateVisibility(const CViewPyramid& pyramid) {
  m_visible = pyramid.IsInside(m_vertices[0]) || pyramid.IsInside(m_vertices[1]) ||
              pyramid.IsInside(m_vertices[2]);
}

bool CDetectPolygon::IsOver(float x, float z) const {
  for (const auto& line : m_lines)
    if (line[0] * x + line[1] * z + line[2] > 0.0f) return false;
  return true;
}

bool CDetectPolygonList::Build(const CPolyData* data, const math::Vector3& position) {
  m_polygons.clear();
  if (!data) return false;
  const auto& vertices = data->GetVertices();
  for (const auto& mesh : data->GetMeshes()) {
    if (!mesh) return false;
    if (!mesh->m_collision) continue;
    for (const auto& face : mesh->m_faces) {
      math::Vector3 v[3];
      for (int k = 0; k < 3; ++k) {
        const int32_t index = face.m_corners[k].m_vertex;
        // The sign is tested before the cast, since a negative index would become a huge size_t.
        // One bad corner discards the whole list.
        if (index < 0 || size_t(index) >= vertices.size()) {
          m_polygons.clear();
          return false;
        }
        const float* p = vertices[size_t(index)].m_position;
        v[k] = {p[0] + position.x, p[1] + position.y, p[2] + position.z};
      }
      float plane[4];
      ComputeFloorPlane(v[0], v[1], v[2], plane);
      // Written as a negated comparison so that a NaN normal is skipped too. What remains has a
      // positive plane[1], which HeightAt divides by.
      if (!(plane[1] > 0.0f)) continue;
      m_polygons.emplace_back().Set(v[0], v[1], v[2]);
    }
  }
  return true;
}

void CDetectPolygonList::GetBounds(float& minX, float& maxX, float& minZ, float& maxZ) const {
  // Starting from inverted extremes lets the map merge an empty list with min and max without
  // changing its own bounds.
  minX = minZ = FLT_MAX;
  maxX = maxZ = -FLT_MAX;
  for (const auto& polygon : m_polygons)
    for (const auto& v : polygon.m_vertices) {
      if (v.x < minX) minX = v.x;
      if (v.x > maxX) maxX = v.x;
      if (v.z < minZ) minZ = v.z;
      if (v.z > maxZ) maxZ = v.z;
    }
}

}  // namespace murlengine
