// The mouse marker the viewers' windows embed, the pointer state their panes keep, and the
// double-click rule for windows whose class asks for double clicks: the host delivers
// presses only.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/host/window_messages.h"

namespace dpparts {

class CMouse {
 public:
  virtual ~CMouse() = default;
};

// Where a pane last saw the pointer and the one before, the left button's state and the one
// before, and whether the pointer is inside the pane.
//
// The panes look at the button in their refresh, every 33 ms, not at the press itself. A press
// is kept until a refresh has seen it: a click whose release comes before that refresh (a quick
// tap, a press and release the host delivers in one pump) still selects.
struct CPointer {
  // Takes WM_MOUSEMOVE, WM_LBUTTONUP and WM_MOUSELEAVE and answers true; other messages are the
  // pane's own. The host sends WM_MOUSELEAVE to a pane the pointer leaves: nothing to ask for.
  bool Track(uint32_t message, int64_t lParam) {
    switch (message) {
      case platform::WM_MOUSEMOVE:
        Move(lParam);
        m_inside = true;
        return true;
      case platform::WM_LBUTTONUP:
        SetButton(false);
        return true;
      case platform::WM_MOUSELEAVE:
        m_inside = false;
        return true;
      default:
        return false;
    }
  }

  // WM_MOUSEMOVE: the position in lParam becomes the current one.
  void Move(int64_t lParam) {
    m_prevX = m_x;
    m_prevY = m_y;
    m_x = platform::LowWord(lParam);
    m_y = platform::HighWord(lParam);
  }
  void SetButton(bool down) {
    m_prevButtonDown = m_buttonDown;
    m_buttonDown = down;
    if (down) m_pressNotSeen = true;
  }
  // For a refresh: whether the button is down or was pressed since the last refresh asked.
  bool TakePress() {
    const bool pressed = m_buttonDown || m_pressNotSeen;
    m_pressNotSeen = false;
    return pressed;
  }

  int32_t m_x = 0, m_y = 0, m_prevX = 0, m_prevY = 0;
  bool m_buttonDown = false, m_prevButtonDown = false;
  bool m_inside = false;
  bool m_pressNotSeen = false;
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
using dpparts::CPointer;
}  // namespace dpsound
