// Full-screen frame changes of the host window.
#include "app/window_frame.h"

#include "platform/host/display_modes.h"

namespace halm0 {

// Carries out full-screen switches on the host window. SavePlacement has to run before the switch,
// since ShowWindowed may fall back on the client size it noted. Without a window, the switches
// return false and the client size is 0x0.
void CWindowFrame::SavePlacement() {
  if (m_window) m_window->GetClientSize(&m_saved.width, &m_saved.height);
  if (m_save) m_save();
}

bool CWindowFrame::ShowFullScreen(bool exclusiveMode, Size) {
  if (!m_window) return false;
  return platform::SetWindowFullScreen(*m_window, exclusiveMode
                                                      ? platform::FullScreenKind::kExclusive
                                                      : platform::FullScreenKind::kDesktop);
}

bool CWindowFrame::ShowWindowed() {
  if (!m_window) return false;
  if (!platform::SetWindowFullScreen(*m_window, platform::FullScreenKind::kWindowed)) return false;
  // A fit callback places the window by itself, so the centred sizing below is left out.
  if (m_fit) {
    m_fit();
    return true;
  }
  // The windowed size starts at 0x0; until one is set, the size noted by SavePlacement is used.
  const Size size = m_windowed.width > 0 ? m_windowed : m_saved;
  return platform::SetWindowClientSizeCentred(*m_window, size.width, size.height);
}

Size CWindowFrame::GetClientSize() {
  Size size;
  if (m_window) m_window->GetClientSize(&size.width, &size.height);
  return size;
}

void CWindowFrame::Minimise() {
  if (m_window) m_window->Minimize();
}

void CWindowFrame::OpenMinimised() {
  if (m_window) m_window->Restore();
}

bool CWindowFrame::IsMinimised() { return m_window && platform::IsWindowMinimised(*m_window); }

}  // namespace halm0
