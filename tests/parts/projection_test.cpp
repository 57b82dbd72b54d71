// Geometry shared by the parts sprites: origin offsets, rectangles and the visible-rectangle
// rule, the perspective camera, and the projections of screen points and part corners.
#include "parts/core/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "parts/core/geometry.h"
#include "parts/core/quad_projection.h"

namespace {

using partsengine::COriginPosMode;
using partsengine::CProjection;
using partsengine::CRect;

TEST(OriginPosMode, OffsetsOfEveryMode) {
  const struct {
    int32_t mode, width, height, x, y;
  } cases[] = {
      {0, 101, 51, 0, 0},
      {10, 101, 51, 0, 0},
      {1, 101, 51, 0, 0},
      {5, 101, 51, -50, -25},
      {9, 101, 51, -101, -51},
      {2, 5, 5, -2, 0},
      {2, -5, 5, 2, 0},
      {6, 7, 7, -7, -3},
      {8, 7, 7, -3, -7},
      {3, std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0},
  };
  for (const auto& c : cases) {
    const COriginPosMode mode(c.mode);
    EXPECT_EQ(mode.GetOffsetX(c.width), c.x) << c.mode << " " << c.width;
    EXPECT_EQ(mode.GetOffsetY(c.height), c.y) << c.mode << " " << c.height;
  }
}

TEST(Rect, MakeVisibleAndContains) {
  const struct {
    CRect area, visible;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 100, 80}},       {{10, 10, 0, 0}, {0, 0, 100, 80}},
      {{90, 0, 30, 0}, {90, 0, 10, 0}},      {{-10, -5, 50, 40}, {0, 0, 50, 40}},
      {{150, 0, 20, 20}, {150, 0, -50, 20}}, {{0, 0, 5, 0}, {0, 0, 5, 0}},
  };
  for (const auto& c : cases) {
    const CRect got = CRect::MakeVisible(100, 80, c.area);
    EXPECT_TRUE(got == c.visible) << c.area.m_x << " " << c.area.m_width << " -> " << got.m_x
                                  << ", " << got.m_y << ", " << got.m_width << ", " << got.m_height;
  }
  // Sums that would overflow in 32 bits.
  const CRect far = CRect::MakeVisible(100, 80, {2147483600, 0, 2147483600, 10});
  EXPECT_EQ(far.m_width, 100 - 2147483600);

  const CRect r(10, 20, 5, 3);
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(14, 22));
  EXPECT_FALSE(r.Contains(15, 20));  // right edge excluded
  EXPECT_FALSE(r.Contains(10, 23));  // bottom edge excluded
  EXPECT_FALSE(r.Contains(9, 20));
  const CRect edge(std::numeric_limits<int32_t>::max() - 1, 0, 10, 1);
  EXPECT_TRUE(edge.Contains(std::numeric_limits<int32_t>::max(), 0));
  EXPECT_FALSE(CRect(1, 2, 3, 4) == CRect(1, 2, 3, 5));
}

TEST(Projection, PlainTransformRule) {
  EXPECT_TRUE(partsengine::IsPlainTransform(1, 1, 0, 360, -720));
  EXPECT_FALSE(partsengine::IsPlainTransform(1, 1, 0.5f, 0, 0));
  EXPECT_FALSE(partsengine::IsPlainTransform(0.999f, 1, 0, 0, 0));
  EXPECT_FALSE(partsengine::IsPlainTransform(1, 1, 0, 0, 90));
  EXPECT_FALSE(partsengine::IsPlainTransform(1, 1, 0, 0, std::nanf("")));
  EXPECT_FALSE(partsengine::IsPlainTransform(1, 1, INFINITY, 0, 0));
}

