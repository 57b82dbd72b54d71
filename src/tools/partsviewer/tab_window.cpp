// The parts viewer's tab window: the strip, the two pages and what the main window asks of them.
#include "tools/partsviewer/tab_window.h"

#include <utility>

#include "platform/codepage.h"
#include "tools/kit/gdi_canvas.h"

namespace dpparts {

namespace {

// Switches between a parts page and a sprite page under a drawn tab strip, and passes refreshes,
// wheel turns and sprite queries to the current one. Both pages are made in WM_CREATE and kept
// until WM_DESTROY; choosing a tab only shows one and hides the other. Presses are resolved from
// the position that m_pointer gathers ahead of the message switch. The m_lastClickedPane slot is
// shared with the pages, so it has to be set before the window is made, and it decides which pane
// gets the wheel.
constexpr uint32_t kPageStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;

}  // namespace

CTabWindow::CTabWindow(std::string className) : CWindow(ViewerCopy::kParts, std::move(className)) {}

// Destroying the window normally reaches DestroyPages through WM_DESTROY. The second call covers a
// window that was never made, and finds null pointers otherwise.
CTabWindow::~CTabWindow() {
  DestroyWindowAndClass();
  DestroyPages();
}

// Each page's window is taken down while its object is still whole, and the reset afterwards makes
// a repeated call do nothing.
void CTabWindow::DestroyPages() {
  if (m_partsPage) m_partsPage->DestroyWindowAndClass();
  m_partsPage.reset();
  if (m_spritePage) m_spritePage->DestroyWindowAndClass();
  m_spritePage.reset();
}

int64_t CTabWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  // The pointer sees each message first; one that it reports as handled goes no further.
  if (m_pointer.Track(message, lParam)) return 0;
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      return OnSize(hwnd, lParam);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_LBUTTONDOWN:
      return OnLButtonDown(hwnd);
    case platform::WM_DESTROY:
      // The pages' own WM_DESTROY runs while they go (the lists save their settings there).
      DestroyPages();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CTabWindow::OnCreate(HWND hwnd) {
  m_strip.m_left = kStripLeft;
  m_strip.m_textHeight = kStripTextHeight;
  MakeListFont(m_strip.m_font, kStripTextHeight);
  m_strip.m_background = RGB(100, 100, 100);
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  CreatePages(hwnd, width, height);
  m_strip.m_columns.clear();
  // The order of the tabs matters: OnLButtonDown compares the hit index with kPartsPage (0) and
  // kSpritePage (1), so the parts tab has to be added first.
  m_strip.AddColumn(platform::Sys(" ﾊﾟｰﾂ "));
  m_strip.AddColumn(platform::Sys(" ｽﾌﾟﾗｲﾄ "));
  // Both pages are made with WS_VISIBLE, so the sprite page is hidden here to agree with
  // m_currentPage, which starts as kPartsPage.
  if (HWND sprites = m_spritePage->GetHwnd()) win32only::ShowWindow(sprites, win32only::SW_HIDE);
  return 0;
}

// A page that cannot be made has shown the kit's box; the tab window goes on without it.
void CTabWindow::CreatePages(HWND hwnd, int32_t width, int32_t height) {
  m_partsPage = std::make_unique<CDPPartsWindow>();
  // The slot is handed over before cleateWindow, because a page passes it on to its panes while
  // its own window is being created, as the sprite page does in its OnCreate.
  m_partsPage->m_lastClickedPane = m_lastClickedPane;
  m_partsPage->cleateWindow("DPPartsDPPartsWindow", kPageStyle, 0, kStripHeight, width, height,
                            hwnd);
  m_spritePage = std::make_unique<CDPSpriteWindow>();
  m_spritePage->m_lastClickedPane = m_lastClickedPane;
  m_spritePage->cleateWindow("DPPartsDPSpriteWindow", kPageStyle, 0, kStripHeight, width, height,
                             hwnd);
}

int64_t CTabWindow::OnSize(HWND hwnd, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  m_strip.Resize(hwnd, width, kStripHeight);
  // The hidden page is moved too, so it already has the right size when its tab is chosen. In a
  // client area of 400 by 600 each page sits at y 24 and is 576 high.
  for (CWindow* page :
       {static_cast<CWindow*>(m_partsPage.get()), static_cast<CWindow*>(m_spritePage.get())})
    if (page && page->GetHwnd())
      win32only::MoveWindow(page->GetHwnd(), 0, kStripHeight, width, height - kStripHeight);
  Refresh();
  return 0;
}

int64_t CTabWindow::OnPaint(HWND hwnd) {
  if (!m_strip.m_back.IsCreated()) return 0;
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas screen(&surface);
  const dpanalysis::CGdiCanvas strip(&m_strip.m_back);
  screen.BitBlt(0, 0, m_strip.m_back.GetWidth(), kStripHeight, strip, 0, 0);
  return 0;
}

int64_t CTabWindow::OnLButtonDown(HWND) {
  // A press on the strip makes this window the last clicked one. It matches none of the panes in
  // RouteMouseWheel, so the wheel does nothing until a pane is pressed again.
  if (m_lastClickedPane) *m_lastClickedPane = this;
  m_pointer.SetButton(true);
  const int page = m_strip.HitTest(0, m_pointer.m_x, m_pointer.m_y);
  // A press beside both tabs keeps the page (and the strip its lit tab).
  if (page == kPartsPage || page == kSpritePage) ShowPage(page);
  return 0;
}

// Pressing the tab of the page already shown runs through here as well, and takes the parts
// snapshot or sets the sprite flag again.
void CTabWindow::ShowPage(int32_t page) {
  m_currentPage = page;
  CWindow* shown = m_partsPage.get();
  CWindow* hidden = m_spritePage.get();
  if (page == kSpritePage) std::swap(shown, hidden);
  if (shown && shown->GetHwnd()) win32only::ShowWindow(shown->GetHwnd(), win32only::SW_SHOW);
  if (hidden && hidden->GetHwnd()) win32only::ShowWindow(hidden->GetHwnd(), win32only::SW_HIDE);
  // The chosen page reads the engine at once; its next refresh sets the flag by its own count.
  if (page == kPartsPage && m_partsPage) m_partsPage->TakeSnapshot();
  if (page == kSpritePage && m_spritePage) m_spritePage->m_engine.changed = true;
}

void CTabWindow::Refresh() {
  if (!m_partsPage || !m_spritePage) return;
  m_strip.Draw(0, m_pointer.m_inside, m_pointer.m_x, m_pointer.m_y);
  if (m_currentPage == kPartsPage)
    m_partsPage->Refresh();
  else
    m_spritePage->Refresh();
  CDPPartsListWindow* parts = m_partsPage->m_list.get();
  CDPSpriteListWindow* sprites = m_spritePage->List();
  // A selected number of 0 is not passed on, so clearing the selection does not reach the sprite
  // list from here.
  if (parts && parts->GetSelectedNumber() != 0 && sprites)
    sprites->SetHighlightPart(parts->GetSelectedNumber());
  if (HWND hwnd = GetHwnd()) {
    win32only::InvalidateRect(hwnd);
    win32only::UpdateWindow(hwnd);
  }
}

int32_t CTabWindow::GetCurrentSpriteNumber() {
  if (m_currentPage == kPartsPage && m_spritePage && m_partsPage) {
    CPartsInfoWindow* detail = m_partsPage->m_detail.get();
    CPartsWindow* parts = detail ? detail->GetPartsWindow() : nullptr;
    return parts ? parts->GetCurrentSurfaceNumber() : 0;
  }
  // The selected key is returned as it stands, without a check that the engine still has a sprite
  // of that number.
  if (m_currentPage == kSpritePage && m_partsPage && m_spritePage) {
    CDPSpriteListWindow* sprites = m_spritePage->List();
    return sprites ? sprites->GetSelectedKey() : 0;
  }
  return 0;
}

void CTabWindow::RouteMouseWheel(uint64_t wParam) {
  // The pointer is only compared with the panes below, never dereferenced. As it is not null from
  // here on, a pane that does not exist cannot equal it, which is why the comparisons need no null
  // check of their own.
  const CWindow* last = m_lastClickedPane ? *m_lastClickedPane : nullptr;
  if (!last) return;
  if (m_currentPage == kPartsPage && m_partsPage) {
    if (CDPPartsListWindow* list = m_partsPage->m_list.get(); list == last)
      list->OnMouseWheel(wParam);
    if (CPartsInfoWindow* detail = m_partsPage->m_detail.get()) {
      if (CChildWindow* tree = detail->GetChildWindow(); tree == last) tree->OnWheel(wParam);
      if (CPartsWindow* parts = detail->GetPartsWindow(); parts == last)
        parts->OnMouseWheel(wParam);
    }
  } else if (m_currentPage == kSpritePage && m_spritePage) {
    if (CDPSpriteListWindow* list = m_spritePage->List(); list == last) list->OnMouseWheel(wParam);
  }
}

// The items come from the parts page even while the sprite page is shown; without a parts page the
// result is a default item.
CListItem CTabWindow::GetListItems() const {
  return m_partsPage ? m_partsPage->GetListItems() : CListItem();
}

}  // namespace dpparts
