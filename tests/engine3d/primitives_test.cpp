// Closest points of segments, capsule overlap and bounding spheres.
#include "engine3d/model/collision/primitives.h"

#include <gtest/gtest.h>

#include "engine3d/model/collision/capsule.h"

namespace {

using murlengine::CCapsule;
using murlengine::CSphereVolume;
using murlengine::CSphereVolumeList;

TEST(Capsule, ClosestPointsOfSegments) {
  // In "point and segment" the point projects to x = 2 on a segment of length 4, so t is 0.5 and
  // the distance 1. In "parallel side by side" t = -1 is clamped to 0 and s becomes 1/4; other
  // values of s are just as near, so the table also fixes which of the equal answers is returned.
  const struct {
    const char* name;
    math::Vector3 p1, q1, p2, q2;
    float s, t, distanceSquared;
  } cases[] = {
      {"two points", {1, 2, 3}, {1, 2, 3}, {4, 6, 3}, {4, 6, 3}, 0, 0, 25},
      {"point and segment", {2, 1, 0}, {2, 1, 0}, {0, 0, 0}, {4, 0, 0}, 0, 0.5f, 1},
      {"segment and point past its end", {0, 0, 0}, {4, 0, 0}, {6, 0, 0}, {6, 0, 0}, 1, 0, 4},
      {"crossing above each other", {-1, 0, 0}, {1, 0, 0}, {0, 2, -1}, {0, 2, 1}, 0.5f, 0.5f, 4},
      // Parallel: s starts at 0, t = -2 is clamped and s corrected to the end nearest p2.
      {"parallel apart", {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, 1, 0, 2},
      {"parallel side by side", {0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {2, 3, 0}, 0.25f, 0, 9},
      {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.5f, 0, 0},
      {"second beyond the first's end", {0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 1, 0.5f, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start outside the range 0 to 1, so a parameter that is never written fails the
    // comparison.
    float s = -1, t = -1;
    math::Vector3 c1, c2;
    const float d = murlengine::ClosestPointsSegmentSegment(c.p1, c.q1, c.p2, c.q2, s, t, c1, c2);
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_NEAR(t, c.t, 1e-6f);
    EXPECT_NEAR(d, c.distanceSquared, 1e-5f);
    // The points are those of the parameters, and the answer their squared distance.
    EXPECT_NEAR(c1.x, c.p1.x + (c.q1.x - c.p1.x) * s, 1e-6f);
    EXPECT_NEAR(c2.z, c.p2.z + (c.q2.z - c.p2.z) * t, 1e-6f);
    const float dx = c1.x - c2.x, dy = c1.y - c2.y, dz = c1.z - c2.z;
    EXPECT_FLOAT_EQ(d, dx * dx + dy * dy + dz * dz);
  }
}

TEST(Capsule, DefaultRadiusCapsulesOverlapWithinHalfAUnit) {
  // No radius is given, so each capsule has 0.25 and two of them touch when their axes are 0.5
  // apart. These values are exact in binary, which lets the touching case be tested without a
  // tolerance.
  const CCapsule axis({0, 0, 0}, {2, 0, 0});
  EXPECT_EQ(axis.m_radius, 0.25f);
  // The round ends reach past the axis: from x = 2 to 2.5 is still contact, to 2.6 is not.
  const struct {
    CCapsule other;
    bool overlaps;
  } cases[] = {
      {CCapsule({0, 0.5f, 0}, {2, 0.5f, 0}), true},  // touching counts
      {CCapsule({0, 0.5001f, 0}, {2, 0.5001f, 0}), false},
      {CCapsule({1, -1, 0.4f}, {1, 1, 0.4f}), true},  // crossing
      {CCapsule({2.5f, 0, 0}, {3, 0, 0}), true},      // end to end
      {CCapsule({2.6f, 0, 0}, {3, 0, 0}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(axis.Intersects(c.other), c.overlaps)
        << c.other.m_start.x << " " << c.other.m_start.y;
    // The answer must not depend on which capsule is asked.
    EXPECT_EQ(c.other.Intersects(axis), c.overlaps);
  }
}

TEST(SphereVolumeList, BoundingSphereCentresOnTheBoxOfTheCentres) {
  // The radius is the largest distance from the middle to a centre plus that sphere's own radius.
  // In "radius decides" the middle is 2 and the sums are 2 + 1 and 2 + 2, so it is 4. The result
  // encloses all spheres but need not be the smallest that does: these two span -1 to 6, which a
  // radius of 3.5 would cover.
  const struct {
    const char* name;
    std::vector<CSphereVolume> spheres;
    math::Vector3 center;
    float radius;
  } cases[] = {
      {"empty", {}, {0, 0, 0}, 0},
      {"one", {CSphereVolume({1, -2, 3}, 0.5f)}, {1, -2, 3}, 0.5f},
      {"radius decides", {CSphereVolume({0, 0, 0}, 1), CSphereVolume({4, 0, 0}, 2)}, {2, 0, 0}, 4},
      // The box's middle, not the mean of the centres.
      {"three on a line",
       {CSphereVolume({0, 0, 0}, 0), CSphereVolume({1, 0, 0}, 0), CSphereVolume({10, 0, 0}, 0)},
       {5, 0, 0},
       5},
      {"full 3-D distance",
       {CSphereVolume({0, 0, 0}, 0), CSphereVolume({2, 4, 4}, 1)},
       {1, 2, 2},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSphereVolumeList list;
    list.m_spheres = c.spheres;
    const CSphereVolume bound = list.GetBoundingSphere();
    EXPECT_FLOAT_EQ(bound.m_center.x, c.center.x);
    EXPECT_FLOAT_EQ(bound.m_center.y, c.center.y);
    EXPECT_FLOAT_EQ(bound.m_center.z, c.center.z);
    EXPECT_FLOAT_EQ(bound.m_radius, c.radius);
  }
}

}  // namespace
