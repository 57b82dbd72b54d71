// The Bezier path of targeted particles: the walk by length lands on samples, not on the end
// point, and degenerate paths answer fixed points.
#include "parts/sprites/flat/flat_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using partsengine::BezierPointAtLength;
using partsengine::CFlatPathCache;
using partsengine::CFlatPathLength;
using partsengine::FlatPoint;
using partsengine::kFlatPathSamples;
using partsengine::SampleQuadraticBezier;

struct Path {
  FlatPoint start, control, end;
  FlatPoint samples[kFlatPathSamples];
  Path(FlatPoint a, FlatPoint b, FlatPoint c) : start(a), control(b), end(c) {
    SampleQuadraticBezier(a, b, c, samples);
  }
  FlatPoint At(int32_t n) const { return BezierPointAtLength(start, control, end, n); }
};

TEST(FlatPath, SamplesRunFromTheStartToJustBeforeTheEnd) {
  const Path path({0, 0, 0}, {512, 0, 0}, {1024, 0, 0});  // x = 1024 t
  EXPECT_EQ(path.samples[0], (FlatPoint{0, 0, 0}));
  EXPECT_EQ(path.samples[512], (FlatPoint{512, 0, 0}));
  EXPECT_EQ(path.samples[1023], (FlatPoint{1023, 0, 0}));
}

TEST(FlatPath, PointsAlongTheLength) {
  const Path curve({10, 20, 5}, {300, -100, 0}, {500, 400, 9});
  EXPECT_EQ(curve.At(1025), (FlatPoint{0, 0, 0}));
  EXPECT_EQ(curve.At(1024), curve.samples[1023]);  // not the end point
  EXPECT_NE(curve.At(1024), curve.end);

  // n = 0 off the origin: beyond S1 by the first step, away from S0.
  const FlatPoint s0 = curve.samples[0], s1 = curve.samples[1];
  const float dx = s1.x - s0.x, dy = s1.y - s0.y;
  float total = 0;
  for (int k = 0; k + 1 < kFlatPathSamples; ++k) {
    const float ex = curve.samples[k + 1].x - curve.samples[k].x;
    const float ey = curve.samples[k + 1].y - curve.samples[k].y;
    total += std::sqrt(ex * ex + ey * ey);
  }
  const float f = std::sqrt(dx * dx + dy * dy) / (total * (1.0f / 1024));
  const FlatPoint zero = curve.At(0);
  EXPECT_NEAR(zero.x, s1.x + dx * f, 1e-3);
  EXPECT_NEAR(zero.y, s1.y + dy * f, 1e-3);
  EXPECT_NEAR(zero.z, s1.z + (s1.z - s0.z) * f, 1e-3);

  // On x = 1024 t the steps are 1 and the unit 1023/1024: the first sample walked past the
  // target, moved on by the overshoot in units (as n = 0 above).
  const Path line({0, 0, 0}, {512, 0, 0}, {1024, 0, 0});
  for (int32_t n : {1, 100, 512, 1000}) {
    const float unit = 1023.0f / 1024, target = float(n) * unit;
    const float passed = std::floor(target) + 1;
    EXPECT_NEAR(line.At(n).x, passed + (passed - target) / unit, 1e-2) << n;
  }

  // A path along z has no length: every n answers S1.
  const Path depth({3, 4, 0}, {3, 4, 50}, {3, 4, 100});
  for (int32_t n : {0, 1, 512, 1024}) EXPECT_EQ(depth.At(n), depth.samples[1]) << n;
}

// The walk as first written: the samples, the total, then step by step from the start.
FlatPoint PlainWalk(const Path& p, int32_t n) {
  if (n > kFlatPathSamples) return {};
  auto step = [&](int k) {
    const float dx = p.samples[k + 1].x - p.samples[k].x, dy = p.samples[k + 1].y - p.samples[k].y;
    return std::sqrt(dx * dx + dy * dy);
  };
  float total = 0;
  for (int k = 0; k + 1 < kFlatPathSamples; ++k) total += step(k);
  const float unit = total * (1.0f / 1024), target = float(n) * unit;
  float walked = 0;
  for (int k = 0; k + 1 < kFlatPathSamples; ++k) {
    walked += step(k);
    const FlatPoint &a = p.samples[k], &b = p.samples[k + 1];
    if (walked == target) return b;
    if (walked > target) {
      if (k < kFlatPathSamples - 2 && !(a.x == 0 && a.y == 0 && a.z == 0)) {
        const float f = (target - walked) / unit;
        return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f, b.z + (a.z - b.z) * f};
      }
      return b;
    }
  }
  return {};
}

