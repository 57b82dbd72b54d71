// Paths over the scene floor: A* among visible polygons across shared edges, smoothing against
// walls, and the floor detection that serialises queries on its built map while the worker
// rebuilds it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine3d/core/math3d.h"
#include "engine3d/model/collision/detect_polygon_map.h"
#include "engine3d/render/camera.h"
#include "support/engine3d/floor_fakes.h"

namespace {

using murlengine::CDetectPolygonList;
using murlengine::CDetectPolygonMap;
using murlengine::CDetectRegistry;
using murlengine::CLine;
using murlengine::CProjection;
using omrtest::FakeFloorDetection;
using omrtest::FloorSquare;
using omrtest::Triangle;
using Path = std::vector<math::Vector3>;

void ExpectPath(const Path& path, const Path& expected) {
  ASSERT_EQ(path.size(), expected.size());
  for (size_t i = 0; i < path.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(path[i].x, expected[i].x, 1e-5f);
    EXPECT_NEAR(path[i].y, expected[i].y, 1e-5f);
    EXPECT_NEAR(path[i].z, expected[i].z, 1e-5f);
  }
}

/* A strip of rooms along z seen by a camera at (2, 1, -5) looking along +z with a far plane at
   20: the rooms up to z = 30 have corners in view, the last room (z 30 … 34) has none. An island
   beside the strip shares no edge with it. */
class FloorPathTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<Triangle> floor;
    for (auto square : {FloorSquare(0, 0, 4, 4), FloorSquare(0, 4, 4, 8), FloorSquare(0, 8, 4, 30),
                        FloorSquare(0, 30, 4, 34), FloorSquare(10, 0, 14, 4)})
      floor.insert(floor.end(), square.begin(), square.end());
    auto list = std::make_unique<CDetectPolygonList>();
    for (const Triangle& t : floor) list->m_polygons.emplace_back().Set(t[0], t[1], t[2]);
    CDetectRegistry registry;
    registry[FakeFloorDetection::Key(1)] = std::move(list);
    m_map.Build(registry);
    m_camera.SetPosition({2, 1, -5});
    m_projection.Set(1, 640, 480, 20, 90);
  }
  bool Find(const math::Vector3& start, const math::Vector3& goal) {
    return m_map.FindPath(start, goal, m_camera, m_projection);
  }

  CDetectPolygonMap m_map;
  murlengine::CCamera m_camera;
  CProjection m_projection;
};

TEST_F(FloorPathTest, WithinOnePolygonTheCentroidStaysOnlyWhenAWallIsNear) {
  // Both ends in the first room's triangle (0,0)-(4,4)-(4,0), whose centroid is (8/3, 0, 4/3).
  const math::Vector3 centroid{8.0f / 3, 0, 4.0f / 3};
  ASSERT_TRUE(Find({2.5f, 0, 1.5f}, {3, 0, 1}));
  ExpectPath(m_map.GetPath(), {{2.5f, 0, 1.5f}, centroid, {3, 0, 1}});
  ExpectPath(m_map.GetSmoothedPath(), {{2.5f, 0, 1.5f}, {3, 0, 1}});
  // 0.4 from the wall at x = 4.
  ASSERT_TRUE(Find({3.6f, 0, 1.5f}, {3.6f, 0, 2.5f}));
  ExpectPath(m_map.GetSmoothedPath(), {{3.6f, 0, 1.5f}, centroid, {3.6f, 0, 2.5f}});
}

TEST_F(FloorPathTest, AClearLineSmoothsToItsEndsAcrossRooms) {
  ASSERT_TRUE(Find({2, 0, 1}, {2, 0, 7}));
  const Path raw = m_map.GetPath();
  ASSERT_GE(raw.size(), 4u);
  EXPECT_EQ(raw.front().z, 1.0f);
  EXPECT_EQ(raw.back().z, 7.0f);
  // Each centroid lies in the polygon after the one before (a chain across shared edges).
  for (size_t i = 1; i + 2 < raw.size(); ++i)
    EXPECT_NE(m_map.FindPolygon(raw[i].x, raw[i].z), m_map.FindPolygon(raw[i + 1].x, raw[i + 1].z));
  ExpectPath(m_map.GetSmoothedPath(), {{2, 0, 1}, {2, 0, 7}});
}

