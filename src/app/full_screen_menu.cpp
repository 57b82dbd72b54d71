// The top-edge menu's timing and choices.
#include "app/full_screen_menu.h"

#include "platform/host/window_messages.h"

namespace halm0 {

namespace {
// Runs the menu as a small state machine driven by the caller's clock and cursor. CheckTop times
// how long the cursor rests on row 0 and calls Open; Position then turns elapsed time into the
// slide's offset, and the Choose methods post a message before closing.
constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmSysCommand = 0x0112;
}  // namespace

void CFullScreenMenu::CheckTop(int32_t y, uint32_t now, int32_t width, int32_t height) {
  if (y != 0) {
    m_atTop = false;
    return;
  }
  if (!m_atTop) {
    m_atTop = true;
    m_atTopSince = now;
    return;
  }
  // Unsigned subtraction keeps the delay right when the tick counter wraps. Further calls on row 0
  // are harmless, as Open refuses while the menu is open.
  if (now - m_atTopSince >= kOpenDelayMs) Open(now, width, height);
}

bool CFullScreenMenu::Open(uint32_t now, int32_t width, int32_t height) {
  if (!m_closed) return false;
  m_width = width;
  m_height = height;
  m_openedAt = now;
  m_position = -height;
  m_slidIn = false;
  m_closed = false;
  return true;
}

void CFullScreenMenu::Close() {
  m_closed = true;
  m_slidIn = false;
}

int32_t CFullScreenMenu::Position(uint32_t now, int32_t cursorY) {
  if (m_closed) return -m_height;
  if (m_slidIn) return 0;
  const uint32_t elapsed = now - m_openedAt;
  if (elapsed >= kSlideMs) {
    m_slidIn = true;
    m_position = 0;
    return 0;
  }
  // With height 40, 75 ms gives 75 * 40 / 150 - 40 = -20, half the strip showing.
  m_position = int32_t(int64_t(elapsed) * m_height / kSlideMs) - m_height;
  if (cursorY > m_position + m_height + 1) Close();
  return m_position;
}

void CFullScreenMenu::CheckLeave(int32_t cursorY) {
  if (!m_closed && cursorY > m_position + m_height + 1) Close();
}

void CFullScreenMenu::Choose(uint32_t command) {
  if (m_post) m_post(kWmCommand, command);
  Close();
}

void CFullScreenMenu::ChooseClose() {
  if (m_post) m_post(platform::WM_CLOSE, 0);
  Close();
}

void CFullScreenMenu::ChooseSystemCommand(uint32_t command) {
  if (m_post) m_post(kWmSysCommand, command);
  Close();
}

}  // namespace halm0
