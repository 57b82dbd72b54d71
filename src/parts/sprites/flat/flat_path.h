// The quadratic Bezier path of targeted particles: the curve sampled at 1024 points and the point
// at a position measured along its length, so that equal steps cover equal distances on screen.
#pragma once

#include <cstdint>

namespace partsengine {

struct FlatPoint {
  float x = 0, y = 0, z = 0;
  bool operator==(const FlatPoint&) const = default;
};

inline constexpr int32_t kFlatPathSamples = 1024;

// Point i at t = i / 1024 for i = 0 .. 1023 (the end point itself is not a sample).
void SampleQuadraticBezier(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end,
                           FlatPoint samples[kFlatPathSamples]);

// The point n 1024ths of the length (in x and y) along the sampled curve, n = 0 .. 1024; (0, 0, 0)
// above 1024. n = 1024 gives the last sample.
FlatPoint BezierPointAtLength(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end, int32_t n);

}  // namespace partsengine
