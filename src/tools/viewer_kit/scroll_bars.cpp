// The scroll-bar holders over the panes' scroll bars.
#include "tools/viewer_kit/scroll_bars.h"

#include <algorithm>

namespace dpparts {

void CGuiScrollBar::Update() {
  win32only::SCROLLINFO info;
  // The mask leaves out the position, so a changed count or page does not send the pane back to
  // its start.
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE;
  info.min = 0;
  info.max = std::max(m_count - 1, 0);
  info.page = uint32_t(std::max(m_page, 0));
  win32only::SetScrollInfo(m_hwnd, m_bar, info);
}

int32_t CGuiScrollBar::Position() const {
  win32only::SCROLLINFO info;
  // A failed query reads as position 0.
  return win32only::GetScrollInfo(m_hwnd, m_bar, &info) ? info.pos : 0;
}

void CGuiScrollBar::ScrollByWheel(uint64_t wParam, int32_t steps) {
  constexpr int32_t kNotch = 120;
  // The high word has to pass through a signed 16-bit type: 0xFF88 is a turn of -120, not 65416.
  const int32_t delta = int16_t(uint16_t((wParam >> 16) & 0xFFFF));
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_POS;
  // With steps at 3, a delta of 240 moves the position back by 6 and -120 moves it on by 3. The
  // division drops the remainder, and nothing carries it to the next message.
  info.pos = Position() - delta / kNotch * steps;
  win32only::SetScrollInfo(m_hwnd, m_bar, info);
}

int32_t CGuiScrollBar::OnScroll(uint32_t code) {
  win32only::SCROLLINFO info;
  if (!win32only::GetScrollInfo(m_hwnd, m_bar, &info)) return 0;
  int32_t pos = info.pos;
  switch (code) {
    case platform::SB_LINEUP:
    case SB_TOP:
      pos -= 1;
      break;
    case platform::SB_LINEDOWN:
    case SB_BOTTOM:
      pos += 1;
      break;
    case platform::SB_PAGEUP:
      pos -= m_page;
      break;
    case platform::SB_PAGEDOWN:
      pos += m_page;
      break;
    case platform::SB_THUMBTRACK:
      // The code holds no position, so the thumb's place under the mouse comes from the bar
      // itself.
      pos = info.trackPos;
      break;
    default:
      break;
  }
  pos = std::max(pos, info.min);
  if (pos >= info.max) pos = info.max - 1;
  win32only::SCROLLINFO set;
  set.mask = win32only::SIF_POS;
  set.pos = pos;
  return win32only::SetScrollInfo(m_hwnd, m_bar, set);
}

void ScrollFromMessage(uint32_t message, uint64_t wParam, CGuiScrollBar& horizontal,
                       CGuiScrollBar& vertical) {
  // Every message other than WM_HSCROLL goes to the vertical bar, so callers pass the two scroll
  // messages alone.
  CGuiScrollBar& bar = message == platform::WM_HSCROLL ? horizontal : vertical;
  bar.OnScroll(uint32_t(wParam & 0xFFFF));
}

}  // namespace dpparts
