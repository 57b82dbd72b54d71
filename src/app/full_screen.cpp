// Entering and leaving full screen.
#include "app/full_screen.h"

#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace halm0 {

// Moves the window between its frame and full screen and answers the minimise, maximise and
// restore commands. Enter and Leave share one order: suspend the surface and release the device
// objects, change or give back the display mode, swap the frame, restore the device objects,
// resume. The result of SuspendPresentation is carried through the switch, since only true means
// there is an initialised engine to restore. m_fullScreen stays true while minimised, which tells
// a reopened window to change the mode again.
bool CFullScreen::SuspendPresentation() {
  m_surface.Suspend();
  m_surface.ReleaseObjects();
  IGraphEngine* engine = m_surface.PeekGraphEngine();
  if (!engine || !engine->IsInitialized()) return false;
  engine->ReleaseDeviceObjects();
  return true;
}

// restoreDevice must come from SuspendPresentation: true promises that the engine exists, so its
// pointer is used directly.
void CFullScreen::ResumePresentation(bool restoreDevice) {
  if (restoreDevice) m_surface.PeekGraphEngine()->RestoreDeviceObjects();
  m_surface.Resume();
}

void CFullScreen::TakeClientSize(Size client) {
  m_surface.SetClientSize(client);
  if (IGraphEngine* engine = m_surface.PeekGraphEngine())
    engine->SetBackBufferSize(client.width, client.height);
}

bool CFullScreen::ChangeDisplayMode() {
  const Size view = m_surface.GetViewSize();
  Size out;
  if (!m_display.Change(view.width, view.height, &out.width, &out.height)) return false;
  TakeClientSize(out);
  return true;
}

// Back to the frame the failed switch left, with working device objects and a fresh frame.
void CFullScreen::ReturnToWindowed(bool restoreDevice) {
  m_display.Restore();
  m_fullScreen = false;
  if (m_frame) {
    m_frame->ShowWindowed();
    TakeClientSize(m_frame->GetClientSize());
  }
  ResumePresentation(restoreDevice);
  if (m_present) m_present();
}

bool CFullScreen::Enter() {
  if (m_fullScreen) return true;
  // Taken before anything changes, as ShowWindowed may go back to this placement.
  if (m_frame) m_frame->SavePlacement();
  const bool released = SuspendPresentation();
  if (!ChangeDisplayMode()) {
    ErrorBox("%s", platform::Sys("フルスクリーンへの切り替えに失敗しました"));
    ReturnToWindowed(released);
    return false;
  }
  m_fullScreen = true;
  if (m_frame) m_frame->ShowFullScreen(m_display.IsChanged(), m_surface.GetClientSize());
  // When nothing was released, the && skips the restore, so a missing engine does not fail the
  // switch.
  if (released && !m_surface.PeekGraphEngine()->RestoreDeviceObjects()) {
    ErrorBox("%s", platform::Sys("Direct3Dの再構築に失敗しました"));
    ReturnToWindowed(true);
    return false;
  }
  m_surface.Resume();
  if (m_lastMode) *m_lastMode = true;
  return true;
}

bool CFullScreen::Leave() {
  if (!m_fullScreen) return true;
  const bool released = SuspendPresentation();
  if (!m_display.Restore()) {
    // The mode could not be given back: the window stays in full screen and keeps presenting.
    ResumePresentation(released);
    if (m_present) m_present();
    return false;
  }
  m_fullScreen = false;
  if (m_frame) {
    m_frame->ShowWindowed();
    TakeClientSize(m_frame->GetClientSize());
  }
  if (released && !m_surface.PeekGraphEngine()->RestoreDeviceObjects()) {
    m_surface.Resume();
    return false;
  }
  m_surface.Resume();
  if (m_lastMode) *m_lastMode = false;
  return true;
}

bool CFullScreen::SetDesktopResolution(bool on) {
  if (on == m_desktopResolution) return true;
  m_desktopResolution = on;
  m_display.SetKind(on ? DisplayKind::kDesktop : DisplayKind::kModeList);
  // SetKind only stores the kind, so a window already in full screen has to leave and enter again
  // to get the new mode.
  if (m_fullScreen) {
    Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(kResolutionSwitchPauseMs));
    Enter();
  }
  return true;
}

void CFullScreen::OnMinimise() {
  if (m_fullScreen) m_display.Restore();
  if (m_frame) m_frame->Minimise();
}

void CFullScreen::OnMaximise() {
  if (!m_frame) return;
  if (m_fullScreen) {
    if (!m_frame->IsMinimised()) return;
    // The mode goes first because it sets the client size that ShowFullScreen is given below.
    const bool changed = ChangeDisplayMode();
    m_frame->OpenMinimised();
    if (changed)
      m_frame->ShowFullScreen(m_display.IsChanged(), m_surface.GetClientSize());
    else
      Leave();
    return;
  }
  // Opened first, because Enter saves the placement and would otherwise do so while the window is
  // minimised.
  if (m_frame->IsMinimised()) m_frame->OpenMinimised();
  Enter();
}

void CFullScreen::OnRestore() {
  if (!m_frame) return;
  if (m_fullScreen) {
    // A minimised window returns to full screen, a visible one to its frame.
    if (m_frame->IsMinimised())
      OnMaximise();
    else
      Leave();
    return;
  }
  m_frame->OpenMinimised();
}

void CFullScreen::OnDeactivated(bool minimiseSetting) {
  if (!m_fullScreen || !minimiseSetting) return;
  m_display.Restore();
  if (m_frame) m_frame->Minimise();
}

}  // namespace halm0
