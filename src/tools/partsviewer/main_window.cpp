// The parts viewer's main window: its children, the refresh that drives them, the commands and
// the placement it keeps.
#include "tools/partsviewer/main_window.h"

#include "platform/codepage.h"
#include "platform/host/tool_frame.h"
#include "platform/message_box.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/viewer_kit/color_dialog.h"
#include "tools/viewer_kit/dialog_select_view_item.h"

namespace dpparts {

namespace {

using platform::MenuCommand;
using platform::MenuPopup;

// The tab window's style. Clipping its children keeps its own painting off the pages it holds. The
// pixel view takes a separate set of flags because it needs scroll bars.
constexpr uint32_t kPaneStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;

}  // namespace

// The menu strip shows no "&" marks: its texts go without them.
platform::MenuBar CMainWindow::Menu() {
  // Built anew at each call with no item checked, so marks left by an earlier window don't carry
  // over. A command handled in OnCommand can be picked from the menu only if it is listed here.
  return {
      MenuPopup("ファイル(F)", {MenuCommand(kCmdExit, "終了(X)        Alt+F4")}),
      MenuPopup("スプライト(S)", {MenuCommand(kCmdThumbnailBackground, "サムネイル背景色(C)..."),
                                  MenuCommand(kCmdHideHiddenSprites, "非表示をリストから消す(D)")}),
      MenuPopup("パーツ(P)", {MenuCommand(kCmdListItems, "表示リスト項目(L)..."),
                              MenuCommand(kCmdHideHiddenParts, "非表示をリストから消す(D)"),
                              MenuCommand(kCmdPartsCountDetail, "パーツ数の詳細(S)")}),
      MenuPopup("ビュー画面(V)", {MenuCommand(kCmdViewBackground, "背景色(C)...")}),
  };
}

// A command the menu lacks reads as unchecked.
bool CMainWindow::IsMenuItemChecked(uint32_t command) const {
  const platform::MenuItem* item = platform::FindMenuCommand(m_menu, command);
  return item && item->checked;
}

// Changes the mark in m_menu first, then hands the whole bar to the frame, so the strip shows the
// new state. Without a frame the mark still flips. The callers write the returned mark straight
// into a list's flag, which keeps mark and flag equal.
bool CMainWindow::FlipCheck(uint32_t command) {
  platform::MenuItem* item = platform::FindMenuCommand(m_menu, command);
  if (!item) return false;
  item->checked = !item->checked;
  if (platform::ToolFrame* frame = win32only::FrameOf(GetHwnd())) frame->SetMenuBar(m_menu);
  return item->checked;
}

CMainWindow::CMainWindow(void* instance, std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)), m_instance(instance) {}

CMainWindow::~CMainWindow() {
  // While this object is whole, so that WM_DESTROY saves and takes the children down.
  DestroyWindowAndClass();
}

// Reads through a temporary on the same key that m_placement saves under in OnDestroy, so no
// window is needed. The caller's values act as defaults. DPParts::Open deletes the old window
// first, so its position is already stored when this reads it.
void CMainWindow::LoadPlacement(WindowPlacement* placement) {
  CMainPlacement(kRegistryKey).Load(placement);
}

bool CMainWindow::Open(const std::string& title, WindowPlacement placement) {
  return m_placement.Open(
      *this, title,
      platform::WS_OVERLAPPEDWINDOW | platform::WS_CLIPCHILDREN | platform::WS_VISIBLE, placement);
}

// WM_SIZE and WM_MOVE both note the placement as it changes, and OnDestroy stores it. Messages
// without a case go to the default handling.
int64_t CMainWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_DESTROY:
      return OnDestroy(hwnd);
    case platform::WM_SIZE:
      m_placement.Note(hwnd);
      // The client size is packed in lParam, width low and height high: 0x02580320 gives 0x0320 =
      // 800 wide and 0x0258 = 600 high.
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

// The order matters. The view and the tab window come before the split window, which needs their
// handles. The sprite list's flag can be read only once the tab window exists. The status bar
// comes last and triggers the layout that makes room for it.
int64_t CMainWindow::OnCreate(HWND hwnd) {
  // The mark lookup below uses its result untested, so kCmdHideHiddenSprites has to stay in
  // Menu().
  m_menu = Menu();
  CreateViewWindow(hwnd);
  CreateTabWindow(hwnd);
  // The mark shows the sprite list's flag as it was loaded.
  if (m_tab && m_tab->SpritePage() && m_tab->SpritePage()->List())
    platform::FindMenuCommand(m_menu, kCmdHideHiddenSprites)->checked =
        m_tab->SpritePage()->List()->m_hideHidden;
  // Shown only after the mark is set, so the strip starts with the loaded state.
  if (platform::ToolFrame* frame = win32only::FrameOf(hwnd)) frame->SetMenuBar(m_menu);
  CreateSplitWindow(hwnd);
  m_timer.Start(hwnd, kRefreshMs);
  CreateStatusWindow(hwnd);
  return 0;
}

