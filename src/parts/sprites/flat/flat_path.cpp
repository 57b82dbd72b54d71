// The quadratic Bezier path: samples, the walk along their length, and the measured paths of an
// emitter.
#include "parts/sprites/flat/flat_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace partsengine {

namespace {

// Four floats; the operations act lane by lane, each rounded as the same operation on one float.
using Floats4 = float __attribute__((vector_size(16)));

// Sample i at t = i / 1024; every coordinate of every sample, wherever it is taken, is computed
// here with these operations, for one path (T is float) or for four side by side (Floats4).
struct Weights {
  float a = 0, b = 0, c = 0;
  constexpr Weights(float a, float b, float c) : a(a), b(b), c(c) {}
  constexpr explicit Weights(int32_t i) {
    const float t = float(i) * (1.0f / float(kFlatPathSamples)), u = 1.0f - t;
    a = u * u, b = 2.0f * t * u, c = t * t;
  }
  template <typename T>
  T Of(T start, T control, T end) const {
    return a * start + b * control + c * end;
  }
};

// The weights of every sample and of t = 1, by kind, made when the program is compiled (each
// operation rounded as at run time): the walks read them rather than work them out again.
struct WeightTable {
  float a[kFlatPathSamples + 1], b[kFlatPathSamples + 1], c[kFlatPathSamples + 1];
  Weights operator[](int32_t i) const { return Weights(a[i], b[i], c[i]); }
};
constexpr WeightTable kWeights = [] {
  WeightTable table{};
  for (int32_t i = 0; i <= kFlatPathSamples; ++i) {
    const Weights w(i);
    table.a[i] = w.a, table.b[i] = w.b, table.c[i] = w.c;
  }
  return table;
}();

FlatPoint SamplePoint(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end,
                      int32_t i) {
  const Weights w(i);
  return {w.Of(start.x, control.x, end.x), w.Of(start.y, control.y, end.y),
          w.Of(start.z, control.z, end.z)};
}

/* The x and y of samples first .. first + 3 (at most 1021) side by side, each lane as Weights
 * sums. */
void FourSamples(const FlatPoint points[3], int32_t first, Floats4& x, Floats4& y) {
  Floats4 a, b, c;
  std::memcpy(&a, kWeights.a + first, sizeof a);
  std::memcpy(&b, kWeights.b + first, sizeof b);
  std::memcpy(&c, kWeights.c + first, sizeof c);
  x = a * points[0].x + b * points[1].x + c * points[2].x;
  y = a * points[0].y + b * points[1].y + c * points[2].y;
}

// Correctly rounded in every lane, as std::sqrt.
Floats4 Sqrt(Floats4 v) {
#if defined(__SSE2__)
  return Floats4(_mm_sqrt_ps(__m128(v)));
#else
  for (int32_t i = 0; i < 4; ++i) v[i] = std::sqrt(v[i]);
  return v;
#endif
}

// Steps measured together before they are added.
constexpr int32_t kStretch = 64;

/* The lengths (in x and y only) of the kStretch steps from sample `first` on: step j from sample
 * first + j to first + j + 1. They do not depend on each other: loops the compiler widens. Past
 * the last sample the steps run on to t = 1 and are not used. */
void StretchSteps(const FlatPoint points[3], int32_t first, float steps[kStretch]) {
  const FlatPoint &start = points[0], &control = points[1], &end = points[2];
  float xs[kStretch + 1], ys[kStretch + 1];
  for (int32_t j = 0; j <= kStretch; ++j) {
    const Weights w = kWeights[first + j];
    xs[j] = w.Of(start.x, control.x, end.x), ys[j] = w.Of(start.y, control.y, end.y);
  }
  for (int32_t j = 0; j < kStretch; ++j) {
    const float dx = xs[j + 1] - xs[j], dy = ys[j + 1] - ys[j];
    steps[j] = std::sqrt(dx * dx + dy * dy);
  }
}

/* The lengths of the kBlock = 8 steps from sample `first` on, as StretchSteps takes them, with the
 * samples in vectors: two of four and the ninth alone, the vectors one sample on made from them. */
void BlockSteps(const FlatPoint points[3], int32_t first, float steps[8]) {
  Floats4 x0, y0, x4, y4;
  FourSamples(points, first, x0, y0);
  FourSamples(points, first + 4, x4, y4);
  const Weights w8(first + 8);
  const float x8 = w8.Of(points[0].x, points[1].x, points[2].x);
  const float y8 = w8.Of(points[0].y, points[1].y, points[2].y);
  const Floats4 x1{x0[1], x0[2], x0[3], x4[0]}, y1{y0[1], y0[2], y0[3], y4[0]};
  const Floats4 x5{x4[1], x4[2], x4[3], x8}, y5{y4[1], y4[2], y4[3], y8};
  const Floats4 dx0 = x1 - x0, dy0 = y1 - y0, dx4 = x5 - x4, dy4 = y5 - y4;
  const Floats4 low = Sqrt(dx0 * dx0 + dy0 * dy0), high = Sqrt(dx4 * dx4 + dy4 * dy4);
  std::memcpy(steps, &low, sizeof low);
  std::memcpy(steps + 4, &high, sizeof high);
}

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

/* Only x and y count for the length: z is left out here. A stretch of steps at a time, the step
 * lengths are all taken first (they do not depend on each other: a loop the compiler widens), then
 * added in order: the same operations on the same values as a walk that adds each as it goes. The
 * next stretch's steps are taken while this one's additions run. */
void CFlatPathLength::Measure(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end) {
  m_points[0] = start, m_points[1] = control, m_points[2] = end;
  m_block = 0;
  float walked = 0;
  for (int32_t first = 0; first < kFlatPathSamples - 1; first += kStretch) {
    float steps[kStretch];
    StretchSteps(m_points, first, steps);
    const int32_t stretch = std::min(kStretch, kFlatPathSamples - 1 - first);
    for (int32_t j = 0; j < stretch; j += kBlock) {
      m_walked[(first + j) / kBlock] = walked;
      for (int32_t i = j; i < std::min(stretch, j + kBlock); ++i) walked += steps[i];
    }
  }
  m_total = walked;
}

/* The paths side by side, one lane each, V vectors of 4 lanes: every path still adds its own steps
 * in order, so each comes out as measured alone, but the lanes' chains of additions run at once,
 * and the weights of a sample serve all of them. Spare lanes measure a path at the origin and are
 * dropped. */
template <int32_t V>
void CFlatPathLength::MeasureLanes(CFlatPathLength* const paths[], const FlatPoint (*points)[3],
                                   int32_t count) {
  Floats4 sx[V] = {}, cx[V] = {}, ex[V] = {}, sy[V] = {}, cy[V] = {}, ey[V] = {};
  for (int32_t l = 0; l < count; ++l) {
    std::copy(points[l], points[l] + 3, paths[l]->m_points);
    paths[l]->m_block = 0;
    const int32_t v = l / 4, i = l % 4;
    sx[v][i] = points[l][0].x, cx[v][i] = points[l][1].x, ex[v][i] = points[l][2].x;
    sy[v][i] = points[l][0].y, cy[v][i] = points[l][1].y, ey[v][i] = points[l][2].y;
  }
  // The sums into the paths: before the block's first step, or as totals for block -1.
  const auto keep = [&](const Floats4(&sums)[V], int32_t block) {
    float lanes[4 * V];
    std::memcpy(lanes, sums, sizeof lanes);
    for (int32_t l = 0; l < count; ++l)
      (block < 0 ? paths[l]->m_total : paths[l]->m_walked[block]) = lanes[l];
  };
  Floats4 px[V], py[V], walked[V] = {};
  const Weights w0 = kWeights[0];
#pragma GCC unroll 4
  for (int32_t v = 0; v < V; ++v)
    px[v] = w0.Of(sx[v], cx[v], ex[v]), py[v] = w0.Of(sy[v], cy[v], ey[v]);
  int32_t k = 1;  // the sample that ends the next step
  for (int32_t block = 0; block < kFlatPathSamples / kBlock; ++block) {
    keep(walked, block);
    const int32_t last = std::min(kFlatPathSamples - 1, (block + 1) * kBlock);
    for (; k <= last; ++k) {
      const Weights w = kWeights[k];
#pragma GCC unroll 4
      for (int32_t v = 0; v < V; ++v) {
        const Floats4 x = w.Of(sx[v], cx[v], ex[v]), y = w.Of(sy[v], cy[v], ey[v]);
        const Floats4 dx = x - px[v], dy = y - py[v];
        walked[v] += Sqrt(dx * dx + dy * dy);
        px[v] = x, py[v] = y;
      }
    }
  }
  keep(walked, -1);
}

/* Side by side, a vector of four lanes costs about as much as two or three paths measured alone:
 * so full vectors, one more when three paths are left over, and one or two left over alone. */
void CFlatPathLength::MeasureAll(CFlatPathLength* const paths[], const FlatPoint (*points)[3],
                                 int32_t count) {
  using Lanes = void (*)(CFlatPathLength* const[], const FlatPoint(*)[3], int32_t);
  static constexpr Lanes kByVectors[kLanes / 4 + 1] = {nullptr, &MeasureLanes<1>, &MeasureLanes<2>,
                                                       &MeasureLanes<3>, &MeasureLanes<4>};
  count = std::clamp(count, 0, kLanes);
  const int32_t vectors = count / 4 + (count % 4 >= 3 ? 1 : 0);
  const int32_t lanes = std::min(count, 4 * vectors);
  if (vectors > 0) kByVectors[vectors](paths, points, lanes);
  for (int32_t l = lanes; l < count; ++l)
    paths[l]->Measure(points[l][0], points[l][1], points[l][2]);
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
FlatPoint CFlatPathLength::PointAt(int32_t n) {
  if (n > kFlatPathSamples) return {};
  const float unit = m_total * (1.0f / float(kFlatPathSamples));
  const float target = float(n) * unit;
  if (!(m_total >= target)) return {};
  const int32_t block = FindBlock(target);
  m_block = block;
  const FlatPoint& start = m_points[0];
  const FlatPoint& control = m_points[1];
  const FlatPoint& end = m_points[2];
  // The answer lies in the block: its steps are taken side by side as Measure took them, then
  // added in order; the answer's points are taken again whole, with the same operations.
  const int32_t first = block * kBlock;
  float steps[kBlock];
  static_assert(kBlock == 8, "BlockSteps takes 8 steps");
  BlockSteps(m_points, first, steps);
  float walked = m_walked[block];
  for (int32_t k = first; k + 1 < std::min(first + kBlock + 1, kFlatPathSamples); ++k) {
    walked += steps[k - first];
    if (walked >= target) {
      const FlatPoint b = SamplePoint(start, control, end, k + 1);
      if (walked == target) return b;
      const FlatPoint a = SamplePoint(start, control, end, k);
      if (k < kFlatPathSamples - 2 && !(a.x == 0 && a.y == 0 && a.z == 0)) {
        const float f = (target - walked) / unit;
        return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f, b.z + (a.z - b.z) * f};
      }
      return b;
    }
  }
  return {};
}

void CFlatPathLength::Prefetch() const {
  // The sums from the last answer's block on; the next answer lies a few blocks ahead.
  __builtin_prefetch(m_walked + m_block);
  __builtin_prefetch(m_walked + std::min(m_block + 16, kFlatPathSamples / kBlock - 1));
}

/* The block is the one before the first kept sum (after the first) that reaches the target, the
 * last block when none does. A particle's position only moves on, and not far between two frames:
 * when one of the kAhead sums after the last answer's block reaches the target, the block is that
 * block plus the number of them that fall short (the sums never fall), counted without a branch
 * on each sum, which would go either way at random. Otherwise it is found by halving. */
int32_t CFlatPathLength::FindBlock(float target) const {
  constexpr int32_t kBlocks = kFlatPathSamples / kBlock, kAhead = 16;
  const auto fallsShort = [target](float sum) { return !(sum >= target); };
  const int32_t from = std::min(m_block, kBlocks - 1 - kAhead);
  if (from == 0 || fallsShort(m_walked[from])) {
    int32_t shortOnes = 0;
    for (int32_t j = 1; j <= kAhead; ++j) shortOnes += fallsShort(m_walked[from + j]) ? 1 : 0;
    if (shortOnes < kAhead) return from + shortOnes;
  }
  return int32_t(std::partition_point(m_walked + 1, m_walked + kBlocks, fallsShort) - m_walked) - 1;
}

/* ===== the measured paths of an emitter ===== */

void CFlatPathCache::BeginFrame() {
  size_t want = 0;
  if (m_asks > 0) {
    want = size_t(kMinSlots);
    while (want < size_t(m_asks) * 2 && want < size_t(kMaxSlots)) want *= 2;
  }
  /* A new table holds no path, so every living particle is measured again: it is made larger at
   * once, freed after a frame without asks, but made smaller only when the particles stayed under
   * a quarter of it for a while. A dip (as when an animation starts over and its particles build
   * up again) keeps the table and its paths. */
  m_fewFrames = want * 4 < m_slots.size() ? m_fewFrames + 1 : 0;
  if (want > m_slots.size() || (want == 0 && !m_slots.empty()) || m_fewFrames > kShrinkAfter) {
    std::vector<Slot>(want).swap(m_slots);
    m_fewFrames = 0;
  }
  m_asks = 0;
}

CFlatPathLength& CFlatPathCache::Find(uint32_t number, const FlatPoint& start,
                                      const FlatPoint& control, const FlatPoint& end) {
  const FlatPoint points[1][3] = {{start, control, end}};
  CFlatPathLength* path = nullptr;
  FindRun(number, points, 1, &path);
  return *path;
}

void CFlatPathCache::FindRun(uint32_t first, const FlatPoint (*points)[3], int32_t count,
                             CFlatPathLength* out[]) {
  count = std::clamp(count, 0, kRun);
  m_asks += count;
  int32_t unheld[kRun];  // by position in the run
  int32_t misses = 0;
  for (int32_t i = 0; i < count; ++i) {
    const FlatPoint* p = points[i];
    CFlatPathLength* path = nullptr;
    bool held = false;
    if (m_slots.empty()) {
      // The first frame, before the table is sized: room kept for a run, made once.
      if (m_scratch.empty()) m_scratch.resize(size_t(kRun));
      path = &m_scratch[size_t(i)];
    } else {
      Slot& slot = m_slots[(first + uint32_t(i)) & (m_slots.size() - 1)];
      held = slot.measured && slot.path.IsPath(p[0], p[1], p[2]);
      slot.measured = true;  // just below if not held
      path = &slot.path;
    }
    out[i] = path;
    if (!held) unheld[misses++] = i;
  }
  if (misses == count) {  // as in a run of new particles
    CFlatPathLength::MeasureAll(out, points, count);
  } else if (misses == 1) {
    const FlatPoint* p = points[unheld[0]];
    out[unheld[0]]->Measure(p[0], p[1], p[2]);
  } else if (misses > 1) {
    CFlatPathLength* paths[kRun];
    FlatPoint pathPoints[kRun][3];
    for (int32_t m = 0; m < misses; ++m) {
      paths[m] = out[unheld[m]];
      std::copy(points[unheld[m]], points[unheld[m]] + 3, pathPoints[m]);
    }
    CFlatPathLength::MeasureAll(paths, pathPoints, misses);
  }
  // The next run is most likely the next particles: what they will read is fetched while this
  // run is drawn.
  if (!m_slots.empty()) {
    for (int32_t i = 0; i < count; ++i) {
      const Slot& next = m_slots[(first + uint32_t(count + i)) & (m_slots.size() - 1)];
      if (next.measured) next.path.Prefetch();
    }
  }
}

void CFlatPathCache::Clear() {
  std::vector<Slot>().swap(m_slots);
  m_fewFrames = 0;
  std::vector<CFlatPathLength>().swap(m_scratch);
  m_asks = 0;
}

}  // namespace partsengine
