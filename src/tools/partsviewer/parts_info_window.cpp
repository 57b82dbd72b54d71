// The detail frame of the parts viewer: making, placing and taking down its two panes.
#include "tools/partsviewer/parts_info_window.h"

#include "platform/host/tool_frame.h"

namespace dpparts {

namespace {

constexpr uint32_t kPaneStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL;

}  // namespace

CPartsInfoWindow::CPartsInfoWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CPartsInfoWindow::~CPartsInfoWindow() { DestroyWindowAndClass(); }

int64_t CPartsInfoWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      if (m_split) m_split->Resize(platform::LowWord(lParam), platform::HighWord(lParam));
      return 0;
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      OnDestroy();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// A pane or border that cannot be made fails the frame's creation (the kit shows its box).
int64_t CPartsInfoWindow::OnCreate(HWND hwnd) {
  m_partsPane = std::make_unique<CPartsWindow>("DPPartsPartsWindow");
  m_partsPane->m_lastClickedPane = m_lastClickedPane;
  m_partsPane->m_snapshot = m_snapshot;
  m_treePane = std::make_unique<CChildWindow>("DPPartsChildWindow");
  m_treePane->m_lastClickedPane = m_lastClickedPane;
  m_treePane->m_snapshot = m_snapshot;
  m_split = std::make_unique<CSplitWindow>(ViewerCopy::kParts);
  if (!m_partsPane->cleateWindow("DPPartsPartsWindow", kPaneStyle, 0, 0, kPaneWidth, kPaneHeight,
                                 hwnd) ||
      !m_treePane->cleateWindow("DPPartsChildWindow", kPaneStyle, 0, 0, kPaneWidth, kPaneHeight,
                                hwnd) ||
      !m_split->Init("DPPartsSubSplitWindow", hwnd, kColumns, kRows, kBorderWidth, kBorderColour)) {
    OnDestroy();
    return -1;
  }
  m_split->SetWindow(m_partsPane->GetHwnd(), 0, 0);
  m_split->SetWindow(m_treePane->GetHwnd(), 0, 1);
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  m_split->Resize(width, height);
  return 0;
}

// Tree pane, parts pane, then the split window with its borders.
void CPartsInfoWindow::OnDestroy() {
  if (m_treePane) m_treePane->DestroyWindowAndClass();
  m_treePane.reset();
  if (m_partsPane) m_partsPane->DestroyWindowAndClass();
  m_partsPane.reset();
  m_split.reset();
}

}  // namespace dpparts
