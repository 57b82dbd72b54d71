// The quadratic Bezier path: samples, the walk along their length, and the measured paths of an
// emitter.
#include "parts/sprites/flat/flat_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace partsengine {

namespace {

// Sample i at t = i / 1024; every coordinate of every sample, wherever it is taken, is computed
// here with these operations.
struct Weights {
  float a, b, c;
  explicit Weights(int32_t i) {
    const float t = float(i) * (1.0f / float(kFlatPathSamples)), u = 1.0f - t;
    a = u * u, b = 2.0f * t * u, c = t * t;
  }
  float Of(float start, float control, float end) const {
    return a * start + b * control + c * end;
  }
};

FlatPoint SamplePoint(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end,
                      int32_t i) {
  const Weights w(i);
  return {w.Of(start.x, control.x, end.x), w.Of(start.y, control.y, end.y),
          w.Of(start.z, control.z, end.z)};
}

float StepLength(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

void SampleQuadraticBezier(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end,
                           FlatPoint samples[kFlatPathSamples]) {
  for (int32_t i = 0; i < kFlatPathSamples; ++i) samples[i] = SamplePoint(start, control, end, i);
}

FlatPoint BezierPointAtLength(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end, int32_t n) {
  CFlatPathLength path;
  path.Measure(start, control, end);
  return path.PointAt(n);
}

/* ===== one measured path ===== */

/* Only x and y count for the length: z is left out here. The step lengths do not depend on each
 * other, so they are all taken first (a loop the compiler can widen), then added in order: the
 * same operations on the same values as a walk that adds each as it goes. */
void CFlatPathLength::Measure(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end) {
  m_points[0] = start, m_points[1] = control, m_points[2] = end;
  float xs[kFlatPathSamples], ys[kFlatPathSamples], steps[kFlatPathSamples - 1];
  for (int32_t k = 0; k < kFlatPathSamples; ++k) {
    const Weights w(k);
    xs[k] = w.Of(start.x, control.x, end.x), ys[k] = w.Of(start.y, control.y, end.y);
  }
  for (int32_t k = 0; k + 1 < kFlatPathSamples; ++k)
    steps[k] = StepLength(xs[k + 1] - xs[k], ys[k + 1] - ys[k]);
  float walked = 0;
  int32_t k = 0;
  for (int32_t block = 0; block < kFlatPathSamples / kBlock; ++block) {
    m_walked[block] = walked;
    const int32_t last = std::min(kFlatPathSamples - 1, (block + 1) * kBlock);
    for (; k < last; ++k) walked += steps[k];
  }
  m_total = walked;
}

bool CFlatPathLength::IsPath(const FlatPoint& start, const FlatPoint& control,
                             const FlatPoint& end) const {
  const FlatPoint points[3] = {start, control, end};
  return std::memcmp(points, m_points, sizeof points) == 0;
}

/* The walk stops at the first step whose sum reaches the target: exactly on it, that step's end
 * point; past it, that end point moved back by the overshoot in units (not for the last step or
 * from a step that starts at the origin). The sums never fall (lengths are not negative; a NaN
 * makes the total NaN, which reaches nothing), so that step lies in the first block whose last
 * sum reaches the target, and a target above the total is never reached. */
FlatPoint CFlatPathLength::PointAt(int32_t n) const {
  if (n > kFlatPathSamples) return {};
  const float unit = m_total * (1.0f / float(kFlatPathSamples));
  const float target = float(n) * unit;
  if (!(m_total >= target)) return {};
  constexpr int32_t kBlocks = kFlatPathSamples / kBlock;
  const float* const firstReaching = std::partition_point(
      m_walked + 1, m_walked + kBlocks, [target](float sum) { return !(sum >= target); });
  const int32_t block = int32_t(firstReaching - (m_walked + 1));
  const FlatPoint& start = m_points[0];
  const FlatPoint& control = m_points[1];
  const FlatPoint& end = m_points[2];
  float walked = m_walked[block];
  FlatPoint a = SamplePoint(start, control, end, block * kBlock);
  for (int32_t k = block * kBlock; k + 1 < kFlatPathSamples; ++k) {
    const FlatPoint b = SamplePoint(start, control, end, k + 1);
    walked += StepLength(b.x - a.x, b.y - a.y);
    if (walked == target) return b;
    if (walked > target) {
      if (k < kFlatPathSamples - 2 && !(a.x == 0 && a.y == 0 && a.z == 0)) {
        const float f = (target - walked) / unit;
        return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f, b.z + (a.z - b.z) * f};
      }
      return b;
    }
    a = b;
  }
  return {};
}

/* ===== the measured paths of an emitter ===== */

void CFlatPathCache::BeginFrame() {
  size_t want = 0;
  if (m_asks > 0) {
    want = 16;
    while (want < size_t(m_asks) * 2 && want < size_t(kMaxSlots)) want *= 2;
  }
  // Resized only on a real change of the particle count: above the table, or under a quarter.
  if (want > m_slots.size() || want * 4 < m_slots.size()) std::vector<Slot>(want).swap(m_slots);
  m_asks = 0;
}

const CFlatPathLength& CFlatPathCache::Find(uint32_t number, const FlatPoint& start,
                                            const FlatPoint& control, const FlatPoint& end) {
  ++m_asks;
  if (m_slots.empty()) {
    m_scratch.Measure(start, control, end);
    return m_scratch;
  }
  Slot& slot = m_slots[number & (m_slots.size() - 1)];
  if (!slot.measured || !slot.path.IsPath(start, control, end)) {
    slot.path.Measure(start, control, end);
    slot.measured = true;
  }
  return slot.path;
}

void CFlatPathCache::Clear() {
  std::vector<Slot>().swap(m_slots);
  m_asks = 0;
}

}  // namespace partsengine