TEST_F(FloorPathTest, FailuresLeaveBothPathsEmpty) {
  struct Case {
    const char* name;
    math::Vector3 start, goal;
  } cases[] = {
      {"goal reachable but out of view", {2, 0, 1}, {2, 0, 32}},
      {"start out of view", {2, 0, 32}, {2, 0, 1}},
      {"goal on the island", {2, 0, 1}, {12, 0, 2}},
      {"goal off the floor", {2, 0, 1}, {7, 0, 2}},
      {"start not a number", {std::nanf(""), 0, 1}, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Find({2, 0, 1}, {2, 0, 7}));
    EXPECT_FALSE(Find(c.start, c.goal));
    EXPECT_TRUE(m_map.GetPath().empty());
    EXPECT_TRUE(m_map.GetSmoothedPath().empty());
  }
}

TEST_F(FloorPathTest, SmoothingKeepsAPointExactlyWhereTheLineToTheNextIsBlocked) {
  // Wall at z = 0 from x 0 … 4 of the first room; these points are set by hand.
  m_map.FindPath({2, 0, 1}, {2, 0, 7}, m_camera, m_projection);
  EXPECT_TRUE(m_map.IsBlocked({0.5f, 0, 2}, {3.5f, 0, 2}));   // 0.5 from x = 0: touching counts
  EXPECT_FALSE(m_map.IsBlocked({0.6f, 0, 2}, {3.4f, 0, 2}));  // clear
  EXPECT_FALSE(m_map.IsBlocked({50, 0, 2}, {60, 0, 2}));      // beside the grid
}

/* ===== the scene's floor detection ===== */

class FloorDetectionTest : public testing::Test {
 protected:
  void SetUp() override {
    m_data = omrtest::LoadFloorModel(
        omrtest::FloorModel({omrtest::FloorObject("collision", FloorSquare(0, 0, 4, 4, 1))}));
    ASSERT_TRUE(m_data);
    m_camera.SetPosition({2, 1, -5});
    m_projection.Set(1, 640, 480, 20, 90);
  }
  omrtest::PolyDataPtr m_data;
  FakeFloorDetection m_detection;
  murlengine::CCamera m_camera;
  CProjection m_projection;
};

TEST_F(FloorDetectionTest, WithoutAFloorMovesKeepTheStartAndQueriesAnswerNeutral) {
  math::Vector3 result{9, 9, 9};
  m_detection.Move({1, 2, 3}, {4, 5, 6}, result, 0.5f);
  EXPECT_EQ(result.x, 1.0f);
  EXPECT_EQ(result.y, 2.0f);
  EXPECT_EQ(result.z, 3.0f);
  EXPECT_EQ(m_detection.GetHeight(1, 1), 0.0f);
  EXPECT_FALSE(m_detection.FindPath({1, 0, 1}, {2, 0, 2}, m_camera, m_projection));
  EXPECT_TRUE(m_detection.GetPath().empty());
  std::vector<CLine> lines;
  EXPECT_TRUE(m_detection.GetLines(lines));
  EXPECT_TRUE(lines.empty());
  math::Vector3 hit{};
  EXPECT_FALSE(m_detection.IntersectRay({1, 5, 1}, {3, -5, 3}, math::Matrix4{}, hit));
  // An instance without polygon data changes nothing and is no failure.
  EXPECT_TRUE(m_detection.UpdateInstance(FakeFloorDetection::Key(1)));
  EXPECT_FALSE(m_detection.HasEntry(FakeFloorDetection::Key(1)));
}

