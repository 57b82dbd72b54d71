// The quadratic Bezier path of targeted particles: the curve sampled at 1024 points and the point
// at a position measured along its length, so that equal steps cover equal distances on screen.
// A path measured once answers every position without sampling the whole curve again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

/* One path's length, measured once. The walk to a position adds the step lengths from the start
 * in order; the sums at every 8th step are kept, so a position finds its block among them by
 * halving and re-walks only the 8 steps of that block from the kept sum: the same additions in
 * the same order, hence the same floats and the same answer as BezierPointAtLength. */
class CFlatPathLength {
 public:
  static constexpr int32_t kBlock = 8;

  void Measure(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end);
  // Whether the path runs through exactly these points (compared bit for bit).
  bool IsPath(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end) const;
  // BezierPointAtLength of the measured path.
  FlatPoint PointAt(int32_t n) const;

 private:
  FlatPoint m_points[3];
  float m_total = 0;
  float m_walked[kFlatPathSamples / kBlock] = {};  // the sum before step kBlock j
};

/* Measured paths of one emitter, by particle number. A particle is built afresh at every drawn
 * frame with the same draws, so it asks for the same path all its life; the particles alive in a
 * frame have consecutive numbers and ask in that order. So the slot of a particle is its number
 * modulo the table's size: the living ones never share a slot while the table is at least as
 * large as they are many, and a frame walks the table in order. A slot keeps the points it was
 * measured for, and a particle whose points differ from them is measured again. The table is
 * sized once a frame from the previous frame's asks (twice as many slots, at most kMaxSlots) and
 * otherwise reused. */
class CFlatPathCache {
 public:
  static constexpr int32_t kMaxSlots = 8192;

  // Starts a drawn frame.
  void BeginFrame();
  // The path through the points, measured now unless the particle's slot holds it.
  const CFlatPathLength& Find(uint32_t number, const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end);
  // Frees the table.
  void Clear();
  size_t GetSlotCount() const { return m_slots.size(); }

 private:
  struct Slot {
    CFlatPathLength path;
    bool measured = false;
  };

  std::vector<Slot> m_slots;
  int32_t m_asks = 0;  // in the current frame
  CFlatPathLength m_scratch;
};

}  // namespace partsengine
