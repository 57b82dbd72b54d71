// The scene floor on a generated floor of 20,020 triangles (100 × 101 unit squares on a gentle
// slope, a wall row at z = 50 open only at x ≥ 90): 1,000 floor heights from the grid next to a
// brute-force edge test over every triangle; a path around the wall next to the literal search
// over linear open and closed lists (kept here, equal paths checked); and a map rebuild next to
// one pass bucketing the same triangles into the 128 × 128 cells. Figures in µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine3d/model/collision/detect_polygon_map.h"
#include "engine3d/model/collision/view_pyramid.h"
#include "engine3d/render/camera.h"
#include "support/engine3d/floor_fakes.h"

namespace {

using murlengine::CDetectPolygon;
using murlengine::CDetectPolygonList;
using murlengine::CDetectPolygonMap;
using murlengine::CDetectRegistry;

constexpr int kQueries = 1000;

float Slope(float x, float z) { return 0.01f * x + 0.02f * z; }

std::unique_ptr<CDetectPolygonList> MakeFloor() {
  auto list = std::make_unique<CDetectPolygonList>();
  for (int z = 0; z < 101; ++z)
    for (int x = 0; x < 100; ++x) {
      if (z == 50 && x < 90) continue;
      for (const omrtest::Triangle& t :
           omrtest::FloorSquare(float(x), float(z), float(x + 1), float(z + 1))) {
        math::Vector3 v[3] = {t[0], t[1], t[2]};
        for (math::Vector3& p : v) p.y = Slope(p.x, p.z);
        list->m_polygons.emplace_back().Set(v[0], v[1], v[2]);
      }
    }
  return list;
}

struct Floor {
  CDetectRegistry registry;
  CDetectPolygonMap map;
  std::vector<math::Vector3> queries;
  murlengine::CCamera camera;
  murlengine::CProjection projection;

  Floor() {
    registry[omrtest::FakeFloorDetection::Key(1)] = MakeFloor();
    map.Build(registry);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> along(0.0f, 100.0f);
    for (int i = 0; i < kQueries; ++i) queries.push_back({along(random), 0.0f, along(random)});
    camera.SetPosition({50, 10, -60});  // looking along +z: every polygon in view
    projection.Set(1, 640, 480, 400, 90);
  }
};

Floor& TheFloor() {
  static Floor s_floor;
  return s_floor;
}

/* ===== heights ===== */

void BM_GridHeights(benchmark::State& state) {
  Floor& floor = TheFloor();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const math::Vector3& q : floor.queries) sum += floor.map.GetHeight(q.x, q.z);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GridHeights)->Unit(benchmark::kMicrosecond);

// Every triangle's three edge lines at each point; the greatest height among those it is over.
void BM_BruteForceHeights(benchmark::State& state) {
  Floor& floor = TheFloor();
  const std::vector<CDetectPolygon>& polygons = floor.map.GetPolygons();
  float check = 0.0f;
  for (auto _ : state) {
    float sum = 0.0f;
    for (const math::Vector3& q : floor.queries) {
      float best = -FLT_MAX;
      for (const CDetectPolygon& p : polygons)
        if (p.IsOver(q.x, q.z)) best = std::max(best, p.HeightAt(q.x, q.z));
      sum += best == -FLT_MAX ? 0.0f : best;
    }
    benchmark::DoNotOptimize(sum);
    check = sum;
  }
  float grid = 0.0f;
  for (const math::Vector3& q : floor.queries) grid += floor.map.GetHeight(q.x, q.z);
  if (check != grid) state.SkipWithError("the heights differ");
}
BENCHMARK(BM_BruteForceHeights)->Unit(benchmark::kMicrosecond);

/* ===== paths ===== */

const math::Vector3 kStart{50.5f, 0.0f, 10.5f};
const math::Vector3 kGoal{50.5f, 0.0f, 90.5f};

