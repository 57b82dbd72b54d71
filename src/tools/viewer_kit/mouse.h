// The mouse marker the viewers' windows embed (their mouse state lives in their own fields), and
// the double-click rule for windows whose class asks for double clicks: the host delivers
// presses only.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace dpparts {

class CMouse {
 public:
  virtual ~CMouse() = default;
};

// Tells the second press of a double click from a first press: a press within kIntervalMs of the
// one before and within kSlop pixels of it. The press after a double click starts afresh.
class CDoubleClick {
 public:
  static constexpr uint64_t kIntervalMs = 500;
  static constexpr int32_t kSlop = 4;

  bool Press(int32_t x, int32_t y, uint64_t nowMs) {
    const bool twice = m_armed && nowMs - m_lastMs <= kIntervalMs && std::abs(x - m_x) <= kSlop &&
                       std::abs(y - m_y) <= kSlop;
    m_armed = !twice;
    m_lastMs = nowMs;
    m_x = x;
    m_y = y;
    return twice;
  }

 private:
  bool m_armed = false;
  uint64_t m_lastMs = 0;
  int32_t m_x = 0;
  int32_t m_y = 0;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CMouse;
}  // namespace dpsound
