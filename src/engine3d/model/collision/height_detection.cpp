// Ground heights of one model: build over the flagged meshes, heights and pick rays.
#include "engine3d/model/collision/height_detection.h"

#include <algorithm>
#include <cfloat>

#include "engine3d/model/collision/detect_polygon.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"

namespace murlengine {

// Collects the upward-facing triangles of the flagged meshes with their planes and edge lines,
// files pointers to them under the grid cells their x/z boxes cover, and answers queries from
// those cells. Build completes the triangle array before it takes the first pointer, and the array
// must not change while the cells point into it. GetHeight reads a single cell and keeps the
// greatest height, whereas IntersectRay merges the cells whose sides the segment touches and keeps
// the smallest depth.
bool CHeightTriangle::Contains(const math::Vector3& point) const {
  const math::Vector3 v[3] = {m_points[0], m_points[1], m_points[2]};
  return FloorTriangleContains(v, m_plane, point);
}

void CHeightDetection::Clear() {
  m_built = false;
  m_triangles.clear();
  m_cells.clear();
  m_minX = m_maxX = m_minZ = m_maxZ = 0.0f;
}

// The cells are filled only after every mesh has been read, so a build that fails midway leaves
// them empty and both queries return false. Data without a flagged mesh still counts as built,
// with no triangles and no cells.
bool CHeightDetection::Build(const CPolyData* data) {
  Clear();
  if (!data) return false;
  const auto& vertices = data->GetVertices();
  for (const auto& mesh : data->GetMeshes()) {
    if (!mesh) return false;
    if (!mesh->m_heightDetection) continue;
    for (const auto& face : mesh->m_faces) {
      math::Vector3 v[3];
      for (int k = 0; k < 3; ++k) {
        const int32_t index = face.m_corners[k].m_vertex;
        if (index < 0 || size_t(index) >= vertices.size()) return false;
        const float* p = vertices[size_t(index)].m_position;
        v[k] = {p[0], p[1], p[2]};
      }
      CHeightTriangle triangle;
      ComputeFloorPlane(v[0], v[1], v[2], triangle.m_plane);
      // Drops walls and downward faces, and through the negated test a NaN normal too. GetHeight
      // relies on this when it divides by the y component.
      if (!(triangle.m_plane[1] > 0.0f)) continue;
      float lines[3][3];
      ComputeFloorLines(v, lines);
      triangle.m_points.assign(v, v + 3);
      for (const auto& line : lines) triangle.m_lines.push_back({line[0], line[1], line[2]});
      m_triangles.push_back(std::move(triangle));
    }
  }
  if (!m_triangles.empty()) {
    m_minX = m_minZ = FLT_MAX;
    m_maxX = m_maxZ = -FLT_MAX;
    for (const auto& t : m_triangles)
      for (const auto& p : t.m_points) {
        m_minX = std::min(m_minX, p.x);
        m_maxX = std::max(m_maxX, p.x);
        m_minZ = std::min(m_minZ, p.z);
        m_maxZ = std::max(m_maxZ, p.z);
      }
    m_cells.assign(size_t(m_w) * size_t(m_h), {});
    for (const auto& t : m_triangles) {
      const auto& p = t.m_points;
      CFloorCellRange r;
      // With x from 0 to 64 and 128 columns a cell is 0.5 wide, so a triangle from x = 1 to 2.2
      // goes into columns 2 to 4. One that reaches x = 64 computes column 128, which is clamped to
      // 127.
      if (!FloorCellRange(std::min({p[0].x, p[1].x, p[2].x}), std::max({p[0].x, p[1].x, p[2].x}),
                          std::min({p[0].z, p[1].z, p[2].z}), std::max({p[0].z, p[1].z, p[2].z}),
                          m_minX, m_maxX, m_minZ, m_maxZ, m_w, m_h, r))
        continue;
      for (int32_t row = r.firstRow; row <= r.lastRow; ++row)
        for (int32_t column = r.firstColumn; column <= r.lastColumn; ++column)
          m_cells[size_t(column + m_w * row)].push_back(&t);
    }
  }
  m_built = true;
  return true;
}

bool CHeightDetection::GetHeight(float x, float z, float& height) const {
  int32_t column, row;
  if (m_cells.empty() || !FloorPointCell(x, m_minX, m_maxX, m_w, column) ||
      !FloorPointCell(z, m_minZ, m_maxZ, m_h, row))
    return false;
  bool found = false;
  float best = 0.0f;
  for (const CHeightTriangle* t : m_cells[size_t(column + m_w * row)]) {
    bool over = true;
    // A positive value means the point lies beyond that edge; zero still counts as inside, so a
    // point on a shared edge belongs to both triangles.
    for (const auto& line : t->m_lines)
      if (line[0] * x + line[1] * z + line[2] > 0.0f) over = false;
    if (!over) continue;
    // The plane equation solved for y: normal (0.6, 0.8, 0) with d = -4 gives, at x = 2, (-1.2 +
    // 4) / 0.8 = 3.5.
    const float y = (-(t->m_plane[0] * x) - t->m_plane[2] * z - t->m_plane[3]) / t->m_plane[1];
    // The flag lets the first height replace the initial 0 even when it is negative: -7 and then
    // -3 give -3, not 0.
    if (!found || y > best) best = y;
    found = true;
  }
  if (found) height = best;
  return found;
}

bool CHeightDetection::IntersectRay(const math::Vector3& s, const math::Vector3& e,
                                    const math::Matrix4& view, math::Vector3& hit) const {
  CFloorCellRange r;
  if (m_cells.empty() ||
      !FloorCellRange(std::min(s.x, e.x), std::max(s.x, e.x), std::min(s.z, e.z),
                      std::max(s.z, e.z), m_minX, m_maxX, m_minZ, m_maxZ, m_w, m_h, r))
    return false;
  // Built once and then read from several threads, so the collected set is local here.
  std::vector<const CHeightTriangle*> collected;
  for (int32_t row = r.firstRow; row <= r.lastRow; ++row)
    for (int32_t column = r.firstColumn; column <= r.lastColumn; ++column)
      if (FloorSegmentTouchesCell(s, e, column, row, m_minX, m_maxX, m_minZ, m_maxZ, m_w, m_h)) {
        const auto& cell = m_cells[size_t(column + m_w * row)];
        collected.insert(collected.end(), cell.begin(), cell.end());
      }
  // A triangle that spans several cells was gathered once per cell, and unique removes only
  // adjacent duplicates, so the sort must come first. Address order is also array order, which
  // makes the earlier triangle win when depths are equal.
  std::sort(collected.begin(), collected.end());
  collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
  float best = FLT_MAX;
  bool found = false;
  for (const CHeightTriangle* t : collected) {
    const math::Vector3 v[3] = {t->m_points[0], t->m_points[1], t->m_points[2]};
    math::Vector3 h;
    float depth;
    if (!FloorRayHit(s, e, v, t->m_plane, view, h, depth)) continue;
    if (depth < best) {
      best = depth;
      hit = h;
      found = true;
    }
  }
  return found;
}

}  // namespace murlengine