float Distance2(const math::Vector3& a, const math::Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

/* The search as first written: open and closed are plain lists in insertion order, membership
   found by walking them, a polygon re-costed out of the closed list taken out of it; then the
   same smoothing against the walls. Writes the polygons' search fields as the map's own search
   does (one search at a time). */
bool LinearListPath(CDetectPolygonMap& map, const murlengine::CCamera& camera,
                    const murlengine::CProjection& projection, std::vector<math::Vector3>& path,
                    std::vector<math::Vector3>& smoothed) {
  path.clear();
  smoothed.clear();
  CDetectPolygon* first = map.FindPolygon(kStart.x, kStart.z);
  CDetectPolygon* last = map.FindPolygon(kGoal.x, kGoal.z);
  if (!first || !last) return false;
  const murlengine::CViewPyramid pyramid(camera, projection);
  auto& polygons = const_cast<std::vector<CDetectPolygon>&>(map.GetPolygons());
  for (CDetectPolygon& polygon : polygons) polygon.UpdateVisibility(pyramid);
  std::vector<CDetectPolygon*> open{first}, closed;
  first->m_cost = 0.0f;
  first->m_parent = nullptr;
  first->m_estimate = Distance2(last->m_centroid, first->m_centroid);
  auto find = [](std::vector<CDetectPolygon*>& list, CDetectPolygon* p) {
    return std::find(list.begin(), list.end(), p);
  };
  for (;;) {
    CDetectPolygon* chosen = nullptr;
    for (CDetectPolygon* candidate : open)
      if (candidate->m_visible && (!chosen || candidate->m_estimate + candidate->m_cost <
                                                  chosen->m_estimate + chosen->m_cost))
        chosen = candidate;
    if (!chosen) return false;
    if (chosen == last) {
      path.push_back(kGoal);
      for (const CDetectPolygon* p = last; p; p = p->m_parent) path.push_back(p->m_centroid);
      path.push_back(kStart);
      std::reverse(path.begin(), path.end());
      smoothed.push_back(path[0]);
      size_t i = 1;
      for (; i + 1 < path.size(); ++i)
        if (map.IsBlocked(smoothed.back(), path[i + 1])) smoothed.push_back(path[i]);
      for (; i < path.size(); ++i) smoothed.push_back(path[i]);
      return true;
    }
    for (CDetectPolygon* m : chosen->m_neighbours) {
      if (!m) continue;
      const float cost = Distance2(m->m_centroid, chosen->m_centroid) + chosen->m_cost;
      const auto inOpen = find(open, m);
      const auto inClosed = find(closed, m);
      if (inOpen != open.end() || inClosed != closed.end())
        if (!(cost < m->m_cost)) continue;
      m->m_cost = cost;
      m->m_parent = chosen;
      m->m_estimate = Distance2(last->m_centroid, m->m_centroid);
      if (inClosed != closed.end()) closed.erase(inClosed);
      if (inOpen == open.end()) open.push_back(m);
    }
    open.erase(find(open, chosen));
    closed.push_back(chosen);
    if (open.empty()) return false;
  }
}

void BM_MapFindPath(benchmark::State& state) {
  Floor& floor = TheFloor();
  for (auto _ : state)
    if (!floor.map.FindPath(kStart, kGoal, floor.camera, floor.projection))
      return state.SkipWithError("no path");
  state.counters["points"] = double(floor.map.GetPath().size());
}
BENCHMARK(BM_MapFindPath)->Unit(benchmark::kMicrosecond);

// The smoothing alone (both searches above run it): the share of the path figures that is not
// the search.
void BM_MapSmoothPath(benchmark::State& state) {
  Floor& floor = TheFloor();
  if (!floor.map.FindPath(kStart, kGoal, floor.camera, floor.projection))
    return state.SkipWithError("no path");
  for (auto _ : state) floor.map.SmoothPath();
}
BENCHMARK(BM_MapSmoothPath)->Unit(benchmark::kMicrosecond);

void BM_LinearListFindPath(benchmark::State& state) {
  Floor& floor = TheFloor();
  std::vector<math::Vector3> path, smoothed;
  for (auto _ : state)
    if (!LinearListPath(floor.map, floor.camera, floor.projection, path, smoothed))
      return state.SkipWithError("no path");
  floor.map.FindPath(kStart, kGoal, floor.camera, floor.projection);
  auto same = [](const std::vector<math::Vector3>& a, const std::vector<math::Vector3>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& p, auto& q) {
             return p.x == q.x && p.y == q.y && p.z == q.z;
           });
  };
  if (!same(path, floor.map.GetPath()) || !same(smoothed, floor.map.GetSmoothedPath()))
    return state.SkipWithError("the paths differ");
  state.counters["points"] = double(path.size());
}
BENCHMARK(BM_LinearListFindPath)->Unit(benchmark::kMicrosecond);

/* ===== rebuilds ===== */

void BM_MapRebuild(benchmark::State& state) {
  Floor& floor = TheFloor();
  CDetectPolygonMap map;
  for (auto _ : state) {
    map.Build(floor.registry);
    benchmark::DoNotOptimize(map.GetCells().data());
  }
}
BENCHMARK(BM_MapRebuild)->Unit(benchmark::kMicrosecond);

// The triangles' x/z boxes put into the cells they cover, one pass, no links.
void BM_BucketTriangles(benchmark::State& state) {
  Floor& floor = TheFloor();
  const std::vector<CDetectPolygon>& polygons = floor.registry.begin()->second->m_polygons;
  const float minX = 0.0f, minZ = 0.0f, scaleX = 128.0f / 100.0f, scaleZ = 128.0f / 101.0f;
  for (auto _ : state) {
    std::vector<std::vector<const CDetectPolygon*>> cells(128 * 128);
    for (const CDetectPolygon& p : polygons) {
      float x0 = FLT_MAX, x1 = -FLT_MAX, z0 = FLT_MAX, z1 = -FLT_MAX;
      for (const math::Vector3& v : p.m_vertices) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
      }
      const int cx0 = std::clamp(int((x0 - minX) * scaleX), 0, 127);
      const int cx1 = std::clamp(int((x1 - minX) * scaleX), 0, 127);
      const int cz0 = std::clamp(int((z0 - minZ) * scaleZ), 0, 127);
      const int cz1 = std::clamp(int((z1 - minZ) * scaleZ), 0, 127);
      for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) cells[size_t(cx + 128 * cz)].push_back(&p);
    }
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_BucketTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