// A pane that cannot be made has shown the kit's box; the viewer goes on without it.
void CMainWindow::CreateViewWindow(HWND hwnd) {
  m_view = std::make_unique<CViewWindow>();
  // The pane writes itself through this pointer when clicked, and OnMouseWheel compares against
  // it. The pointer leads into this object, so the pane must not outlive it; OnDestroy deletes the
  // pane first.
  m_view->m_lastClickedPane = &m_lastClickedPane;
  m_view->LoadSettings();
  m_view->cleateWindow(
      "DPPartsViewWindow",
      platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0, 0,
      kPaneWidth, kPaneHeight, hwnd);
}

void CMainWindow::CreateTabWindow(HWND hwnd) {
  m_tab = std::make_unique<CTabWindow>();
  m_tab->m_lastClickedPane = &m_lastClickedPane;
  // The pane size is just a start value. The split window lays the pane out when it is resized.
  m_tab->cleateWindow("DPPartsTabWindow", kPaneStyle, 0, 0, kPaneWidth, kPaneHeight, hwnd);
}

// Two columns and one row: the tab window goes into cell (0, 0) at the left, the view into (1, 0)
// at the right.
void CMainWindow::CreateSplitWindow(HWND hwnd) {
  m_split = std::make_unique<CSplitWindow>(ViewerCopy::kParts);
  m_split->Init("DPGraphicEngineMainSplitWindow", hwnd, 2, 1, kBorderThickness,
                dpanalysis::RGB(210, 210, 210));
  // Both panes must have a window; if either failed, neither is put into a cell.
  if (m_tab && m_tab->GetHwnd() && m_view && m_view->GetHwnd()) {
    m_split->SetWindow(m_tab->GetHwnd(), 0, 0);
    m_split->SetWindow(m_view->GetHwnd(), 1, 0);
  }
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  // Takes the full client height, since the status bar doesn't exist yet. CreateStatusWindow runs
  // the layout again with the bar's height taken off.
  m_split->Resize(width, height);
}

void CMainWindow::CreateStatusWindow(HWND hwnd) {
  m_status.m_parent = hwnd;
  // On failure m_status.m_hwnd stays unset. OnSize then gives the split window the whole height,
  // and UpdateStatusText writes nothing.
  if (!m_statusWindow.Create(hwnd, 1, false)) return;
  m_status.m_hwnd = m_statusWindow.GetHwnd();
  // A placeholder that the first OnTimer replaces.
  m_statusWindow.SetText(0, "***** StatusBar *****", false);
  // The split window leaves the status bar its room from the start.
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  OnSize(hwnd, width, height);
}

// Puts the bar along the bottom edge and gives the split window the rest. It can run while the
// children are still being made, so each is tested: no bar means a height of 0 taken off, no split
// window means nothing to resize.
int64_t CMainWindow::OnSize(HWND, int32_t width, int32_t height) {
  int32_t statusHeight = 0;
  if (HWND status = m_status.m_hwnd) {
    statusHeight = dpanalysis::CStatusBar::kHeight;
    win32only::MoveWindow(status, 0, height - statusHeight, width, statusHeight);
  }
  if (m_split) m_split->Resize(width, height - statusHeight);
  return 0;
}

// Notes the placement while the window still has one, then saves it. The timer stops before any
// pane goes, so no refresh meets a half-removed window. Clearing m_lastClickedPane drops a pointer
// to a pane that is now deleted. Afterwards the pane pointers are null, which the other methods
// test for.
int64_t CMainWindow::OnDestroy(HWND hwnd) {
  m_placement.Note(hwnd);
  m_placement.Save();
  m_timer.Kill();
  // Each child's own WM_DESTROY runs (the lists and the view save their settings there).
  if (m_view) m_view->DestroyWindowAndClass();
  m_view.reset();
  if (m_tab) m_tab->DestroyWindowAndClass();
  m_tab.reset();
  m_split.reset();
  m_statusWindow.DestroyAndUnregister();
  m_status.m_hwnd = nullptr;
  m_lastClickedPane = nullptr;
  return 0;
}

// Runs every 33 ms. The tab window refreshes before the view, because the view follows the sprite
// number chosen there. The view draws after that, so a new sprite, zoom or background appears in
// the same pass.
void CMainWindow::OnTimer() {
  // A pane that could not make its font or back buffer closes the viewer, without a message.
  CDPPartsWindow* partsPage = m_tab ? m_tab->PartsPage() : nullptr;
  CPartsInfoWindow* detail = partsPage ? partsPage->m_detail.get() : nullptr;
  CPartsWindow* partsPane = detail ? detail->GetPartsWindow() : nullptr;
  if ((m_view && m_view->IsFailed()) || (partsPane && partsPane->IsFailed())) {
    // This ends in OnDestroy, which deletes the panes the local pointers lead to, so nothing may
    // follow but the return.
    DestroyWindowAndClass();
    return;
  }
  if (m_split) m_split->Update();
  if (m_tab) m_tab->Refresh();
  if (m_tab && m_view) {
    const int32_t number = m_tab->GetCurrentSpriteNumber();
    // The image is rebuilt only when the number changes, not at every tick. Going from sprite 5 to
    // 7, a successful SetSprite(7) records 7 and later ticks skip this block. If it fails, -1 is
    // recorded, so 7 differs again at the next tick and the load is retried.
    if (number != m_view->m_currentSprite) {
      if (m_view->SetSprite(number)) {
        m_view->m_currentSprite = number;
        m_view->RebuildImage();
      } else {
        // The copy is emptied; a later return to the sprite shown before loads it again.
        m_view->m_currentSprite = -1;
      }
    }
  }
  if (m_view) m_view->Refresh();
  UpdateStatusText();
}

