// The scene's floor map: build, links and the height, move, push, pick and edge queries.
#include "engine3d/model/collision/detect_polygon_map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace murlengine {

namespace {

// Merges the floor triangles of all registered instances into one array and answers height,
// movement, picking and outline queries on it through an x/z grid. The build copies the triangles,
// files pointers to them in the cells, links triangles that share an edge, and then lists those
// with an unlinked edge, which counts as a wall. Area queries start a new collection, gather each
// triangle of the touched cells once, and sort the result before testing it. The cells and links
// point into the triangle array, so it must not be resized after the cells are filled.
float Distance2(const math::Vector3& a, const math::Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Cuts the segment s-e with the triangle's plane and then tests the cut point against the edges.
// The depth is the cut point's z after transformation by m, with the point as a row vector, so it
// ranks hits by that matrix and not by distance from s. On false, hit and depth are left as they
// were.
bool FloorRayHit(const math::Vector3& s, const math::Vector3& e, const math::Vector3 v[3],
                 const float plane[4], const math::Matrix4& m, math::Vector3& hit, float& depth) {
  const float dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
  const float den = plane[0] * dx + plane[1] * dy + plane[2] * dz;
  // A zero denominator means the segment runs parallel to the plane or has no length, or the
  // normal is zero.
  if (den == 0.0f) return false;
  const float t = (-plane[3] - (plane[0] * s.x + plane[1] * s.y + plane[2] * s.z)) / den;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  const math::Vector3 h = {s.x + dx * t, s.y + dy * t, s.z + dz * t};
  if (!FloorTriangleContains(v, plane, h)) return false;
  depth = h.x * m.m[0][2] + h.y * m.m[1][2] + h.z * m.m[2][2] + m.m[3][2];
  const float w = h.x * m.m[0][3] + h.y * m.m[1][3] + h.z * m.m[2][3] + m.m[3][3];
  // The division is skipped where w is 1, as it would change nothing, and where w is 0, as it is
  // impossible.
  if (w != 1.0f && w != 0.0f) depth = (1.0f / w) * depth;
  hit = h;
  return true;
}

/* ===== build ===== */

void CDetectPolygonMap::Clear() {
  // The cells and the collected list point into m_polygons, so they are emptied together with it.
  m_cells.clear();
  m_wallCells.clear();
  m_polygons.clear();
  m_collected.clear();
  m_collectStamps.clear();
  m_open.clear();
  m_minX = m_maxX = m_minZ = m_maxZ = 0.0f;
}

bool CDetectPolygonMap::Build(const CDetectRegistry& registry) {
  Clear();
  // Success with no cells. The queries take an empty m_cells as "no floor" and return early.
  if (registry.empty()) return true;
  size_t count = 0;
  for (const auto& entry : registry) count += entry.second->m_polygons.size();
  m_polygons.reserve(count);
  m_minX = m_minZ = FLT_MAX;
  m_maxX = m_maxZ = -FLT_MAX;
  for (const auto& entry : registry) {
    const CDetectPolygonList& list = *entry.second;
    m_polygons.insert(m_polygons.end(), list.m_polygons.begin(), list.m_polygons.end());
    float minX, maxX, minZ, maxZ;
    list.GetBounds(minX, maxX, minZ, maxZ);
    m_minX = std::min(m_minX, minX);
    m_maxX = std::max(m_maxX, maxX);
    m_minZ = std::min(m_minZ, minZ);
    m_maxZ = std::max(m_maxZ, maxZ);
  }
  m_cells.assign(size_t(m_w) * size_t(m_h), {});
  m_collectStamps.assign(m_polygons.size(), 0);
  m_collectStamp = 0;
  // Pointers are taken only from here on, after the last insertion. Linking searches within cells,
  // so the cells must be filled first, and the wall lists below depend on the finished links.
  AssignCells();
  LinkNeighbours();
  m_wallCells.assign(m_cells.size(), {});
  for (size_t c = 0; c < m_cells.size(); ++c)
    for (CDetectPolygon* polygon : m_cells[c])
      if (!polygon->m_neighbours[0] || !polygon->m_neighbours[1] || !polygon->m_neighbours[2])
        m_wallCells[c].push_back(polygon);
  return true;
}

void CDetectPolygonMap::AssignCells() {
  for (auto& polygon : m_polygons) {
    const auto& v = polygon.m_vertices;
    const float minX = std::min({v[0].x, v[1].x, v[2].x}),
                maxX = std::max({v[0].x, v[1].x, v[2].x});
    const float minZ = std::min({v[0].z, v[1].z, v[2].z}),
                maxZ = std::max({v[0].z, v[1].z, v[2].z});
    CFloorCellRange r;
    if (!RangeOf(minX, maxX, minZ, maxZ, r)) continue;
    // Widened by one cell where the grid allows, so that neighbours in adjacent cells meet.
    if (r.firstColumn > 0) --r.firstColumn;
    if (r.lastColumn < m_w - 1) ++r.lastColumn;
    if (r.firstRow > 0) --r.firstRow;
    if (r.lastRow < m_h - 1) ++r.lastRow;
    // A triangle covering columns 4 to 5 is thus filed in columns 3 to 6, and the same triangle
    // turns up in several cells.
    for (int32_t row = r.firstRow; row <= r.lastRow; ++row)
      for (int32_t column = r.firstColumn; column <= r.lastColumn; ++column)
        m_cells[size_t(column + m_w * row)].push_back(&polygon);
  }
}

void CDetectPolygonMap::LinkNeighbours() {
  for (auto& cell : m_cells)
    for (CDetectPolygon* polygon : cell)
      for (auto*& link : polygon->m_neighbours) link = nullptr;
  // This is a squared distance, so corners match up to about 0.032 units apart: a gap of 0.03
  // gives 0.0009 and links, a gap of 0.04 gives 0.0016 and does not. Height is included, so floors
  // lying above one another stay separate.
  constexpr float kMatch = 0.001f;
  for (auto& cell : m_cells)
    for (size_t i = 0; i < cell.size(); ++i)
      for (size_t j = i + 1; j < cell.size(); ++j) {
        CDetectPolygon* a = cell[i];
        CDetectPolygon* b = cell[j];
        for (int k = 0; k < 3; ++k) {
          // The same pair can meet again in another cell; an edge that already has a neighbour
          // keeps it.
          if (a->m_neighbours[k]) continue;
          const math::Vector3& a0 = a->m_vertices[k];
          const math::Vector3& a1 = a->m_vertices[(k + 1) % 3];
          for (int l = 0; l < 3; ++l) {
            const math::Vector3& b0 = b->m_vertices[l];
            const math::Vector3& b1 = b->m_vertices[(l + 1) % 3];
            // The ends are compared in both directions, so the edge matches whichever way each
            // triangle runs along it.
            if ((Distance2(a0, b0) <= kMatch && Distance2(a1, b1) <= kMatch) ||
                (Distance2(a0, b1) <= kMatch && Distance2(a1, b0) <= kMatch)) {
              a->m_neighbours[k] = b;
              b->m_neighbours[l] = a;
            }
          }
        }
      }
}

/* ===== collecting ===== */

void CDetectPolygonMap::BeginCollect() {
  m_collected.clear();
  // When the counter wraps to 0 the marks are reset and counting resumes at 1. Otherwise an old
  // mark could equal a new stamp and its triangle would be left out.
  if (++m_collectStamp == 0) {
    std::fill(m_collectStamps.begin(), m_collectStamps.end(), 0u);
    m_collectStamp = 1;
  }
}

void CDetectPolygonMap::AddCell(const std::vector<CDetectPolygon*>& cell) {
  for (CDetectPolygon* polygon : cell) {
    // The pointer's offset in m_polygons is the index of its stamp, which is why both arrays have
    // the same length.
    uint32_t& stamp = m_collectStamps[size_t(polygon - m_polygons.data())];
    if (stamp == m_collectStamp) continue;
    stamp = m_collectStamp;
    m_collected.push_back(polygon);
  }
}

// Address order is the order in m_polygons, so results do not depend on which cell was visited
// first. That matters for ties and for PushOut, where each push affects the next.
void CDetectPolygonMap::SortCollected() { std::sort(m_collected.begin(), m_collected.end()); }

void CDetectPolygonMap::CollectPolygons(const CFloorCellRange& range) {
  for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
    for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
      AddCell(m_cells[size_t(column + m_w * row)]);
  SortCollected();
}

/* ===== point queries ===== */

bool CDetectPolygonMap::CellOf(float x, float z, int32_t& cell) const {
  if (m_cells.empty()) return false;
  int32_t column, row;
  if (!FloorPointCell(x, m_minX, m_maxX, m_w, column) ||
      !FloorPointCell(z, m_minZ, m_maxZ, m_h, row))
    return false;
  // Cells are stored row by row: with m_w = 10, column 3 of row 2 is cell 23.
  cell = column + m_w * row;
  return true;
}

// The highest floor at the point wins. The answer is 0 when there is no floor there, which looks
// the same as a floor at height 0.
float CDetectPolygonMap::GetHeight(float x, float z) const {
  int32_t cell;
  if (!CellOf(x, z, cell)) return 0.0f;
  bool found = false;
  float best = 0.0f;
  for (const CDetectPolygon* polygon : m_cells[size_t(cell)]) {
    if (!polygon->IsOver(x, z)) continue;
    const float y = polygon->HeightAt(x, z);
    // The found flag lets floors below 0 count: heights -5 and -2 give -2, where a plain maximum
    // starting from 0 would give 0.
    if (!found || y > best) best = y;
    found = true;
  }
  return best;
}

// Answers the first match, not the highest. Cells were filled in array order, so that is the
// matching triangle with the lowest index.
CDetectPolygon* CDetectPolygonMap::FindPolygon(float x, float z) {
  int32_t cell;
  if (!CellOf(x, z, cell)) return nullptr;
  for (CDetectPolygon* polygon : m_cells[size_t(cell)])
    if (polygon->IsOver(x, z)) return polygon;
  return nullptr;
}

/* ===== walls ===== */

void CDetectPolygonMap::CollideMove(const math::Vector3& s, const math::Vector3& t,
                                    math::Vector3& result, float r) {
  CFloorCellRange range;
  if (m_cells.empty() || !RangeOf(std::min(s.x, t.x) - r, std::max(s.x, t.x) + r,
                                  std::min(s.z, t.z) - r, std::max(s.z, t.z) + r, range))
    return;
  BeginCollect();
  CollectPolygons(range);
  float best = FLT_MAX;
  const float dx = t.x - s.x, dz = t.z - s.z;
  for (const CDetectPolygon* polygon : m_collected)
    for (int k = 0; k < 3; ++k) {
      if (polygon->m_neighbours[k]) continue;
      const math::Vector3& a = polygon->m_vertices[k];
      const math::Vector3& b = polygon->m_vertices[(k + 1) % 3];
      const float ex = b.x - a.x, ez = b.z - a.z;
      const float den = dx * ez - dz * ex;
      // The move is parallel to the edge in x/z, or one of the two has no length there.
      if (den == 0.0f) continue;
      const float q = s.z - a.z, w = s.x - a.x;
      // u is the position along the move and v the position along the edge; both must lie in [0,
      // 1] for a crossing.
      const float u = (q * ex - w * ez) * (1.0f / den);
      const float v = (q * dx - w * dz) * (1.0f / den);
      if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) continue;
      const float hx = s.x + dx * u, hz = s.z + dz * u;
      const float dist2 = (hx - s.x) * (hx - s.x) + (hz - s.z) * (hz - s.z);
      if (!(dist2 < best)) continue;
      best = dist2;
      const float length = std::sqrt(ez * ez + ex * ex);
      // (ez, -ex) points into the triangle. For an edge from x/z (0,0) to (0,4), a move from (1,2)
      // to (-1,2) and r = 0.5, u and v are both 0.5, the crossing is (0,2) and the result is (0.5,
      // 0, 2).
      result = {hx + ez / length * r, 0.0f, hz - ex / length * r};
    }
}

// Moves p to distance r from wall edges and corners that are nearer than that. p is changed in
// place, so each later edge sees the position left by the earlier ones, while the triangles are
// gathered once around the starting point. With nothing in range p keeps its value, y included; a
// push sets y to 0.
void CDetectPolygonMap::PushOut(math::Vector3& p, float r) {
  CFloorCellRange range;
  if (m_cells.empty() || !RangeOf(p.x - r, p.x + r, p.z - r, p.z + r, range)) return;
  BeginCollect();
  CollectPolygons(range);
  const float r2 = r * r;
  auto pushFromCorner = [&](const math::Vector3& c) {
    const float dx = p.x - c.x, dz = p.z - c.z;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 <= r2)) return;
    const float length = std::sqrt(d2);
    // Exactly on the corner there is no direction to push in, and dividing by the length would
    // give NaN.
    if (length == 0.0f)
      p = {c.x, 0.0f, c.z};
    else
      p = {c.x + dx / length * r, 0.0f, c.z + dz / length * r};
  };
  for (const CDetectPolygon* polygon : m_collected)
    for (int k = 0; k < 3; ++k) {
      if (polygon->m_neighbours[k]) continue;
      const math::Vector3& a = polygon->m_vertices[k];
      const math::Vector3& b = polygon->m_vertices[(k + 1) % 3];
      const float ex = b.x - a.x, ez = b.z - a.z;
      const float l = ex * ex + ez * ez;
      if (l != 0.0f) {
        const float t = ((p.z - a.z) * ez + (p.x - a.x) * ex) / l;
        // Only a foot point between the edge's ends counts here; beyond them the corner pushes
        // take over.
        if (t >= 0.0f && t <= 1.0f) {
          const float cx = a.x + ex * t, cz = a.z + ez * t;
          if ((cz - p.z) * (cz - p.z) + (cx - p.x) * (cx - p.x) <= r2) {
            const float length = std::sqrt(l);
            // The push goes to the inner side even if p was outside. With the edge (0,0) to (0,4),
            // p at x/z (0.2, 1) and r = 0.5, t is 0.25, the foot is (0,1) and p becomes (0.5, 0,
            // 1).
            p = {cx + ez / length * r, 0.0f, cz - ex / length * r};
          }
        }
      }
      pushFromCorner(a);
      pushFromCorner(b);
    }
}

