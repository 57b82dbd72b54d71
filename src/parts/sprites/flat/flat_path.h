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
 * in order; the sums at every 8th step are kept, so a position finds its block among them (from
 * the block of the last answer on) and re-walks only the 8 steps of that block from the kept sum:
 * the same additions in the same order, hence the same floats and the same answer as
 * BezierPointAtLength. Several paths may be measured at once, each its own chain of additions. */
class CFlatPathLength {
 public:
  static constexpr int32_t kBlock = 8;
  static constexpr int32_t kLanes = 16;  // the most paths measured at once

  void Measure(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end);
  // Measures up to kLanes paths at once, path i through points[i] (start, control, end); each
  // ends as Measure would leave it.
  static void MeasureAll(CFlatPathLength* const paths[], const FlatPoint (*points)[3],
                         int32_t count);
  // Whether the path runs through exactly these points (compared bit for bit).
  bool IsPath(const FlatPoint& start, const FlatPoint& control, const FlatPoint& end) const;
  // Starts reading what the next PointAt of a particle moving on along the path is likely to
  // read, so that it is at hand when asked.
  void Prefetch() const;
  // BezierPointAtLength of the measured path. The answer's block is kept as where the next
  // search starts; it changes no answer.
  FlatPoint PointAt(int32_t n);

 private:
  template <int32_t V>
  static void MeasureLanes(CFlatPathLength* const paths[], const FlatPoint (*points)[3],
                           int32_t count);
  int32_t FindBlock(float target) const;

  FlatPoint m_points[3];
  float m_total = 0;
  int32_t m_block = 0;                             // of the last answer
  float m_walked[kFlatPathSamples / kBlock] = {};  // the sum before step kBlock j
};

/* Measured paths of one emitter, by particle number. A particle is built afresh at every drawn
 * frame with the same draws, so it asks for the same path all its life; the particles alive in a
 * frame have consecutive numbers and ask in that order. So the slot of a particle is its number
 * modulo the table's size: the living ones never share a slot while the table is at least as
 * large as they are many, and a frame walks the table in order. A slot keeps the points it was
 * measured for, and a particle whose points differ from them is measured again. The table is
 * sized at the start of a frame from the previous frame's asks (twice as many slots, at most
 * kMaxSlots): larger at once, smaller only after kShrinkAfter frames with few asks, freed after a
 * frame without any; otherwise reused. */
class CFlatPathCache {
 public:
  static constexpr int32_t kMaxSlots = 8192;
  static constexpr int32_t kMinSlots = 16;
  // Frames in a row with few particles before the table is made smaller.
  static constexpr int32_t kShrinkAfter = 120;
  // The most particles of one run: as many as are measured at once.
  static constexpr int32_t kRun = CFlatPathLength::kLanes;
  static_assert(kRun <= kMinSlots, "a run's particles each need their own slot");

  // Starts a drawn frame.
  void BeginFrame();
  // The path through the points, measured now unless the particle's slot holds it.
  CFlatPathLength& Find(uint32_t number, const FlatPoint& start, const FlatPoint& control,
                        const FlatPoint& end);
  // The paths of the particles first, first + 1, ... (count at most kRun; points[i], the start,
  // control and end points of particle first + i, go to out[i]); those their slots do not hold
  // are measured together. Consecutive numbers never share a slot within a run.
  void FindRun(uint32_t first, const FlatPoint (*points)[3], int32_t count, CFlatPathLength* out[]);
  // Frees the table.
  void Clear();
  size_t GetSlotCount() const { return m_slots.size(); }

 private:
  struct Slot {
    bool measured = false;  // first: a lookup reads only the slot's first bytes
    CFlatPathLength path;
  };

  std::vector<Slot> m_slots;
  int32_t m_asks = 0;                      // in the current frame
  int32_t m_fewFrames = 0;                 // in a row, with asks for under a quarter of the table
  std::vector<CFlatPathLength> m_scratch;  // kRun paths while there is no table
};

}  // namespace partsengine
