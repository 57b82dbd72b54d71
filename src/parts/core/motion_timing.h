// The time part of a key frame: begin and end on the motion clock, the CG name pattern, and the
// easing curve prepared from a table of the main EX file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IEXReader;

namespace partsengine {

struct CurvePoint {
  float x = 0.0f;
  float y = 0.0f;
};

class CMotionTiming {
 public:
  CMotionTiming() = default;
  CMotionTiming(int32_t begin, int32_t end, std::string easing)
      : m_begin(begin), m_end(end), m_easingName(std::move(easing)) {}
  CMotionTiming(std::string pattern, int32_t begin, int32_t end, std::string easing)
      : m_begin(begin),
        m_end(end),
        m_namePattern(std::move(pattern)),
        m_easingName(std::move(easing)) {}

  // Takes the four read fields and forgets any prepared curve.
  void Assign(std::string pattern, int32_t begin, int32_t end, std::string easing);

  // Builds the curve once from the easing table of the main EX file (asked through the main
  // system); no table gives no points.
  void PrepareCurve();
  // The same from a given reader (null: no table).
  void PrepareCurve(IEXReader* tables);

  int32_t m_begin = 0;
  int32_t m_end = 0;
  std::string m_namePattern;  // CG name pattern (CG animation list only)
  std::string m_easingName;   // empty: linear
  bool m_prepared = false;
  // After preparation: 3k + 1 points from (0, 0) to (1, 1), and k segment shares that add up
  // to 1 (segment i runs from point 3i to point 3i + 3).
  std::vector<CurvePoint> m_points;
  std::vector<float> m_lengths;
};

// The weight of the end value at time t, for begin <= t < end: linear without an easing name;
// along the prepared curve (which may leave 0..1) otherwise; 1 when t falls in no segment or the
// easing names no table.
float EasingFactor(CMotionTiming& timing, int32_t t);

}  // namespace partsengine
