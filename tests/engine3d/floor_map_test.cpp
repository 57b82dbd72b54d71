// The scene floor: floor triangles from "collision" objects, shared-edge links and the edge list,
// heights, moves stopped at walls, pushes out of walls, pick rays, and inputs that are not
// numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/model/collision/detect_polygon_map.h"
#include "support/engine3d/floor_fakes.h"

namespace {

using murlengine::CDetectPolygon;
using murlengine::CDetectPolygonList;
using murlengine::CDetectPolygonMap;
using murlengine::CDetectRegistry;
using murlengine::CLine;
using omrtest::FakeFloorDetection;
using omrtest::FloorSquare;
using omrtest::Triangle;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::unique_ptr<CDetectPolygonList> List(const std::vector<Triangle>& triangles) {
  auto list = std::make_unique<CDetectPolygonList>();
  for (const Triangle& t : triangles) list->m_polygons.emplace_back().Set(t[0], t[1], t[2]);
  return list;
}

// A map over one list per group of triangles (as if from separate instances).
std::unique_ptr<CDetectPolygonMap> Map(const std::vector<std::vector<Triangle>>& groups) {
  CDetectRegistry registry;
  uintptr_t n = 1;
  for (const auto& group : groups) registry[FakeFloorDetection::Key(n++)] = List(group);
  auto map = std::make_unique<CDetectPolygonMap>();
  EXPECT_TRUE(map->Build(registry));
  return map;
}

std::vector<Triangle> Join(std::vector<Triangle> a, const std::vector<Triangle>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

#define EXPECT_NEAR3(p, ex, ey, ez)  \
  do {                               \
    EXPECT_NEAR((p).x, (ex), 1e-4f); \
    EXPECT_NEAR((p).y, (ey), 1e-4f); \
    EXPECT_NEAR((p).z, (ez), 1e-4f); \
  } while (0)

/* ===== floor triangles from the model ===== */

TEST(FloorListTest, OnlyUpwardFacesOfCollisionObjectsBecomePolygonsMovedByThePosition) {
  const Triangle up{{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}};
  const Triangle down{{{0, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
  const Triangle wall{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}};
  auto data = omrtest::LoadFloorModel(omrtest::FloorModel(
      {omrtest::FloorObject("collision", {down, up, wall}), omrtest::FloorObject("walls", {up}),
       omrtest::FloorObject("ground", {up})}));
  ASSERT_TRUE(data);
  CDetectPolygonList list;
  ASSERT_TRUE(list.Build(data.get(), {10, 2, 20}));
  ASSERT_EQ(list.m_polygons.size(), 1u);
  EXPECT_NEAR3(list.m_polygons[0].m_vertices[2], 11, 2, 21);
  EXPECT_NEAR(list.m_polygons[0].m_plane[1], 1.0f, 1e-6f);

  // A collision object of walls and ceilings alone gives nothing, and reports an empty extent.
  auto walls = omrtest::LoadFloorModel(
      omrtest::FloorModel({omrtest::FloorObject("collision", {down, wall})}));
  ASSERT_TRUE(walls);
  ASSERT_TRUE(list.Build(walls.get(), {}));
  EXPECT_TRUE(list.m_polygons.empty());
  float minX, maxX, minZ, maxZ;
  list.GetBounds(minX, maxX, minZ, maxZ);
  EXPECT_EQ(minX, FLT_MAX);
  EXPECT_EQ(maxZ, -FLT_MAX);
  EXPECT_FALSE(list.Build(nullptr, {}));
}

/* ===== links and the edge list ===== */

TEST(FloorMapTest, AQuadsTrianglesLinkBothWaysAndTheEdgeListColoursLinksAndWalls) {
  auto map = Map({FloorSquare(0, 0, 1, 1)});
  const auto& p = map->GetPolygons();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].m_neighbours[2], &p[1]);
  EXPECT_EQ(p[1].m_neighbours[0], &p[0]);
  std::vector<CLine> lines(1);  // kept: the list is appended to
  EXPECT_TRUE(map->GetLines(lines));
  ASSERT_EQ(lines.size(), 7u);
  int linked = 0, walls = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].m_points[0].color, lines[i].m_points[1].color);
    linked += lines[i].m_points[0].color == 0xFF800000u;
    walls += lines[i].m_points[0].color == 0xFF00FFFFu;
  }
  EXPECT_EQ(linked, 2);
  EXPECT_EQ(walls, 4);
  EXPECT_EQ(lines[3].m_points[0].color, 0xFF800000u);  // edge 2 of the first: the diagonal
}