bool SameBits(const FlatPoint& a, const FlatPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A path measured once answers every position bit for bit as the plain walk, on curves, lines,
// paths without length, tiny and overflowing lengths and NaN, whatever the order of the asks
// (onwards as a particle moves, backwards, and jumping both ways), and whether it was measured
// alone or side by side with others (any lane of one to four vectors, or left over alone).
TEST(FlatPath, AMeasuredPathAnswersAsThePlainWalk) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Path paths[] = {
      {{10, 20, 5}, {300, -100, 0}, {500, 400, 9}},
      {{0, 0, 0}, {512, 0, 0}, {1024, 0, 0}},
      {{3, 4, 0}, {3, 4, 50}, {3, 4, 100}},
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{-7.25f, 3.5f, 0}, {-7.25f, 3.5f, 0}, {900.125f, -33.75f, 2}},
      {{1e-40f, 0, 0}, {2e-40f, 1e-41f, 0}, {3e-40f, 0, 0}},
      {{-3e38f, 0, 0}, {3e38f, 3e38f, 0}, {3e38f, -3e38f, 0}},
      {{0, 0, 0}, {inf, 1, 0}, {5, 5, 0}},
      {{1, 2, 3}, {nan, 0, 0}, {5, 5, 0}},
  };
  constexpr size_t kPaths = std::size(paths);
  constexpr int32_t kAsks = kFlatPathSamples + 3;  // n = -1 .. 1025
  std::vector<std::vector<FlatPoint>> want(kPaths);
  for (size_t i = 0; i < kPaths; ++i)
    for (int32_t n = -1; n <= kFlatPathSamples + 1; ++n) want[i].push_back(PlainWalk(paths[i], n));
  const std::function<int32_t(int32_t)> orders[] = {
      [](int32_t i) { return i - 1; },                   // onwards
      [](int32_t i) { return kAsks - 2 - i; },           // backwards
      [](int32_t i) { return (i * 389) % kAsks - 1; }};  // jumping
  auto check = [&](CFlatPathLength& measured, size_t path, const std::string& how) {
    const Path& p = paths[path];
    for (const auto& order : orders) {
      for (int32_t i = 0; i < kAsks; ++i) {
        const int32_t n = order(i);
        const FlatPoint got = measured.PointAt(n), w = want[path][size_t(n + 1)];
        ASSERT_TRUE(SameBits(got, w))
            << how << ", path from " << p.start.x << " to " << p.end.x << ", n " << n << ": "
            << got.x << ", " << got.y << ", " << got.z << " instead of " << w.x << ", " << w.y
            << ", " << w.z;
      }
    }
  };
  for (size_t i = 0; i < kPaths; ++i) {
    CFlatPathLength measured;
    measured.Measure(paths[i].start, paths[i].control, paths[i].end);
    check(measured, i, "alone");
  }
  for (int32_t count : {2, 3, 5, 7, 11, 16}) {
    for (size_t shift : {size_t(0), size_t(4)}) {  // each path in other lanes
      std::vector<CFlatPathLength> measured{size_t(count)};
      std::vector<CFlatPathLength*> out;
      FlatPoint points[CFlatPathLength::kLanes][3];
      for (int32_t l = 0; l < count; ++l) {
        const Path& p = paths[(size_t(l) + shift) % kPaths];
        points[l][0] = p.start, points[l][1] = p.control, points[l][2] = p.end;
        out.push_back(&measured[size_t(l)]);
      }
      CFlatPathLength::MeasureAll(out.data(), points, count);
      for (int32_t l = 0; l < count; ++l)
        check(measured[size_t(l)], (size_t(l) + shift) % kPaths,
              std::to_string(count) + " at once, lane " + std::to_string(l));
    }
  }
}

