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
 * in order; the sums at every 32nd step are kept, so a position re-walks only the 32 steps of its
 * block from the kept sum: the same additions in the same order, hence the same floats and the
 * same answer as BezierPointAtLength. */
class CFlatPathLength {
 public:
  static constexpr int32_t kBlock = 32;

  void Measure(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end);
  // Whether the path runs through exactly these points (compared bit for bit).
  bool IsPath(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end) const;
  // BezierPointAtLength of the measured path.
  FlatPoint PointAt(int32_t n) const;

 private:
  FlatPoint m_points[3];
  float m_total = 0;
  float m_walked[kFlatPathSamples / kBlock] = {};  // the sum before step 32 j
};

/* Measured paths of one emitter, by their points. A particle is built afresh at every drawn frame
 * with the same draws, so it asks for the same path all its life. The table is sized once a
 * frame from the previous frame's asks (twice as many slots, at most kMaxSlots) and otherwise
 * reused; a path whose slots are taken is measured again when it is next asked for. */
class CFlatPathCache {
 public:
  static constexpr int32_t kMaxSlots = 8192;

  // Starts a drawn frame.
  void BeginFrame();
  // The path through the points, measured now unless the table holds it.
  const CFlatPathLength& Find(const FlatPoint& start, const FlatPoint& control,
                              const FlatPoint& end);
  // Frees the table.
  void Clear();
  size_t GetSlotCount() const { return m_slots.size(); }

 private:
  struct Slot {
    CFlatPathLength path;
    uint32_t frame = 0;  // the frame it was last asked for; 0: empty
  };
  static constexpr int32_t kProbes = 4;

  std::vector<Slot> m_slots;
  uint32_t m_frame = 0;
  int32_t m_asks = 0;  // in the current frame
  CFlatPathLength m_scratch;
};

}  // namespace partsengine
