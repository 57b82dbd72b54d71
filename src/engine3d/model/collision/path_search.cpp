// Path search over the floor map: A* across shared edges among visible polygons, and smoothing
// against the walls.
#include <algorithm>

#include "engine3d/model/collision/capsule.h"
#include "engine3d/model/collision/detect_polygon_map.h"
#include "engine3d/model/collision/view_pyramid.h"

namespace murlengine {

namespace {

enum : uint8_t { kInNoList = 0, kInOpen = 1, kInClosed = 2 };

float Distance2(const math::Vector3& a, const math::Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

/* Open and closed membership are marks on the polygons rather than list searches; the open list
   keeps its insertion order, so the choice (the first strictly smallest sum among visible
   entries) and with it the path are those of a search over plain lists. */
bool CDetectPolygonMap::FindPath(const math::Vector3& start, const math::Vector3& goal,
                                 const CCamera& camera, const CProjection& projection) {
  m_path.clear();
  m_smoothedPath.clear();
  CDetectPolygon* first = FindPolygon(start.x, start.z);
  CDetectPolygon* last = FindPolygon(goal.x, goal.z);
  if (!first || !last) return false;
  const CViewPyramid pyramid(camera, projection);
  for (auto& polygon : m_polygons) {
    polygon.UpdateVisibility(pyramid);
    polygon.m_searchList = kInNoList;
  }
  m_open.clear();
  m_open.push_back(first);
  first->m_searchList = kInOpen;
  first->m_cost = 0.0f;
  first->m_parent = nullptr;
  first->m_estimate = Distance2(last->m_centroid, first->m_centroid);
  for (;;) {
    size_t chosenAt = m_open.size();
    float bestSum = 0.0f;
    for (size_t i = 0; i < m_open.size(); ++i) {
      const CDetectPolygon* candidate = m_open[i];
      if (!candidate->m_visible) continue;
      const float sum = candidate->m_estimate + candidate->m_cost;
      if (chosenAt == m_open.size() || sum < bestSum) {
        chosenAt = i;
        bestSum = sum;
      }
    }
    if (chosenAt == m_open.size()) return false;
    CDetectPolygon* chosen = m_open[chosenAt];
    if (chosen == last) {
      m_path.push_back(goal);
      // Each polygon takes a parent only from a polygon already chosen, so the links end at the
      // start; the bound guards that invariant.
      size_t steps = 0;
      for (const CDetectPolygon* p = last; p && steps <= m_polygons.size();
           p = p->m_parent, ++steps)
        m_path.push_back(p->m_centroid);
      m_path.push_back(start);
      std::reverse(m_path.begin(), m_path.end());
      SmoothPath();
      return true;
    }
    for (CDetectPolygon* m : chosen->m_neighbours) {
      if (!m) continue;
      const float cost = Distance2(m->m_centroid, chosen->m_centroid) + chosen->m_cost;
      if (m->m_searchList != kInNoList && !(cost < m->m_cost)) continue;
      m->m_cost = cost;
      m->m_parent = chosen;
      m->m_estimate = Distance2(last->m_centroid, m->m_centroid);
      if (m->m_searchList != kInOpen) {
        m->m_searchList = kInOpen;
        m_open.push_back(m);
      }
    }
    m_open.erase(m_open.begin() + std::ptrdiff_t(chosenAt));
    chosen->m_searchList = kInClosed;
    if (m_open.empty()) return false;
  }
}

void CDetectPolygonMap::SmoothPath() {
  const size_t n = m_path.size();
  if (n == 0) return;
  std::vector<math::Vector3> result;
  result.push_back(m_path[0]);
  size_t i = 1;
  for (; i + 1 < n; ++i)
    if (IsBlocked(result.back(), m_path[i + 1])) result.push_back(m_path[i]);
  for (; i < n; ++i) result.push_back(m_path[i]);
  m_smoothedPath = std::move(result);
}

bool CDetectPolygonMap::IsBlocked(const math::Vector3& a, const math::Vector3& b) {
  CFloorCellRange range;
  if (m_cells.empty() || !RangeOf(std::min(a.x, b.x) - 0.5f, std::max(a.x, b.x) + 0.5f,
                                  std::min(a.z, b.z) - 0.5f, std::max(a.z, b.z) + 0.5f, range))
    return false;
  // The answer is whether any wall edge of the range meets the segment, so the order of the
  // polygons does not matter: only those with a wall are gathered, unsorted.
  BeginCollect();
  for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
    for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
      AddCell(m_wallCells[size_t(column + m_w * row)]);
  const CCapsule segment({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z});
  for (const CDetectPolygon* polygon : m_collected)
    for (int k = 0; k < 3; ++k) {
      if (polygon->m_neighbours[k]) continue;
      const math::Vector3& v0 = polygon->m_vertices[k];
      const math::Vector3& v1 = polygon->m_vertices[(k + 1) % 3];
      if (CCapsule({v0.x, 0.0f, v0.z}, {v1.x, 0.0f, v1.z}).Intersects(segment)) return true;
    }
  return false;
}

}  // namespace murlengine
