// The main window's size and placement: the fit, the restore command, the remembered place, the
// size change with its device rebuild, the drag kept at the view's ratio, and free-resize.
#include <algorithm>

#include "app/main_window.h"
#include "iface/graph_engine.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace halm0 {

using namespace platform;

SizingMetrics CMainWindow::GetSizingMetrics() {
  SizingMetrics m;
  DisplayMetrics display;
  if (!m_window || !m_window->GetDisplayMetrics(&display)) return m;
  // The host's frame and caption lie outside the window; the strip is its menu bar.
  m.menu = display.menuHeight;
  m.screenLeft = display.screen.x;
  m.screenTop = display.screen.y;
  m.screenWidth = display.screen.width;
  m.screenHeight = display.screen.height;
  m.virtualScreen = {display.virtualScreen.x, display.virtualScreen.y,
                     display.virtualScreen.x + display.virtualScreen.width,
                     display.virtualScreen.y + display.virtualScreen.height};
  m.maxTrackWidth = display.usable.width;
  m.maxTrackHeight = display.usable.height;
  return m;
}

void CMainWindow::FitWindow(bool centre) {
  if (!m_window || !m_window->IsCreated()) return;
  const bool fullScreen = IsFullScreen();
  const bool useSaved = !fullScreen && !centre && m_settings.m_setting3;
  int32_t targetWidth = m_viewWidth, targetHeight = m_viewHeight;
  if (fullScreen) {
    targetWidth = m_clientWidth;
    targetHeight = m_clientHeight;
  } else if (useSaved && m_settings.m_clientWidth > 0 && m_settings.m_clientHeight > 0) {
    // A record that never saw an orderly exit holds no size: the view's is used then.
    targetWidth = m_settings.m_clientWidth;
    targetHeight = m_settings.m_clientHeight;
  }
  const SizingMetrics metrics = GetSizingMetrics();
  for (int attempt = 0; attempt < 3; ++attempt) {
    int32_t l = 0, t = 0, r = 0, b = 0, cw = 0, ch = 0;
    if (!m_window->GetWindowRect(&l, &t, &r, &b) || !m_window->GetClientSize(&cw, &ch)) break;
    const int32_t windowWidth = targetWidth + (r - l - cw);
    const int32_t windowHeight = targetHeight + (b - t - ch);
    int32_t left = 0, top = 0;
    if (!fullScreen)
      FitPosition(metrics, windowWidth, windowHeight, useSaved, m_settings.m_windowLeft,
                  m_settings.m_windowTop, &left, &top);
    m_window->SetWindowRect(left, top, windowWidth, windowHeight);
    m_window->GetClientSize(&m_clientWidth, &m_clientHeight);
    if (m_clientWidth == targetWidth && m_clientHeight == targetHeight) break;
  }
  if (!m_settings.m_lastFullScreen &&
      (m_clientWidth != targetWidth || m_clientHeight != targetHeight)) {
    ErrorBox("%s", Sys("ウィンドウの尺寸が画面内に収まりませんでした。\n"
                       "フルスクリーン化してプレイすることをおすすめします。"));
  }
  m_window->Raise();
  m_surface.SetClientSize({m_clientWidth, m_clientHeight});
  if (IGraphEngine* engine = Engine()) engine->SetBackBufferSize(m_clientWidth, m_clientHeight);
}

bool CMainWindow::RestoreWindow() {
  if (!m_window || !m_window->IsCreated()) return false;
  if (m_window->IsMinimized() && !m_window->Restore()) return false;
  if (IsFullScreen() && !m_hooks->LeaveFullScreen()) return false;
  FitWindow(true);
  return true;
}

void CMainWindow::SaveWindowPlacement() {
  if (!m_window || !m_window->IsCreated() || m_window->IsMinimized() || IsFullScreen()) return;
  int32_t l = 0, t = 0, r = 0, b = 0;
  if (!m_window->GetWindowRect(&l, &t, &r, &b)) return;
  m_settings.m_windowLeft = l;
  m_settings.m_windowTop = t;
  m_settings.m_clientWidth = m_clientWidth;
  m_settings.m_clientHeight = m_clientHeight;
}

void CMainWindow::OnSize(int32_t width, int32_t height) {
  m_surface.SetClientSize({width, height});
  if (width == m_clientWidth && height == m_clientHeight) return;
  m_clientWidth = width;
  m_clientHeight = height;
  IGraphEngine* engine = Engine();
  if (engine) engine->SetBackBufferSize(width, height);
  if (m_freeResize) {
    m_viewWidth = width;
    m_viewHeight = height;
    m_surface.SetViewSize({width, height});
  }
  // During a full-screen switch the switch itself rebuilds.
  if (m_surface.IsSuspended()) return;
  if (m_presentationEnabled || (m_freeResize && engine && engine->IsInitialized())) RebuildDevice();
}

void CMainWindow::RebuildDevice() {
  IGraphEngine* engine = Engine();
  if (!engine || !engine->IsInitialized()) {
    Present();
    return;
  }
  if (!engine->ReleaseDeviceObjects())
    ErrorBox("%s", Sys("ウィンドウ尺寸変更時のDirect3Dデバイス解放に失敗しました"));
  if (!engine->RestoreDeviceObjects())
    ErrorBox("%s", Sys("ウィンドウ尺寸変更時のDirect3Dデバイス再構築に失敗しました"));
  else
    m_surface.RewriteQuad();  // a size the presentation already had makes no new quad
}

// The host has no sizing message of its own: it reports the rectangle a user's drag reached and
// the edge it infers, and the window is set to the bent rectangle here.
void CMainWindow::OnSizing(const WindowMessage& message) {
  if (!m_window) return;
  WindowRect rect;
  RectFromParam(message.lParam, &rect.left, &rect.top, &rect.right, &rect.bottom);
  if (!IsFullScreen() && m_viewWidth > 0 && m_viewHeight > 0)
    rect = BendSizingRect(GetSizingMetrics(), int32_t(message.wParam), rect, m_viewWidth,
                          m_viewHeight, m_freeResize);
  m_window->SetWindowRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void CMainWindow::SetFreeResize(bool on) {
  if (on == m_freeResize) return;
  m_freeResize = on;
  if (on) return;
  m_hooks->LeaveFullScreen();
  m_viewWidth = m_initialViewWidth;
  m_viewHeight = m_initialViewHeight;
  m_surface.SetViewSize({m_viewWidth, m_viewHeight});
  FitWindow(false);
}

// Where the presentation puts the view in the client area.
void CMainWindow::GetViewPlacement(int32_t* left, int32_t* top, float* scaleX,
                                   float* scaleY) const {
  m_surface.GetViewOrigin(left, top);
  *scaleX = m_surface.GetScaleX();
  *scaleY = m_surface.GetScaleY();
}

}  // namespace halm0