TEST(FloorMapTest, EdgesLinkWithinTheToleranceInEitherDirectionAndAcrossInstances) {
  const Triangle a{{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}};
  struct Case {
    const char* name;
    Triangle b;
    bool separate;  // in a second list, as another instance's floor
    bool linked;
  } cases[] = {
      // Listed the other way round, shifted by 0.03 (squared 0.0009).
      {"opposite, close", Triangle{{{0.03f, 0, 1}, {0.03f, 0, 0}, {-1, 0, 0.5f}}}, false, true},
      // Shifted by 0.04 (squared 0.0016): too far.
      {"opposite, far", Triangle{{{0.04f, 0, 1}, {0.04f, 0, 0}, {-1, 0, 0.5f}}}, false, false},
      // Listed the same way (the other triangle overlaps this one).
      {"same direction", Triangle{{{0, 0, 0}, {0, 0, 1}, {0.5f, 0, 2}}}, false, true},
      {"other instance", Triangle{{{0, 0, 1}, {0, 0, 0}, {-1, 0, 0.5f}}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto map = c.separate ? Map({{a}, {c.b}}) : Map({{a, c.b}});
    const auto& p = map->GetPolygons();
    ASSERT_EQ(p.size(), 2u);
    ASSERT_GT(p[1].m_plane[1], 0.0f);
    EXPECT_EQ(p[0].m_neighbours[0] == &p[1], c.linked);
    EXPECT_EQ(p[1].m_neighbours[0] == &p[0], c.linked);
  }
}

/* ===== heights and lookups ===== */

TEST(FloorMapTest, HeightsTakeTheHigherFloorAndAnswerZeroOutside) {
  // A ground square and a sloped bridge over part of it.
  auto map = Map({FloorSquare(0, 0, 8, 8), {Triangle{{{2, 1, 2}, {2, 3, 6}, {6, 3, 6}}}}});
  struct Case {
    float x, z, height;
    bool found;
  } cases[] = {
      {1, 5, 0, true},       // ground only
      {3, 5, 2.5f, true},    // under the bridge: the higher
      {8, 4, 0, false},      // the greatest x is outside the grid
      {4, 8, 0, false},      // the greatest z too
      {-0.5f, 4, 0, false},  // before the extent
      {kNaN, 4, 0, false},   // not numbers, infinities and huge values are outside
      {4, kNaN, 0, false},  {kInf, 4, 0, false},   {-kInf, 4, 0, false},
      {1e30f, 4, 0, false}, {-1e30f, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    EXPECT_NEAR(map->GetHeight(c.x, c.z), c.height, 1e-5f);
    EXPECT_EQ(map->FindPolygon(c.x, c.z) != nullptr, c.found);
  }
}

TEST(FloorMapTest, AMapWithoutAUsableExtentFindsNothing) {
  // The extent overflows to infinity: every cell conversion must answer "outside".
  auto wide = Map({{Triangle{{{-3e38f, 0, -3e38f}, {-3e38f, 0, 3e38f}, {3e38f, 0, 3e38f}}}}});
  EXPECT_EQ(wide->GetHeight(0, 0), 0.0f);
  EXPECT_EQ(wide->FindPolygon(0, 0), nullptr);
  math::Vector3 p{0, 0, 0};
  wide->PushOut(p, 1);
  EXPECT_EQ(p.x, 0.0f);
  auto empty = Map({});
  EXPECT_EQ(empty->GetHeight(0, 0), 0.0f);
  std::vector<CLine> lines;
  EXPECT_TRUE(empty->GetLines(lines));
  EXPECT_TRUE(lines.empty());
}

/* ===== moving and pushing ===== */

TEST(FloorMapTest, MovesStopAtTheNearerWallOneRadiusInside) {
  // Two rooms with a gap between x = 4 and x = 5.
  auto map = Map({Join(FloorSquare(0, 0, 4, 4), FloorSquare(5, 0, 9, 4))});
  struct Case {
    math::Vector3 start, target, result;
  } cases[] = {
      {{1, 0, 1}, {3, 0, 2}, {3, 0, 2}},        // no wall crossed: the target
      {{1, 0, 1}, {8, 0, 1}, {3.75f, 0, 1}},    // two walls: the nearer, pointing into its room
      {{8, 0, 1}, {1, 0, 1}, {5.25f, 0, 1}},    // and from the other side
      {{2, 0, 2}, {2, 0, -3}, {2, 0, 0.25f}},   // out through the front
      {{1, 0, 1}, {kNaN, 0, 1}, {kNaN, 0, 1}},  // not a number: untouched
  };
  for (const Case& c : cases) {
    math::Vector3 result = c.target;
    map->CollideMove(c.start, c.target, result, 0.25f);
    if (std::isnan(c.result.x)) {
      EXPECT_TRUE(std::isnan(result.x));
      continue;
    }
    EXPECT_NEAR3(result, c.result.x, c.result.y, c.result.z);
  }
}

TEST(FloorMapTest, PushOutMovesAlongTheInwardNormalAndRadiallyAtCorners) {
  auto map = Map({FloorSquare(0, 0, 4, 4)});
  struct Case {
    math::Vector3 point, result;
  } cases[] = {
      {{3.8f, 0, 2}, {3.5f, 0, 2}},  // near the right wall: back inside
      {{2, 0, 0.1f}, {2, 0, 0.5f}},  // near the front wall
      {{2, 0, 2}, {2, 0, 2}},        // clear of every wall
      // Beyond the end of both walls at the corner (4, 4): straight away from the corner.
      {{4.1f, 0, 4.1f}, {4 + 0.5f * 0.70710678f, 0, 4 + 0.5f * 0.70710678f}},
  };
  for (const Case& c : cases) {
    math::Vector3 p = c.point;
    map->PushOut(p, 0.5f);
    EXPECT_NEAR3(p, c.result.x, c.result.y, c.result.z);
  }
  math::Vector3 nan{kNaN, 0, 1};
  map->PushOut(nan, 0.5f);
  EXPECT_TRUE(std::isnan(nan.x));
}

/* ===== pick rays ===== */

TEST(FloorMapTest, PickRaysTakeTheNearestHitAndLeaveTheHitUntouchedOnAMiss) {
  auto map = Map({FloorSquare(0, 0, 8, 8), FloorSquare(2, 2, 6, 6, 1)});
  // Depth is -y, as seen by a camera above.
  math::Matrix4 view;
  view.m[1][2] = -1;
  view.m[3][3] = 1;
  const math::Vector3 untouched{-7, -7, -7};
  struct Case {
    const char* name;
    math::Vector3 start, end;
    bool hit;
    math::Vector3 at;
  } cases[] = {
      {"through both floors", {1, 5, 1}, {7, -5, 7}, true, {3.4f, 1, 3.4f}},
      {"ground only", {0.5f, 5, 0.5f}, {1.5f, -5, 7.5f}, true, {1, 0, 4}},
      {"stops above the floors", {1, 5, 1}, {7, 2, 7}, false, untouched},
      {"beside the map", {10, 5, 1}, {12, -5, 7}, false, untouched},
      // Wholly inside one cell (1/16 wide): no side is crossed, so nothing is found.
      {"inside one cell", {0.51f, 5, 0.51f}, {0.52f, -5, 0.52f}, false, untouched},
      {"not a number", {kNaN, 5, 1}, {7, -5, 7}, false, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    math::Vector3 hit = untouched;
    EXPECT_EQ(map->IntersectRay(c.start, c.end, view, hit), c.hit);
    EXPECT_NEAR3(hit, c.at.x, c.at.y, c.at.z);
  }
}

}  // namespace