// An emitter's table gives each particle its own path's answer, alone or in a run, whether it
// is asked for again, its slot is shared with another particle (the table smaller than the
// particles, or numbers a table's size apart), its points changed since it was measured, or the
// table was resized; its size follows the last frame's asks, within its bound, and a frame without
// asks frees it.
TEST(FlatPath, TheEmitterTableAnswersEachPathAsItsOwn) {
  auto pathOf = [](int32_t i) {
    const float f = float(i);
    return Path({f, -f, 0}, {f * 3 + 1, 200 - f, 0}, {500 - f, f * 0.5f, 1});
  };
  struct Frame {
    int32_t count;      // particles asking, numbered first, first + 1, ...
    uint32_t first;     // the first particle's number
    int32_t pathShift;  // particle k asks for path k + shift
  };
  const Frame frames[] = {
      {5, 0, 0},       {300, 0, 0},           {300, 0, 0},  {300, 7, 0},  // older ones died
      {300, 7, 1},     {40, 1000, 0},         {2500, 0, 0}, {2500, 0, 0},
      {2500, 4096, 0}, {100, 0xFFFFFFC0u, 3},  // numbers wrapping past the largest
  };
  CFlatPathCache cache;
  for (const Frame& frame : frames) {
    cache.BeginFrame();
    // Asked in runs of 1 to kRun particles, some held and some measured together.
    for (int32_t k = 0, run = 1; k < frame.count; k += run, run = run % CFlatPathCache::kRun + 1) {
      const int32_t count = std::min(run, frame.count - k);
      FlatPoint points[CFlatPathCache::kRun][3];
      for (int32_t r = 0; r < count; ++r) {
        const Path p = pathOf(k + r + frame.pathShift);
        points[r][0] = p.start, points[r][1] = p.control, points[r][2] = p.end;
      }
      CFlatPathLength* paths[CFlatPathCache::kRun] = {};
      cache.FindRun(frame.first + uint32_t(k), points, count, paths);
      for (int32_t r = 0; r < count; ++r) {
        const Path p = pathOf(k + r + frame.pathShift);
        const int32_t n = ((k + r) * 37) % 1025;
        ASSERT_TRUE(SameBits(paths[r]->PointAt(n), PlainWalk(p, n)))
            << frame.count << " from " << frame.first << ", particle " << k + r;
      }
    }
  }
  const Path one = pathOf(1);
  for (int frame = 0; frame < 2; ++frame) {
    cache.BeginFrame();
    for (int32_t i = 0; i < 3 * CFlatPathCache::kMaxSlots; ++i)
      cache.Find(uint32_t(i), one.start, one.control, one.end);
  }
  EXPECT_EQ(cache.GetSlotCount(), size_t(CFlatPathCache::kMaxSlots));
  EXPECT_GT(cache.GetSlotCount(), 0u);
  cache.BeginFrame();
  cache.BeginFrame();
  EXPECT_EQ(cache.GetSlotCount(), 0u);
}

// A new table holds no path, so the table keeps its size through a dip in the particles (as when
// an animation starts over) and shrinks only when they stay few; more particles enlarge it at once.
TEST(FlatPath, TheEmitterTableKeepsItsSizeThroughADip) {
  CFlatPathCache cache;
  const FlatPoint a{0, 0, 0}, b{5, 5, 0}, c{9, 0, 0};
  auto frame = [&](int32_t asks) {
    cache.BeginFrame();
    for (int32_t i = 0; i < asks; ++i) cache.Find(uint32_t(i), a, b, c);
  };
  frame(300);
  frame(300);
  EXPECT_EQ(cache.GetSlotCount(), 1024u);
  CFlatPathLength* held = &cache.Find(0, a, b, c);
  for (int32_t f = 0; f < CFlatPathCache::kShrinkAfter; ++f) frame(40);
  EXPECT_EQ(cache.GetSlotCount(), 1024u);
  EXPECT_EQ(&cache.Find(0, a, b, c), held);  // the same slot, still measured
  frame(40);
  frame(40);
  EXPECT_EQ(cache.GetSlotCount(), 128u);
  frame(100);
  frame(100);
  EXPECT_EQ(cache.GetSlotCount(), 256u);
}

}  // namespace