TEST_F(FloorDetectionTest, TheFloorFollowsItsInstanceAndOutlivesRemovalUntilTheRebuild) {
  const auto key = FakeFloorDetection::Key(1);
  m_detection.Set(key, m_data.get(), {10, 0, 0});
  ASSERT_TRUE(m_detection.UpdateInstance(key));
  EXPECT_EQ(m_detection.GetHeight(11, 1), 1.0f);
  // A move is stopped at the wall, pushed out and put on the floor.
  math::Vector3 result;
  m_detection.Move({11, 0, 1}, {20, 0, 1}, result, 0.25f);
  EXPECT_NEAR(result.x, 13.75f, 1e-5f);
  EXPECT_EQ(result.y, 1.0f);
  // Moving the instance moves its floor at once.
  m_detection.Set(key, m_data.get(), {0, 0, 20});
  ASSERT_TRUE(m_detection.UpdateInstance(key));
  EXPECT_EQ(m_detection.GetHeight(11, 1), 0.0f);
  EXPECT_EQ(m_detection.GetHeight(1, 21), 1.0f);
  // Removal leaves the floor until the queued rebuild.
  m_detection.RemoveInstance(key);
  EXPECT_FALSE(m_detection.HasEntry(key));
  EXPECT_EQ(m_detection.GetHeight(1, 21), 1.0f);
  m_detection.Rebuild();
  EXPECT_EQ(m_detection.GetHeight(1, 21), 0.0f);
}

TEST_F(FloorDetectionTest, ARebuildEmptiesThePathsAndClearDropsTheFloor) {
  const auto key = FakeFloorDetection::Key(1);
  m_detection.Set(key, m_data.get(), {});
  ASSERT_TRUE(m_detection.UpdateInstance(key));
  ASSERT_TRUE(m_detection.FindPath({2.5f, 0, 1.5f}, {3, 0, 1}, m_camera, m_projection));
  EXPECT_EQ(m_detection.GetPath().size(), 3u);
  EXPECT_EQ(m_detection.GetSmoothedPath().size(), 2u);
  m_detection.Rebuild();
  EXPECT_TRUE(m_detection.GetPath().empty());
  EXPECT_TRUE(m_detection.GetSmoothedPath().empty());
  EXPECT_EQ(m_detection.GetHeight(1, 1), 1.0f);
  m_detection.Clear();
  EXPECT_EQ(m_detection.GetHeight(1, 1), 0.0f);
  EXPECT_FALSE(m_detection.HasEntry(key));
}

TEST_F(FloorDetectionTest, WorkerRebuildsRaceMainThreadQueriesCleanly) {
  const auto a = FakeFloorDetection::Key(1), b = FakeFloorDetection::Key(2);
  m_detection.Set(b, m_data.get(), {4, 0, 0});
  ASSERT_TRUE(m_detection.UpdateInstance(b));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int round = 0; round < 200; ++round) {
      m_detection.Set(a, m_data.get(), {0, 0, float(round % 2)});
      EXPECT_TRUE(m_detection.UpdateInstance(a));
      if (round % 3 == 0) {
        m_detection.RemoveInstance(a);
        m_detection.Rebuild();
      }
    }
    done = true;
  });
  int queries = 0;
  while (!done) {
    // The second instance's floor never goes away, whatever the worker does to the first.
    EXPECT_EQ(m_detection.GetHeight(6, 2), 1.0f);
    math::Vector3 result;
    m_detection.Move({5, 0, 1}, {7, 0, 3}, result, 0.25f);
    EXPECT_EQ(result.y, 1.0f);
    m_detection.FindPath({5, 0, 1}, {7, 0, 3}, m_camera, m_projection);
    m_detection.GetSmoothedPath();
    std::vector<CLine> lines;
    m_detection.GetLines(lines);
    ++queries;
  }
  worker.join();
  EXPECT_GT(queries, 0);
}

}  // namespace