// Shows the part counts on the parts page and the sprite list's text otherwise. Unless both pages
// exist the text stays empty, which clears the bar.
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
  if (m_view && m_lastClickedPane == m_view.get()) {
    // The high word is a signed distance, 120 to a notch. Only the sign of the result counts:
    // 0xFF88 is -120, giving -1 and one step down, while 240 gives 2 and still just one step up.
    // ClampZoom keeps the zoom in its range.
    const int32_t notches = int32_t(int16_t(uint16_t(wParam >> 16))) / 120;
    // The view redraws at the next refresh.
    m_view->m_zoom = CViewWindow::ClampZoom(
        m_view->m_zoom + (notches < 0 ? -CViewWindow::kZoomStep : CViewWindow::kZoomStep));
  }
  // The tab window gets the wheel message even when the view has used it; it holds the same
  // last-clicked pointer to decide by.
  if (m_tab) m_tab->RouteMouseWheel(wParam);
  return 0;
}

// The low 16 bits carry the command. Exit returns at once because the panes are gone after it. The
// view's background needs no tab window, so it is handled before the m_tab test on which the
// remaining handlers rely.
int64_t CMainWindow::OnCommand(HWND hwnd, uint64_t wParam) {
  const uint32_t command = uint32_t(wParam & 0xFFFF);
  if (command == kCmdExit) {
    // The game keeps running; the object stays until the next Open or Close.
    DestroyWindowAndClass();
    return 0;
  }
  if (command == kCmdViewBackground) {
    if (m_view) SelectViewBackground(hwnd);
    return 0;
  }
  if (!m_tab) return 0;
  switch (command) {
    case kCmdThumbnailBackground:
      SelectThumbnailColor(hwnd);
      break;
    case kCmdHideHiddenSprites:
      ToggleHideHiddenSprites();
      break;
    case kCmdListItems:
      SelectViewItems(hwnd);
      break;
    case kCmdHideHiddenParts:
      ToggleHideHiddenParts();
      break;
    case kCmdPartsCountDetail:
      ShowPartsCountDetail();
      break;
    default:
      break;
  }
  return 0;
}

uint32_t CMainWindow::ChooseColor(HWND hwnd, uint32_t initial) {
  CColorDialog dialog;
  return dialog.Choose(hwnd, initial);
}

// The dialog opens even without a thumbnail, starting from colour 0, and the choice is then
// dropped. Otherwise the current sprite is set again so that the picture is remade over the new
// background.
void CMainWindow::SelectThumbnailColor(HWND hwnd) {
  CDPSpriteWindow* page = m_tab->SpritePage();
  CThumbnailWindow* thumbnail = page ? page->Thumbnail() : nullptr;
  const uint32_t colour = ChooseColor(hwnd, thumbnail ? thumbnail->m_background : 0);
  if (!thumbnail) return;
  thumbnail->m_background = colour;
  thumbnail->SetSprite(thumbnail->m_currentSprite);
}

void CMainWindow::SelectViewBackground(HWND hwnd) {
  m_view->m_background = ChooseColor(hwnd, m_view->m_background);
  // Needed here because OnTimer rebuilds only on a change of sprite number.
  m_view->RebuildImage();
}

// The mark flips even when there is no list to take it. The flag written is the one OnCreate reads
// to set the mark.
void CMainWindow::ToggleHideHiddenSprites() {
  const bool on = FlipCheck(kCmdHideHiddenSprites);
  CDPSpriteWindow* page = m_tab->SpritePage();
  if (page && page->List()) page->List()->m_hideHidden = on;
}

// The column switches go in and come back through m_item, so the dialog's result needs no test.
void CMainWindow::SelectViewItems(HWND hwnd) {
  CDialogSelectViewItem dialog;
  dialog.m_item = m_tab->GetListItems();
  dialog.DoModal(hwnd);
  // After cancel the dialog's switches are the list's own.
  CDPPartsWindow* page = m_tab->PartsPage();
  if (page && page->m_list) page->m_list->SetColumnFlags(dialog.m_item);
}

void CMainWindow::ToggleHideHiddenParts() {
  const bool on = FlipCheck(kCmdHideHiddenParts);
  CDPPartsWindow* page = m_tab->PartsPage();
  if (page && page->m_list) page->m_list->m_hideHiddenParts = on;
}

// The box appears in every case; away from the parts page its text is empty.
void CMainWindow::ShowPartsCountDetail() {
  std::string text;
  if (m_tab->PartsPage() && m_tab->SpritePage() && m_tab->CurrentPage() == CTabWindow::kPartsPage)
    text = m_tab->PartsPage()->GetPartsCountDetail();
  platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("パーツ数の詳細"), text);
}

}  // namespace dpparts
