// The quadratic Bezier path: samples and the walk along their length.
#include "parts/sprites/flat/flat_path.h"

#include <cmath>

namespace partsengine {

namespace {

float StepLength(const FlatPoint& a, const FlatPoint& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void SampleQuadraticBezier(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end,
                           FlatPoint samples[kFlatPathSamples]) {
  const float step = 1.0f / float(kFlatPathSamples);
  for (int32_t i = 0; i < kFlatPathSamples; ++i) {
    const float t = float(i) * step, u = 1.0f - t;
    const float a = u * u, b = 2.0f * t * u, c = t * t;
    samples[i] = {a * start.x + b * control.x + c * end.x, a * start.y + b * control.y + c * end.y,
                  a * start.z + b * control.z + c * end.z};
  }
}

/* The walked length is summed step by step in the same order as the total, so n = 1024 meets the
 * total exactly at the last step. Samples live on the stack: a caller runs this once per particle
 * per frame. */
FlatPoint BezierPointAtLength(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end, int32_t n) {
  if (n > kFlatPathSamples) return {};
  FlatPoint s[kFlatPathSamples];
  SampleQuadraticBezier(start, control, end, s);
  float total = 0;
  for (int32_t k = 0; k + 1 < kFlatPathSamples; ++k) total += StepLength(s[k], s[k + 1]);
  const float unit = total * (1.0f / float(kFlatPathSamples));
  const float target = float(n) * unit;
  float walked = 0;
  for (int32_t k = 0; k + 1 < kFlatPathSamples; ++k) {
    walked += StepLength(s[k], s[k + 1]);
    if (walked == target) return s[k + 1];
    if (walked > target) {
      const FlatPoint& a = s[k];
      const FlatPoint& b = s[k + 1];
      if (k < kFlatPathSamples - 2 && !(a.x == 0 && a.y == 0 && a.z == 0)) {
        const float f = (target - walked) / unit;
        return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f, b.z + (a.z - b.z) * f};
      }
      return b;
    }
  }
  return {};
}

}  // namespace partsengine
