// The parts viewer's main window: its children, the refresh that drives them, the commands and
// the placement it keeps.
#include "tools/partsviewer/main_window.h"

#include "platform/codepage.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/gdi_canvas.h"

namespace dpparts {

namespace {

constexpr uint32_t kPaneStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;

}  // namespace

CMainWindow::CMainWindow(void* instance, std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)), m_instance(instance) {}

CMainWindow::~CMainWindow() {
  // While this object is whole, so that WM_DESTROY saves and takes the children down.
  DestroyWindowAndClass();
}

void CMainWindow::LoadPlacement(WindowPlacement* placement) {
  CMainPlacement(kRegistryKey).Load(placement);
}

bool CMainWindow::Open(const std::string& title, WindowPlacement placement) {
  return m_placement.Open(
      *this, title,
      platform::WS_OVERLAPPEDWINDOW | platform::WS_CLIPCHILDREN | platform::WS_VISIBLE, placement);
}

int64_t CMainWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_DESTROY:
      return OnDestroy(hwnd);
    case platform::WM_SIZE:
      m_placement.Note(hwnd);
      return OnSize(hwnd, platform::LowWord(lParam), platform::HighWord(lParam));
    case platform::WM_MOVE:
      m_placement.Note(hwnd);
      return 0;
    case platform::WM_COMMAND:
      return OnCommand(hwnd, wParam);
    case platform::WM_TIMER:
      OnTimer();
      return 0;
    case platform::WM_MOUSEWHEEL:
      return OnMouseWheel(wParam);
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CMainWindow::OnCreate(HWND hwnd) {
  CreateTabWindow(hwnd);
  CreateSplitWindow(hwnd);
  m_timer.Start(hwnd, kRefreshMs);
  CreateStatusWindow(hwnd);
  return 0;
}

void CMainWindow::CreateTabWindow(HWND hwnd) {
  m_tab = std::make_unique<CTabWindow>();
  m_tab->m_lastClickedPane = &m_lastClickedPane;
  m_tab->cleateWindow("DPPartsTabWindow", kPaneStyle, 0, 0, kPaneWidth, kPaneHeight, hwnd);
}

void CMainWindow::CreateSplitWindow(HWND hwnd) {
  m_split = std::make_unique<CSplitWindow>(ViewerCopy::kParts);
  m_split->Init("DPGraphicEngineMainSplitWindow", hwnd, 2, 1, kBorderThickness,
                dpanalysis::RGB(210, 210, 210));
  if (m_tab && m_tab->GetHwnd()) m_split->SetWindow(m_tab->GetHwnd(), 0, 0);
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  m_split->Resize(width, height);
}

void CMainWindow::CreateStatusWindow(HWND hwnd) {
  m_status.m_parent = hwnd;
  if (!m_statusWindow.Create(hwnd, 1, false)) return;
  m_status.m_hwnd = m_statusWindow.GetHwnd();
  m_statusWindow.SetText(0, "***** StatusBar *****", false);
  // The split window leaves the status bar its room from the start.
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  OnSize(hwnd, width, height);
}

int64_t CMainWindow::OnSize(HWND, int32_t width, int32_t height) {
  int32_t statusHeight = 0;
  if (HWND status = m_status.m_hwnd) {
    statusHeight = dpanalysis::CStatusBar::kHeight;
    win32only::MoveWindow(status, 0, height - statusHeight, width, statusHeight);
  }
  if (m_split) m_split->Resize(width, height - statusHeight);
  return 0;
}

int64_t CMainWindow::OnDestroy(HWND hwnd) {
  m_placement.Note(hwnd);
  m_placement.Save();
  m_timer.Kill();
  // Each child's own WM_DESTROY runs (the lists and the view save their settings there).
  if (m_tab) m_tab->DestroyWindowAndClass();
  m_tab.reset();
  m_split.reset();
  m_statusWindow.DestroyAndUnregister();
  m_status.m_hwnd = nullptr;
  m_lastClickedPane = nullptr;
  return 0;
}

void CMainWindow::OnTimer() {
  if (m_split) m_split->Update();
  if (m_tab) m_tab->Refresh();
  UpdateStatusText();
}

void CMainWindow::UpdateStatusText() {
  std::string text;
  if (m_tab && m_tab->PartsPage() && m_tab->SpritePage()) {
    if (m_tab->CurrentPage() == CTabWindow::kPartsPage)
      text = m_tab->PartsPage()->GetPartsCountSummary();
    else if (CDPSpriteListWindow* sprites = m_tab->SpritePage()->List())
      text = sprites->GetStatusText();
  }
  if (m_status.m_hwnd) m_statusWindow.SetText(0, text, false);
}

int64_t CMainWindow::OnMouseWheel(uint64_t wParam) {
  if (m_tab) m_tab->RouteMouseWheel(wParam);
  return 0;
}

int64_t CMainWindow::OnCommand(HWND, uint64_t) { return 0; }

}  // namespace dpparts