/* ===== pick ray and edges ===== */

bool CDetectPolygonMap::IntersectRay(const math::Vector3& s, const math::Vector3& e,
                                     const math::Matrix4& view, math::Vector3& hit) {
  CFloorCellRange range;
  if (m_cells.empty() || !RangeOf(std::min(s.x, e.x), std::max(s.x, e.x), std::min(s.z, e.z),
                                  std::max(s.z, e.z), range))
    return false;
  BeginCollect();
  // The range is the box around the segment; a slanted ray crosses only some of its cells, so the
  // others are passed over before any triangle is tested.
  for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
    for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
      if (FloorSegmentTouchesCell(s, e, column, row, m_minX, m_maxX, m_minZ, m_maxZ, m_w, m_h))
        AddCell(m_cells[size_t(column + m_w * row)]);
  SortCollected();
  float best = FLT_MAX;
  bool found = false;
  for (const CDetectPolygon* polygon : m_collected) {
    math::Vector3 h;
    float depth;
    if (!FloorRayHit(s, e, polygon->m_vertices, polygon->m_plane, view, h, depth)) continue;
    // The smallest depth under the view matrix wins, and on a tie the earlier triangle stays. hit
    // is written only here, so a miss leaves it unchanged.
    if (depth < best) {
      best = depth;
      hit = h;
      found = true;
    }
  }
  return found;
}

// Appends to lines without clearing it. Edges are drawn per triangle, so a shared edge appears
// once from each side, and the colour tells linked edges from walls.
bool CDetectPolygonMap::GetLines(std::vector<CLine>& lines) const {
  for (const auto& polygon : m_polygons)
    for (int k = 0; k < 3; ++k) {
      const uint32_t colour = polygon.m_neighbours[k] ? 0xFF800000u : 0xFF00FFFFu;
      const math::Vector3& a = polygon.m_vertices[k];
      const math::Vector3& b = polygon.m_vertices[(k + 1) % 3];
      lines.emplace_back(CPoint{a.x, a.y, a.z, colour}, CPoint{b.x, b.y, b.z, colour});
    }
  return true;
}

}  // namespace murlengine
