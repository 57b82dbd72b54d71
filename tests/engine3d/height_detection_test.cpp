// Ground heights of a model: the upward faces of the meshes flagged in the property text, their
// cells, heights and pick rays.
#include "engine3d/model/collision/height_detection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/engine3d/floor_fakes.h"

namespace {

using murlengine::CHeightDetection;
using murlengine::CHeightTriangle;
using omrtest::FloorSquare;
using omrtest::Triangle;

// A model of the named objects; the property text flags "ground" for height detection.
omrtest::PolyDataPtr Model(const std::vector<Triangle>& ground,
                           const std::vector<Triangle>& other = {FloorSquare(20, 20, 30, 30)[0]}) {
  // Only "ground" is named in the property text. The default second object lies at 20 to 30, away
  // from the ground, so a height found there would mean that an unflagged mesh was used.
  return omrtest::LoadFloorModel(omrtest::FloorModel({omrtest::FloorObject("ground", ground),
                                                      omrtest::FloorObject("other", other)}),
                                 "Mesh = \"ground\"\nHeightDetection = true\n");
}

// Cells hold pointers into the triangle list, so a match is by address. onlyCell receives the last
// match: it means something only when the count is 1, and stays as it was when there is none.
size_t CellsHolding(const CHeightDetection& h, size_t triangle, size_t* onlyCell = nullptr) {
  size_t count = 0;
  for (size_t c = 0; c < h.GetCells().size(); ++c)
    for (const CHeightTriangle* t : h.GetCells()[c])
      if (t == &h.GetTriangles()[triangle]) {
        ++count;
        if (onlyCell) *onlyCell = c;
      }
  return count;
}

TEST(HeightDetectionTest, FlaggedUpwardFacesAnswerTheHigherGroundAndNothingOutside) {
  std::vector<Triangle> ground = FloorSquare(0, 0, 8, 8);
  // Its height is 1 + (z - 2) / 2, so at (3, 5) it gives 2.5 and wins over the square at 0. The
  // point (1, 5) is beside it and gets 0.
  ground.push_back(Triangle{{{2, 1, 2}, {2, 3, 6}, {6, 3, 6}}});  // a slope over the square
  ground.push_back(Triangle{{{0, 5, 0}, {1, 5, 0}, {0, 5, 1}}});  // a ceiling: dropped
  auto data = Model(ground);
  ASSERT_TRUE(data);
  const CHeightDetection& h = *data->GetHeightDetection();
  ASSERT_TRUE(h.IsBuilt());
  EXPECT_EQ(h.GetTriangles().size(), 3u);  // the other object is not flagged
  struct Case {
    float x, z;
    bool found;
    float height;
  } cases[] = {
      {1, 5, true, 0},          {3, 5, true, 2.5f},  {8, 4, false, -9},
      {4, 8, false, -9},        {25, 25, false, -9}, {std::nanf(""), 4, false, -9},
      {INFINITY, 4, false, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    // -9 shows whether a failed query writes to its output: outside the ground, on the far edge at
    // 8, or for NaN and infinity it must stay.
    float height = -9;
    EXPECT_EQ(h.GetHeight(c.x, c.z, height), c.found);
    EXPECT_NEAR(height, c.height, 1e-5f);
  }
}

TEST(HeightDetectionTest, WallsOnlyBuildWithoutHeightsAndUnflaggedModelsBuildNothing) {
  // A vertical face has no upward side. The model is flagged, so detection still counts as built,
  // but it has no heights to give; without property text it is not built at all.
  auto walls = Model({Triangle{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}}});
  ASSERT_TRUE(walls);
  float height = -9;
  EXPECT_TRUE(walls->GetHeightDetection()->IsBuilt());
  EXPECT_FALSE(walls->GetHeightDetection()->GetHeight(0.5f, 0, height));
  EXPECT_EQ(height, -9.0f);
  auto plain = omrtest::LoadFloorModel(
      omrtest::FloorModel({omrtest::FloorObject("ground", FloorSquare(0, 0, 1, 1))}));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->GetHeightDetection()->IsBuilt());
  CHeightDetection h;
  EXPECT_FALSE(h.Build(nullptr));
}

TEST(HeightDetectionTest, TrianglesGoIntoTheCellsOfTheirBoxWithoutMargin) {
  // Extent 0 … 8: 16 cells a unit.
  std::vector<Triangle> ground = FloorSquare(0, 0, 8, 8);
  ground.push_back(Triangle{{{2, 0, 2}, {2, 0, 3}, {3, 0, 2}}});  // box corner (3, 3) off it
  ground.push_back(Triangle{{{5.01f, 0, 5.01f}, {5.01f, 0, 5.04f}, {5.04f, 0, 5.01f}}});
  auto data = Model(ground);
  ASSERT_TRUE(data);
  const CHeightDetection& h = *data->GetHeightDetection();
  // 3 x 16 = 48 in both directions, in rows of 128 cells. The triangle's long side runs from (2,
  // 3) to (3, 2), so this cell is in its box but not under it.
  const auto& corner = h.GetCells()[48 + 128 * 48];
  EXPECT_NE(std::find(corner.begin(), corner.end(), &h.GetTriangles()[2]), corner.end());
  // The box from 2 to 3 covers cells 32 to 48, both included: 17 each way.
  EXPECT_EQ(CellsHolding(h, 2), 17u * 17u);
  size_t only = 0;
  // 5.01 x 16 = 80.16 and 5.04 x 16 = 80.64 both fall in cell 80. Any margin around the box would
  // add neighbouring cells.
  EXPECT_EQ(CellsHolding(h, 3, &only), 1u);
  EXPECT_EQ(only, 80u + 128u * 80u);
}

TEST(HeightDetectionTest, PickRaysFindTheNearestGroundAndNothingInsideOneCell) {
  std::vector<Triangle> ground = FloorSquare(0, 0, 8, 8);
  // A platform at height 1 over the middle of the square, so one ray can meet two grounds.
  for (const Triangle& t : FloorSquare(2, 2, 6, 6, 1)) ground.push_back(t);
  auto data = Model(ground);
  ASSERT_TRUE(data);
  const CHeightDetection& h = *data->GetHeightDetection();
  math::Matrix4 view;  // depth is -y
  view.m[1][2] = -1;
  view.m[3][3] = 1;
  math::Vector3 hit{-7, -7, -7};
  ASSERT_TRUE(h.IntersectRay({1, 5, 1}, {7, -5, 7}, view, hit));
  EXPECT_NEAR(hit.y, 1.0f, 1e-5f);
  // The ray drops 10 while x grows by 6. It reaches height 1 after 0.4 of its length, at x = 1 +
  // 0.4 x 6 = 3.4; the square below would give x = 4.
  EXPECT_NEAR(hit.x, 3.4f, 1e-5f);
  hit = {-7, -7, -7};
  // 0.51 x 16 and 0.52 x 16 are both in cell 8. A ray whose ends share a cell finds nothing,
  // although it passes through the ground.
  EXPECT_FALSE(h.IntersectRay({0.51f, 5, 0.51f}, {0.52f, -5, 0.52f}, view, hit));
  // This ray ends at height 2, above the platform: ground beyond its end does not count, and hit
  // stays untouched.
  EXPECT_FALSE(h.IntersectRay({1, 5, 1}, {7, 2, 7}, view, hit));
  EXPECT_EQ(hit.x, -7.0f);
}

}  // namespace
