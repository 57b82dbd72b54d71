// The sound viewer's main window: its children, the refresh that drives them, the menu and the
// placement it keeps.
#include "tools/soundviewer/main_window.h"

#include "platform/host/menu.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/soundviewer/select_sound_items_dialog.h"

namespace dpsound {

namespace {

using platform::MenuCommand;
using platform::MenuPopup;

constexpr uint32_t kChildStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL;

}  // namespace

CMainWindow::CMainWindow(void* instance, std::string className)
    : CWindow(dpparts::ViewerCopy::kSound, std::move(className)), m_instance(instance) {}

CMainWindow::~CMainWindow() {
  // While this object is whole, so that WM_DESTROY saves and takes the children down.
  DestroyWindowAndClass();
}

// The menu strip shows no "&" marks: its texts go without them.
platform::MenuBar CMainWindow::Menu() {
  return {MenuPopup("ﾌｧｲﾙ(F)", {MenuCommand(kCmdExit, "終了(X)")}),
          MenuPopup("設定(C)", {MenuCommand(kCmdListItems, "表示リスト項目(L)...")})};
}

void CMainWindow::LoadPlacement(WindowPlacement* placement) {
  // A temporary reader is enough, so the placement can be fetched before any window exists.
  CMainPlacement(kRegistryKey).Load(placement);
}

bool CMainWindow::Open(const std::string& title, WindowPlacement placement) {
  // WM_CREATE runs inside this call, so the panes exist once it has succeeded. WS_CLIPCHILDREN
  // keeps the white fill of WM_PAINT off them.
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
      // A size message can come during creation, before the split window is made, hence the test.
      if (m_split) m_split->Resize(platform::LowWord(lParam), platform::HighWord(lParam));
      Refresh();
      return 0;
    case platform::WM_MOVE:
      m_placement.Note(hwnd);
      return 0;
    case platform::WM_TIMER:
      Refresh();
      return 0;
    case platform::WM_PAINT: {
      win32only::CWindowSurface surface(hwnd);
      dpanalysis::CGdiCanvas canvas(&surface);
      canvas.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(),
                      dpanalysis::RGB(255, 255, 255));
      return 0;
    }
    case platform::WM_COMMAND:
      return OnCommand(hwnd, wParam);
    case platform::WM_MOUSEWHEEL:
      // Each pane scrolls only while the pointer is inside it.
      if (m_list && m_list->GetHwnd())
        win32only::SendMessage(m_list->GetHwnd(), message, wParam, lParam);
      if (m_option && m_option->GetHwnd())
        win32only::SendMessage(m_option->GetHwnd(), message, wParam, lParam);
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// A step that fails makes the window fail to open (the kit shows its creation box).
int64_t CMainWindow::OnCreate(HWND hwnd) {
  if (platform::ToolFrame* frame = win32only::FrameOf(hwnd)) frame->SetMenuBar(Menu());
  // Ticks that come before all three children exist do no harm to creation, as Refresh returns at
  // once while one is missing.
  m_timer.Start(hwnd, kRefreshMs);
  // The order matters: the split window is made last because it takes the handles of the other
  // two. A result of -1 from WM_CREATE cancels the window.
  if (!MakeListWindow(hwnd) || !MakeOptionWindow(hwnd) || !MakeSplitWindow(hwnd)) return -1;
  return 0;
}

bool CMainWindow::MakeListWindow(HWND hwnd) {
  if (!m_list) {
    m_list = std::make_unique<CSoundListWindow>("DPSoundListWindow", kRegistryKey);
  }
  // The object may be reused, but a pane that already has a window counts as a failure and is not
  // made twice.
  if (m_list->GetHwnd()) return false;
  int32_t x = 0, y = 0, width = kChildWidth, height = kChildHeight;
  // The constants stand in for whatever has not been stored. The height read here is what places
  // the border.
  m_list->LoadPlacement(&x, &y, &width, &height);
  return m_list->cleateWindow("DPSoundListWindow", kChildStyle, x, y, width, height, hwnd);
}

bool CMainWindow::MakeOptionWindow(HWND hwnd) {
  if (!m_option) m_option = std::make_unique<COptionWindow>("DPOptionWindow");
  if (m_option->GetHwnd()) return false;
  return m_option->cleateWindow("DPOptionWindow", kChildStyle, 0, 0, kChildWidth, kChildHeight,
                                hwnd);
}

bool CMainWindow::MakeSplitWindow(HWND hwnd) {
  if (!m_split) {
    m_split = std::make_unique<CSplitWindow>(dpparts::ViewerCopy::kSound);
    if (!m_split->Init("DPSplitWindow", hwnd, 1, 2, kBorderThickness,
                       dpanalysis::RGB(210, 210, 210)))
      return false;
  }
  if (!m_list || !m_list->GetHwnd() || !m_option || !m_option->GetHwnd()) return false;
  // The cell is given as column, then row: 0, 0 is the upper pane and 0, 1 the lower.
  m_split->SetWindow(m_list->GetHwnd(), 0, 0);
  m_split->SetWindow(m_option->GetHwnd(), 0, 1);
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  // Laid out here explicitly, since a WM_SIZE that came earlier found no split window. The minimum
  // sizes are set first so that this layout can use them.
  m_split->Resize(width, height);
  return true;
}

int64_t CMainWindow::OnDestroy(HWND hwnd) {
  // The last placement is noted while the handle is still at hand, then saved.
  m_placement.Note(hwnd);
  m_placement.Save();
  // Each child's own WM_DESTROY runs (the list saves its height and switches there).
  if (m_list) m_list->DestroyWindowAndClass();
  m_list.reset();
  if (m_option) m_option->DestroyWindowAndClass();
  m_option.reset();
  m_split.reset();
  m_timer.Kill();
  return 0;
}

bool CMainWindow::Refresh() {
  if (!m_split || !m_list || !m_option) return true;
  const bool ok = m_list->Refresh() &&
                  m_option->Update(m_list->m_visibleRows,
                                   m_list->VerticalPosition() + m_list->SelectedLine()) &&
                  m_split->Update();
  HWND hwnd = GetHwnd();
  if (!hwnd) return false;
  if (!ok) {
    // This leads to OnDestroy, which deletes the panes, so no child may be used after it.
    win32only::DestroyWindow(hwnd);
    return false;
  }
  win32only::InvalidateRect(hwnd);
  win32only::UpdateWindow(hwnd);
  return true;
}

int64_t CMainWindow::OnCommand(HWND hwnd, uint64_t wParam) {
  // The command number is in the low 16 bits of wParam; the rest is cut off before comparing.
  switch (uint32_t(wParam & 0xFFFF)) {
    case kCmdExit:
      win32only::DestroyWindow(hwnd);
      break;
    case kCmdListItems:
      ChooseListItems(hwnd);
      break;
    default:
      break;
  }
  return 0;
}

void CMainWindow::ChooseListItems(HWND hwnd) {
  if (!m_list) return;
  CDialogSelectViewItem dialog;
  // The dialog edits a copy, so the list keeps drawing with its old switches until the dialog
  // closes.
  dialog.m_item = m_list->m_switches;
  dialog.DoModal(hwnd);
  // Cancel leaves the dialog's copy as it was given.
  if (m_list) m_list->m_switches = dialog.m_item;
}

}  // namespace dpsound