TEST(Projection, DefaultCameraAndScreenPoints) {
  const CProjection p(1024, 768);
  EXPECT_FLOAT_EQ(p.m_screenDepth, 0.75f);
  EXPECT_FLOAT_EQ(p.m_cameraZ, 20.0f);
  EXPECT_NEAR(p.m_matrix.m[0][0], 1 / std::tan(15 * M_PI / 180), 1e-5);

  math::Matrix4 identity;
  math::MatrixIdentity(identity);
  const auto centre = partsengine::ProjectScreenPoint(&p, 0, 0, identity);
  EXPECT_NEAR(centre.x, 0, 1e-4);
  EXPECT_NEAR(centre.y, 0, 1e-4);
  EXPECT_NEAR(centre.depth, 0.75f, 1e-5);
  const auto point = partsengine::ProjectScreenPoint(&p, 100, 50, identity);
  EXPECT_NEAR(point.x, 100, 1e-3);
  EXPECT_NEAR(point.y, 50, 1e-3);

  const math::Matrix4 moved = partsengine::MakeScreenTransform(&p, 30, 40, 1, 1, 0, 0, 0);
  const auto there = partsengine::ProjectScreenPoint(&p, 0, 0, moved);
  EXPECT_NEAR(there.x, 30, 1e-3);
  EXPECT_NEAR(there.y, 40, 1e-3);

  // Without a projection: the identity, and all zeros.
  const math::Matrix4 none = partsengine::MakeScreenTransform(nullptr, 30, 40, 2, 2, 0, 0, 9);
  EXPECT_EQ(none.m[3][0], 0.0f);
  EXPECT_EQ(none.m[0][0], 1.0f);
  EXPECT_EQ(partsengine::ProjectScreenPoint(nullptr, 5, 5, moved).w, 0.0f);
}

TEST(Projection, OrthographicAndSizeless) {
  CProjection p(1024, 768);
  p.Setup(1024, 768, 0, -2);
  EXPECT_FLOAT_EQ(p.m_matrix.m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(p.m_matrix.m[1][1], 2.0f * 1024 / 768);
  EXPECT_FLOAT_EQ(p.m_screenDepth, 1.0f);

  // No view size: no camera, identity matrices and zero inverse halves, so every corner
  // collapses onto the position and nothing divides by zero.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{1024, 0}, std::pair{-5, 768}}) {
    const CProjection none(w, h);
    EXPECT_EQ(none.m_inverseHalfWidth, 0.0f);
    EXPECT_EQ(none.m_inverseHalfHeight, 0.0f);
    EXPECT_EQ(none.m_matrix.m[2][3], 0.0f);
    EXPECT_EQ(none.m_inverseMatrix.m[0][0], 1.0f);
    float corners[8] = {-10, -10, 10, -10, -10, 10, 10, 10};
    partsengine::ProjectScreenQuad(partsengine::MakeScaleRotation(2, 2, 0, 30, 0), corners, 7, 9,
                                   none);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isfinite(corners[i])) << w << " " << h;
  }
}

TEST(Projection, QuadCorners) {
  const CProjection p(1024, 768);
  const float local[8] = {-50, -25, 50, -25, -50, 25, 50, 25};

  // Identity: each corner on its own pixel, shifted by the position; the sprite vertices show
  // there too.
  float corners[8];
  std::copy(local, local + 8, corners);
  math::Matrix4 identity;
  math::MatrixIdentity(identity);
  partsengine::ProjectScreenQuad(identity, corners, 200, 100, p);
  const float expected[8] = {150, 75, 250, 75, 150, 125, 250, 125};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], expected[i], 1e-3) << i;
  float vertices[4][4];
  partsengine::ProjectSpriteQuad(identity, local, 200, 100, p, vertices);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(512 * vertices[i][0] / vertices[i][3], expected[2 * i], 1e-3) << i;
    EXPECT_NEAR(-384 * vertices[i][1] / vertices[i][3], expected[2 * i + 1], 1e-3) << i;
  }

  // A quarter turn about Y leaves a vertical line at the position (its near end a little
  // longer than the picture's height).
  std::copy(local, local + 8, corners);
  partsengine::ProjectScreenQuad(partsengine::MakeScaleRotation(1, 1, 0, 90, 0), corners, 200, 100,
                                 p);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[2 * i], 200, 1e-3) << i;
  EXPECT_NEAR(corners[1], 75, 1);
  EXPECT_NEAR(corners[5], 125, 1);

  // A turn about X by less than a quarter foreshortens the height and widens the near edge.
  std::copy(local, local + 8, corners);
  partsengine::ProjectScreenQuad(partsengine::MakeScaleRotation(1, 1, 60, 0, 0), corners, 0, 0, p);
  EXPECT_LT(corners[5] - corners[1], 50.0f);
  EXPECT_GT(corners[5] - corners[1], 0.0f);
  EXPECT_NE(corners[2] - corners[0], corners[6] - corners[4]);
}

}  // namespace
