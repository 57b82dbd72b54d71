// The floor of a whole scene: copies of every instance's floor triangles on a 128 × 128 grid over
// their x/z extent, linked across shared edges, with the height, move, push, pick, edge-list and
// path queries built on them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/detect_polygon.h"
#include "engine3d/model/collision/floor_grid.h"
#include "engine3d/model/collision/primitives.h"
#include "platform/matrix.h"

namespace murlengine {

class CCamera;
class CInstance;

using CDetectRegistry = std::map<CInstance*, std::unique_ptr<CDetectPolygonList>>;

/* Cells hold pointers into m_polygons, which is filled completely before the first pointer is
   made and never resized afterwards. Queries keep scratch state (the collected set, the search
   marks), so one map serves one query at a time; the detection manager's map lock sees to it. */
class CDetectPolygonMap {
 public:
  CDetectPolygonMap() = default;
  virtual ~CDetectPolygonMap() = default;
  CDetectPolygonMap(const CDetectPolygonMap&) = delete;
  CDetectPolygonMap& operator=(const CDetectPolygonMap&) = delete;

  // Rebuilds polygons, grid and links from the registry's lists in key order.
  bool Build(const CDetectRegistry& registry);
  // Empties cells and polygons and zeroes the extent; the paths stay.
  void Clear();

  // The greatest floor height at (x, z), 0 where no polygon lies.
  float GetHeight(float x, float z) const;
  // The first polygon of the cell over (x, z), or none.
  CDetectPolygon* FindPolygon(float x, float z);
  // Stops a circle moving start → target at the nearest wall crossed; result preset to target.
  void CollideMove(const math::Vector3& start, const math::Vector3& target, math::Vector3& result,
                   float radius);
  // Moves a circle out of the walls near it.
  void PushOut(math::Vector3& point, float radius);
  // The hit nearest in depth; false with the hit untouched when nothing is hit.
  bool IntersectRay(const math::Vector3& start, const math::Vector3& end, const math::Matrix4& view,
                    math::Vector3& hit);
  // Appends every edge: linked ones in 0xFF800000, walls in 0xFF00FFFF.
  bool GetLines(std::vector<CLine>& lines) const;
  // Adds the polygons of the inclusive cell rectangle to the collected set (array order, once).
  void CollectPolygons(const CFloorCellRange& range);

  /* ===== path search (path_search.cpp) ===== */
  // A* over visible polygons across shared edges; the paths hold the result on success only.
  bool FindPath(const math::Vector3& start, const math::Vector3& goal, const CCamera& camera,
                const CProjection& projection);
  // Keeps a raw point only where the line from the last kept point to the next is blocked.
  void SmoothPath();
  // A wall comes within 0.5 of the segment a → b in x/z (touching included).
  bool IsBlocked(const math::Vector3& a, const math::Vector3& b);

  const std::vector<math::Vector3>& GetPath() const { return m_path; }
  const std::vector<math::Vector3>& GetSmoothedPath() const { return m_smoothedPath; }
  const std::vector<CDetectPolygon>& GetPolygons() const { return m_polygons; }
  const std::vector<std::vector<CDetectPolygon*>>& GetCells() const { return m_cells; }

 private:
  bool CellOf(float x, float z, int32_t& cell) const;
  bool RangeOf(float minX, float maxX, float minZ, float maxZ, CFloorCellRange& range) const {
    return FloorCellRange(minX, maxX, minZ, maxZ, m_minX, m_maxX, m_minZ, m_maxZ, m_w, m_h, range);
  }
  // Starts an empty collected set; AddCell adds a cell's polygons not yet in it (unsorted).
  void BeginCollect();
  void AddCell(const std::vector<CDetectPolygon*>& cell);
  void SortCollected();
  void AssignCells();
  void LinkNeighbours();

  std::vector<CDetectPolygon> m_polygons;
  std::vector<std::vector<CDetectPolygon*>> m_cells;
  // Per cell, its polygons with a wall edge (no neighbour), in cell order: the wall test needs
  // only those.
  std::vector<std::vector<CDetectPolygon*>> m_wallCells;
  float m_minX = 0.0f, m_maxX = 0.0f, m_minZ = 0.0f, m_maxZ = 0.0f;
  int32_t m_w = kFloorGridSize;
  int32_t m_h = kFloorGridSize;
  std::vector<math::Vector3> m_path;
  std::vector<math::Vector3> m_smoothedPath;
  // Scratch of the collecting queries, kept to spare an allocation per query.
  std::vector<CDetectPolygon*> m_collected;
  std::vector<uint32_t> m_collectStamps;
  uint32_t m_collectStamp = 0;
  std::vector<CDetectPolygon*> m_open;
};

}  // namespace murlengine
