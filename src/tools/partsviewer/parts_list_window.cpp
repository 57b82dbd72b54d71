// The parts list window: its messages, the refresh, the wheel and the column settings.
#include "tools/partsviewer/parts_list_window.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace dpparts {

namespace {

// Shows the engine's parts as a scrolling, sortable text table. Scrolling, sizing and the wheel
// all end in Refresh, which rebuilds the rows if the snapshot changed, sorts them, formats those
// on screen and draws view and header before asking for a paint. A button press only records its
// point and the new sort key, which the next Refresh uses. LoadColumnFlags belongs before the
// window is made, since WM_CREATE applies the flags to the header and WM_DESTROY stores them.
constexpr int32_t kWheelRows = 3;
constexpr size_t kDefaultShownColumns = 6;

}  // namespace

CDPPartsListWindow::CDPPartsListWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CDPPartsListWindow::~CDPPartsListWindow() = default;

int64_t CDPPartsListWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam,
                                      int64_t lParam) {
  // The pointer sees each message first; one it reports as handled goes no further.
  if (m_pointer.Track(message, lParam)) return 0;
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      return OnSize(hwnd, lParam);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      Refresh();
      return 0;
    case platform::WM_LBUTTONDOWN:
      return OnLButtonDown();
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      SaveColumnFlags();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// The header items must be added before SetColumnFlags, which looks them up by text to show or
// hide them. Clearing first keeps a second creation from listing them twice.
int64_t CDPPartsListWindow::OnCreate(HWND hwnd) {
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  m_view.m_margin = kMargin;
  MakeListFont(m_view.m_font, kRowHeight);
  m_header.m_left = kMargin;
  m_header.m_textHeight = kRowHeight;
  MakeListFont(m_header.m_font, kRowHeight);
  m_header.m_background = RGB(180, 180, 180);
  m_header.m_columns.clear();
  for (const std::string& item : PartsListHeaderItems()) m_header.AddColumn(item);
  SetColumnFlags(m_columnFlags);
  return 0;
}

int64_t CDPPartsListWindow::OnSize(HWND hwnd, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // The vertical page counts rows, the horizontal one pixels: a height of 264 gives (264 - 24) /
  // 12 = 20 rows.
  m_vScroll.m_page = (height - kHeaderHeight) / kRowHeight;
  m_hScroll.m_page = width;
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Resize(hwnd, width, height - kHeaderHeight);
  m_header.Resize(hwnd, width, kHeaderHeight);
  Refresh();
  return 0;
}

int64_t CDPPartsListWindow::OnPaint(HWND hwnd) {
  PaintListWindow(hwnd, m_header, m_view, kHeaderHeight);
  return 0;
}

// Takes the point from m_pointer, not from the message. The view starts below the header, so a
// press at y 40 is 16 in the view and one on the header is negative.
int64_t CDPPartsListWindow::OnLButtonDown() {
  if (m_lastClickedPane) *m_lastClickedPane = this;
  m_pointer.SetButton(true);
  m_sortKey = SortKeyAfterClick(
      m_sortKey, m_header.HitTest(m_hScroll.Position(), m_pointer.m_x, m_pointer.m_y));
  m_view.m_clickY = m_pointer.m_y - kHeaderHeight;
  return 0;
}

void CDPPartsListWindow::BuildRows() {
  m_shownCounts.clear();
  m_hiddenCounts.clear();
  m_rows.clear();
  for (int32_t number : m_snapshot->numbers) {
    CPartsListRow row = CPartsListRow::Read(number);
    // Counted before the hidden parts are dropped, so the counts cover the whole snapshot whatever
    // m_hideHiddenParts says.
    ++(row.m_shown ? m_shownCounts : m_hiddenCounts)[row.m_kind];
    if (m_hideHiddenParts && !row.m_shown) continue;
    m_rows.push_back(std::move(row));
  }
  m_vScroll.m_count = int32_t(m_rows.size()) + 1;
  // In pixels, at half the row height per cell: 80 shown cells give (80 + 2) * 6 = 492.
  m_hScroll.m_count = (ShownHeaderCells(m_columnFlags) + 2) * (kRowHeight / 2);
  m_vScroll.Update();
  m_hScroll.Update();
}

// The rows from the scroll position on, as many as the client height holds plus one; the texts
// are rebuilt in place, so a refresh allocates nothing once the screen has been filled.
void CDPPartsListWindow::FormatVisibleRows() {
  win32only::RECT client;
  win32only::GetClientRect(GetHwnd(), &client);
  const int32_t top = std::max(m_vScroll.Position(), 0);
  // Rows may have gone since the last scroll; the floor of 0 also keeps std::clamp's upper bound
  // from falling below its lower one.
  const int32_t left = std::max(int32_t(m_rows.size()) - top, 0);
  const int32_t count = std::clamp((client.bottom - client.top) / kRowHeight + 1, 0, left);
  m_visibleTexts.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    CPartsListRow& row = m_rows[size_t(top + i)];
    row.m_columnFlags = m_columnFlags;
    row.Format(m_visibleTexts[size_t(i)]);
  }
}

void CDPPartsListWindow::Refresh() {
  if (m_snapshot && m_snapshot->changed) BuildRows();
  // Sorted even without a rebuild, as a click may have changed the key.
  SortPartsListRows(m_rows, m_sortKey);
  HWND hwnd = GetHwnd();
  // Without a window the rows and counts are still brought up to date.
  if (!hwnd) return;
  FormatVisibleRows();
  const int32_t scrollX = m_hScroll.Position();
  m_view.Draw(m_visibleTexts, scrollX, m_pointer.m_y - kHeaderHeight, m_pointer.TakePress());
  m_header.Draw(scrollX, m_pointer.m_inside, m_pointer.m_x, m_pointer.m_y);
  // UpdateWindow sends WM_PAINT at once, but only if some area is invalid, so the invalidation
  // comes first.
  win32only::InvalidateRect(hwnd);
  win32only::UpdateWindow(hwnd);
}

void CDPPartsListWindow::OnMouseWheel(uint64_t wParam) {
  if (GetHwnd()) m_vScroll.ScrollByWheel(wParam, kWheelRows);
  Refresh();
}

// The defaults are set first, so they stand when the key cannot be opened.
void CDPPartsListWindow::LoadColumnFlags() {
  for (size_t i = 0; i < kPartsListColumnCount; ++i)
    m_columnFlags.m_items[i] = i < kDefaultShownColumns;
  win32only::CRegistry key;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, kPartsSettingsKey)) return;
  for (size_t i = 0; i < kPartsListColumnCount; ++i) {
    uint32_t value = 0;
    if (key.ReadDword(kPartsListColumns[i].registryName, &value))
      m_columnFlags.m_items[i] = value == 1;
  }
}

void CDPPartsListWindow::SaveColumnFlags() {
  win32only::CRegistry key;
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, kPartsSettingsKey)) return;
  for (size_t i = 0; i < kPartsListColumnCount; ++i)
    key.WriteDword(kPartsListColumns[i].registryName, m_columnFlags.m_items[i] ? 1 : 0);
}

// Neither stores the settings nor redraws. The text must be converted just as in
// PartsListHeaderItems, since it names the header item.
void CDPPartsListWindow::SetColumnFlags(const CListItem& flags) {
  m_columnFlags = flags;
  for (size_t i = 0; i < kPartsListColumnCount; ++i)
    for (const char* item : kPartsListColumns[i].headerItems)
      if (item) m_header.SetColumnVisible(platform::Sys(item), flags.m_items[i]);
}

}  // namespace dpparts
