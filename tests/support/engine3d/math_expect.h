// Near-equality checks and a point transform for tests of the 3-D math.
#pragma once

#include <gtest/gtest.h>

#include "engine3d/core/math3d.h"

namespace omrtest {

// Hands the result back by value, so a test can nest the call inside ExpectNear.
inline math::Vector3 Transform(const math::Vector3& p, const math::Matrix4& m) {
  math::Vector3 out;
  math::Vector3TransformCoord(out, p, m);
  return out;
}

inline void ExpectNear(const math::Vector3& actual, const math::Vector3& expected,
                       float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares component by component, so q and -q, which stand for the same rotation, count as
// different: the expected value must carry the same sign as the actual one.
inline void ExpectNear(const math::Quaternion& actual, const math::Quaternion& expected,
                       float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

}  // namespace omrtest
