// The parts page and its part-count texts.
#include "tools/partsviewer/parts_page.h"

#include <array>

#include "platform/codepage.h"
#include "platform/format_string.h"

namespace dpparts {

namespace {

// Two maps of part counts by kind, shown and hidden, become a one-line summary or a full table
// here, and the page window that owns the parts list and the detail pane is run. Both texts walk
// one table of kinds, which fixes their order and wording. The window makes its panes on WM_CREATE
// and gives them a pointer to its own snapshot, so the panes must go before it does. A refresh
// settles the snapshot's changed flag first and only then calls the panes, which read it.
struct KindCountText {
  int32_t kind;
  const char* summary;  // UTF-8 printf formats
  // Takes three integers, shown, hidden and their sum, where summary takes one; a new row must
  // keep to both argument lists.
  const char* detail;
};

// Kind codes 10 (a plain view without sprite) and 22 (movie) appear in neither text.
constexpr std::array<KindCountText, 21> kKindCountTexts = {{
    {0, "ﾎﾞﾀﾝ:%d, ", "　　　　　　　　　　　ボタン　%7d　%10d　%5d\n"},
    {1, "ﾁｪｯｸB:%d, ", "　　　　　　チェックボックス　%7d　%10d　%5d\n"},
    {2, "縦ｽｸ:%d, ", "　　　　　　縦スクロールバー　%7d　%10d　%5d\n"},
    {3, "横ｽｸ:%d, ", "　　　　　　横スクロールバー　%7d　%10d　%5d\n"},
    {4, "ﾃｷｽﾄB:%d, ", "　　　　　　テキストボックス　%7d　%10d　%5d\n"},
    {5, "ﾘｽﾄB:%d, ", "　　　　　　　リストボックス　%7d　%10d　%5d\n"},
    {6, "ｺﾝﾎﾞB:%d, ", "　　　　　　　コンボボックス　%7d　%10d　%5d\n"},
    {7, "MﾃｷｽﾄB:%d, ", "マルチラインテキストボックス　%7d　%10d　%5d\n"},
    {8, "ﾚｲｱｳﾄB:%d, ", "　　　　　レイアウトボックス　%7d　%10d　%5d\n"},
    {9, "ﾗｼﾞｵB:%d, ", "　　　　ラジオボタンボックス　%7d　%10d　%5d\n"},
    {11, "CG:%d, ", "　　　　　　　　　　　　ＣＧ　%7d　%10d　%5d\n"},
    {12, "ﾙｰﾌﾟ:%d, ", "　　　　　　　　　ループＣＧ　%7d　%10d　%5d\n"},
    {13, "ﾃｷｽﾄ:%d, ", "　　　　　　　　　　テキスト　%7d　%10d　%5d\n"},
    {14, "横G:%d, ", "　　　　　　　　　　横ゲージ　%7d　%10d　%5d\n"},
    {15, "縦G:%d, ", "　　　　　　　　　　縦ゲージ　%7d　%10d　%5d\n"},
    {16, "数字:%d, ", "　　　　　　　　　　　　数字　%7d　%10d　%5d\n"},
    {17, "判定:%d, ", "　　　　　　　　　　矩形判定　%7d　%10d　%5d\n"},
    {18, "構築:%d, ", "　　　　　　　　　　　　構築　%7d　%10d　%5d\n"},
    {19, "CG判定:%d, ", "　　　　　　　　　　ＣＧ判定　%7d　%10d　%5d\n"},
    {20, "ﾌﾗｯﾄ:%d, ", "　　　　　　　　　　フラット　%7d　%10d　%5d\n"},
    {21, "3Dﾚｲﾔ:%d, ", "　　　　　　　　　３Ｄレイヤ　%7d　%10d　%5d\n"},
}};

// Looks up with find because the maps are const and a kind without parts has no entry.
int32_t CountOf(const PartsCountMap& counts, int32_t kind) {
  const auto found = counts.find(kind);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

// Adds the shown and hidden parts of each kind. Shown {0: 3} with hidden {0: 2, 11: 4} gives
// "ﾎﾞﾀﾝ:5, CG:4, 計:9". A kind without a table row is missing from the total too.
std::string FormatPartsCountSummary(const PartsCountMap& shown, const PartsCountMap& hidden) {
  std::string text;
  int32_t sum = 0;
  for (const KindCountText& row : kKindCountTexts) {
    const int32_t count = CountOf(shown, row.kind) + CountOf(hidden, row.kind);
    sum += count;
    if (count != 0) text += FormatString(platform::Sys(row.summary), count);
  }
  if (sum != 0) text += FormatString(platform::Sys("計:%d"), sum);
  return text;
}

// Unlike the summary, writes a line for a kind with no parts as well, so the table has the same
// number of lines on every call.
std::string FormatPartsCountDetail(const PartsCountMap& shown, const PartsCountMap& hidden) {
  std::string text = platform::Sys("　　　　　　　　　　パーツ名　表示数　非表示数　合計\n");
  int32_t shownSum = 0, hiddenSum = 0;
  for (const KindCountText& row : kKindCountTexts) {
    const int32_t s = CountOf(shown, row.kind), h = CountOf(hidden, row.kind);
    shownSum += s;
    hiddenSum += h;
    text += FormatString(platform::Sys(row.detail), s, h, s + h);
  }
  text += FormatString(platform::Sys("　　　　　　　　　　　　　計　%7d　%10d　%5d\n"), shownSum,
                       hiddenSum, shownSum + hiddenSum);
  return text;
}

/* ===== the page ===== */

constexpr uint32_t kListStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL;
// The detail pane holds windows of its own; WS_CLIPCHILDREN keeps its painting off them.
constexpr uint32_t kDetailStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;

CDPPartsWindow::CDPPartsWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CDPPartsWindow::~CDPPartsWindow() {
  // While this object is whole, so that WM_DESTROY takes the panes down.
  DestroyWindowAndClass();
  // Covers a page whose WM_DESTROY never reached OnMessage; after one that did, the pointers are
  // null and this does nothing.
  OnDestroy();
}

int64_t CDPPartsWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      // The split window exists only from OnCreate to OnDestroy; a size that comes outside that
      // span is dropped.
      if (m_split) m_split->Resize(platform::LowWord(lParam), platform::HighWord(lParam));
      return 0;
    case platform::WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// A pane that cannot be made has shown the kit's box; the page goes on without it.
int64_t CDPPartsWindow::OnCreate(HWND hwnd) {
  // Each pane gets its pointers before cleateWindow, since Windows sends the creation messages
  // before the create call returns. m_lastClickedPane is copied, so setting the page's own member
  // later does not reach the panes.
  m_list = std::make_unique<CDPPartsListWindow>();
  m_list->m_snapshot = &m_snapshot;
  m_list->m_lastClickedPane = m_lastClickedPane;
  m_list->LoadColumnFlags();
  m_list->cleateWindow("DPPartsListWindow", kListStyle, 0, 0, kPaneWidth, kPaneHeight, hwnd);
  m_detail = std::make_unique<CPartsInfoWindow>();
  m_detail->m_snapshot = &m_snapshot;
  m_detail->m_lastClickedPane = m_lastClickedPane;
  m_detail->cleateWindow("DPPartsInfoWindow", kDetailStyle, 0, 0, kPaneWidth, kPaneHeight, hwnd);
  m_split = std::make_unique<CSplitWindow>(ViewerCopy::kParts);
  // One column of two rows: the list goes to column 0, row 0 and the detail pane to row 1 below
  // it.
  m_split->Init("DPPartsSplitWindow", hwnd, 1, 2, kBorderThickness, RGB(210, 210, 210));
  if (m_list->GetHwnd()) {
    m_split->SetWindow(m_list->GetHwnd(), 0, 0);
    if (m_detail->GetHwnd()) m_split->SetWindow(m_detail->GetHwnd(), 0, 1);
  }
  m_split->m_minColumnWidth = kMinColumnWidth;
  m_split->m_minRowHeight = kMinRowHeight;
  int32_t width = 0, height = 0;
  // Lays the panes out from the present client size instead of waiting for the next WM_SIZE.
  hwnd->GetClientSize(&width, &height);
  m_split->Resize(width, height);
  // Zero lets the creation go on; Windows would destroy the window on -1.
  return 0;
}

// Detail pane, list, then the split window; each pane's own WM_DESTROY runs as it goes (the
// list saves its column switches there).
void CDPPartsWindow::OnDestroy() {
  if (m_detail) m_detail->DestroyWindowAndClass();
  m_detail.reset();
  if (m_list) m_list->DestroyWindowAndClass();
  m_list.reset();
  m_split.reset();
}

void CDPPartsWindow::TakeSnapshot() { m_snapshot.Refresh(); }

void CDPPartsWindow::Refresh() {
  // The counter starts at 10000, so the first refresh takes a snapshot and sets it to 0. The next
  // 30 refreshes count 1 to 30, and the one after reaches 31 and takes the next.
  if (++m_refreshCount > kSnapshotPeriod) {
    m_snapshot.Refresh();
    m_refreshCount = 0;
  } else {
    // With the flag down the panes keep the rows they have; the tree pane, for one, rebuilds only
    // while it is set.
    m_snapshot.ClearChanged();
  }
  if (m_split) m_split->Update();
  if (m_list) m_list->Refresh();
  if (m_detail) {
    if (CSplitWindow* split = m_detail->GetSplitWindow()) split->Update();
    if (CChildWindow* tree = m_detail->GetChildWindow()) tree->Refresh();
    if (CPartsWindow* parts = m_detail->GetPartsWindow())
      parts->RefreshDetail(m_list ? m_list->GetSelectedNumber() : 0);
  }
}

// Reads the counts as they stand in the list and does not ask the engine again.
std::string CDPPartsWindow::GetPartsCountSummary() const {
  return m_list ? FormatPartsCountSummary(m_list->m_shownCounts, m_list->m_hiddenCounts)
                : std::string();
}

std::string CDPPartsWindow::GetPartsCountDetail() const {
  return m_list ? FormatPartsCountDetail(m_list->m_shownCounts, m_list->m_hiddenCounts)
                : std::string();
}

CListItem CDPPartsWindow::GetListItems() const {
  CListItem items;
  if (m_list) m_list->GetColumnFlags(items);
  return items;
}

}  // namespace dpparts
