// Easing curves from tables of the main EX file, and the easing factor of a key frame.
#include "parts/core/motion_timing.h"

#include <cmath>

#include "data/main_ex_file.h"
#include "iface/component_registry.h"

namespace partsengine {

void CMotionTiming::Assign(std::string pattern, int32_t begin, int32_t end, std::string easing) {
  m_namePattern = std::move(pattern);
  m_begin = begin;
  m_end = end;
  m_easingName = std::move(easing);
  m_prepared = false;
  m_points.clear();
  m_lengths.clear();
}

void CMotionTiming::PrepareCurve() {
  if (m_prepared) return;
  RefPtr<IEXReader> tables = Lookup<IEXReader>(GetMainSystem());
  PrepareCurve(tables.get());
}

void CMotionTiming::PrepareCurve(IEXReader* tables) {
  if (m_prepared) return;
  m_prepared = true;
  m_points.clear();
  m_lengths.clear();
  const char* name = m_easingName.c_str();
  if (!tables || !tables->IsExist(name)) return;

  int32_t rows = tables->GetNumofRow(name);
  for (int32_t i = 0; i < rows; ++i) {
    CurvePoint p;
    if (tables->IsExistTable(name, i, 0)) p.x = tables->GetTableFloat(name, i, 0);
    if (tables->IsExistTable(name, i, 1)) p.y = tables->GetTableFloat(name, i, 1);
    m_points.push_back(p);
  }
  while (m_points.size() < 4) m_points.push_back({1.0f, 1.0f});
  while ((m_points.size() - 1) % 3 != 0) m_points.push_back({1.0f, 1.0f});
  m_points.front() = {0.0f, 0.0f};
  m_points.back() = {1.0f, 1.0f};

  size_t segments = (m_points.size() - 1) / 3;
  float total = 0.0f;
  for (size_t i = 0; i < segments; ++i) {
    const CurvePoint& a = m_points[3 * i];
    const CurvePoint& b = m_points[3 * i + 3];
    float length = std::hypot(b.x - a.x, b.y - a.y);
    m_lengths.push_back(length);
    total += length;
  }
  // The chord from (0, 0) to (1, 1) bounds the sum from below, so total is never 0 for finite
  // points; a table of infinities or NaNs leaves shares that match no time and jump to the end.
  for (float& length : m_lengths) length /= total;
}

float EasingFactor(CMotionTiming& timing, int32_t t) {
  float elapsed = float(int64_t(t) - timing.m_begin);
  float duration = float(int64_t(timing.m_end) - timing.m_begin);
  if (timing.m_easingName.empty()) return elapsed / duration;

  timing.PrepareCurve();
  float e = elapsed / duration;
  for (size_t i = 0; i < timing.m_lengths.size(); ++i) {
    float length = timing.m_lengths[i];
    if (!(e >= 0.0f && e < length)) {
      e -= length;
      continue;
    }
    // Whole milliseconds into the segment over the segment's whole milliseconds; a segment
    // shorter than 1 ms is taken as finished.
    float segmentMs = std::trunc(length * duration);
    float d = segmentMs > 0.0f ? std::trunc(e * duration) / segmentMs : 1.0f;
    float p0 = timing.m_points[3 * i].y, p1 = timing.m_points[3 * i + 1].y;
    float p2 = timing.m_points[3 * i + 2].y, p3 = timing.m_points[3 * i + 3].y;
    float rest = 1.0f - d;
    return ((p1 * 3.0f * d + p0 * rest) * rest + p2 * 3.0f * d * d) * rest + p3 * d * d * d;
  }
  return 1.0f;
}

}  // namespace partsengine
