// Holders of a window's standard scroll bars: the range is 0 .. count - 1 with a page, and a
// scroll code moves the position by one, by a page or to the thumb's tracking position.
#pragma once

#include <cstdint>

#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

inline constexpr uint32_t SB_TOP = 6;
inline constexpr uint32_t SB_BOTTOM = 7;

class CGuiScrollBar {
 public:
  explicit CGuiScrollBar(int bar) : m_bar(bar) {}
  virtual ~CGuiScrollBar() = default;

  // Range 0 .. count - 1 (0 .. 0 for no positions), the page, the position kept. A bar the
  // window's style holds stays, disabled, when nothing can scroll.
  void Update();
  // Moves the position for a scroll code (the low word of WM_HSCROLL / WM_VSCROLL) and answers
  // the position the bar took: raised to the range minimum, and a position at or past the maximum
  // becomes maximum - 1.
  int32_t OnScroll(uint32_t code);
  int32_t Position() const;
  // A mouse wheel turn (WM_MOUSEWHEEL's wParam, the signed delta in its high word): the position
  // moves against the delta by `steps` for every whole notch of 120; less than a notch moves
  // nothing.
  void ScrollByWheel(uint64_t wParam, int32_t steps);

  HWND m_hwnd = nullptr;  // set by the owner when its window is made
  int32_t m_reserved = 0;
  int m_bar;
  int32_t m_page = 0;
  int32_t m_count = 0;
  bool m_disableNoScroll = true;
};

class CGuiHScrollBar : public CGuiScrollBar {
 public:
  CGuiHScrollBar() : CGuiScrollBar(platform::SB_HORZ) {}
};

class CGuiVScrollBar : public CGuiScrollBar {
 public:
  CGuiVScrollBar() : CGuiScrollBar(platform::SB_VERT) {}
};

// A pane's WM_HSCROLL moves its horizontal bar, WM_VSCROLL its vertical one, by the scroll code
// in wParam's low word; the pane repaints after.
void ScrollFromMessage(uint32_t message, uint64_t wParam, CGuiScrollBar& horizontal,
                       CGuiScrollBar& vertical);

}  // namespace dpparts

namespace dpsound {
using dpparts::CGuiHScrollBar;
using dpparts::CGuiScrollBar;
using dpparts::CGuiVScrollBar;
using dpparts::ScrollFromMessage;
}  // namespace dpsound
