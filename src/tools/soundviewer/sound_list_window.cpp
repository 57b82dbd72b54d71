// The sound list window: its messages, the refresh that reloads, filters and draws the rows, and
// its settings.
#include "tools/soundviewer/sound_list_window.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/win32only/registry.h"

namespace dpsound {

namespace {

// Keeps a sortable, filtered table of rows and draws it with a header. Refresh drives each pass:
// when due, Reload fetches, sorts and joins the two source lists; BuildLines then filters and
// formats the rows from the scroll position on, and both parts are drawn and painted. Mouse,
// scroll and size messages change the state that the next pass reads. Registry names are matched
// to switches and placement values by index, so the order of these tables matters.
const char* const kSwitchNames[kListItemCount] = {"ShowsMaster", "ShowsBGM",       "ShowsSE",
                                                  "ShowsVoice",  "ShowsBackVoice", "ShowsEtc"};

// The placement values; the width's name is spelt with two w's, as stored settings have it.
const char* const kPlacementNames[4] = {"CSoundListWindowWindowPosX", "CSoundListWindowWindowPosY",
                                        "CSoundListWindowwWindowWidth",
                                        "CSoundListWindowWindowHeight"};

// In the order of sort keys 0 to 6, because a clicked column's index is used as the key.
const char* const kColumnTexts[7] = {
    " ＩＤ ",     "　　　　音楽名　　　　", "　サウンドグループ　", "　状態　",
    "　Volume　", "　再生位置　",           "　　長さ　　"};

constexpr int32_t kWheelLines = 3;

}  // namespace

CSoundListWindow::CSoundListWindow(std::string className, std::string registryKey)
    : CWindow(dpparts::ViewerCopy::kSound, std::move(className)),
      m_registryKey(std::move(registryKey)) {
  LoadSwitches();
}

CSoundListWindow::~CSoundListWindow() = default;

int64_t CSoundListWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  // The pointer sees each message first; one it reports as handled goes no further.
  if (m_pointer.Track(message, lParam)) return 0;
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      SaveSettings(hwnd);
      return 0;
    case platform::WM_SIZE:
      return OnSize(hwnd, lParam);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      // A scroll counts as a refresh too, so it can trigger a reload.
      Refresh();
      return 0;
    case platform::WM_LBUTTONDOWN:
      return OnLButtonDown();
    case platform::WM_MOUSEWHEEL:
      return OnMouseWheel(wParam);
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CSoundListWindow::OnCreate(HWND hwnd) {
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  // Stays false unless both the list font and the header font are created.
  bool made = false;
  dpparts::MakeListFont(m_view.m_font, kFontHeight);
  if (m_view.m_font.IsCreated()) {
    m_view.m_margin = kMargin;
    m_header.m_textHeight = kFontHeight;
    dpparts::MakeListFont(m_header.m_font, kFontHeight);
    if (m_header.m_font.IsCreated()) {
      m_header.m_left = kMargin;
      m_header.m_background = dpparts::RGB(180, 180, 180);
      m_header.m_columns.clear();
      for (const char* text : kColumnTexts) m_header.AddColumn(platform::Sys(text));
      made = true;
    }
  }
  if (!made) {
    ErrorBox("%s", platform::Sys("フォントの生成に失敗しました"));
    m_failed = true;
  }
  return 0;
}

int64_t CSoundListWindow::OnSize(HWND hwnd, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // A window no taller than the header has no room for rows; the earlier buffers and pages stay.
  if (width == 0 || height - kHeaderHeight <= 0) return 0;
  // Whole lines below the header: a height of 242 gives 218 / 16 = 13.
  m_vScroll.m_page = (height - kHeaderHeight) / kFontHeight;
  m_hScroll.m_page = width;
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Resize(hwnd, width, height - kHeaderHeight);
  m_header.Resize(hwnd, width, kHeaderHeight);
  if (m_view.m_back.IsCreated() && m_header.m_back.IsCreated())
    Refresh();
  else
    m_failed = true;
  return 0;
}

int64_t CSoundListWindow::OnPaint(HWND hwnd) {
  dpparts::PaintListWindow(hwnd, m_header, m_view, kHeaderHeight);
  return 0;
}

int64_t CSoundListWindow::OnLButtonDown() {
  m_pointer.SetButton(true);
  const int column = m_header.HitTest(m_hScroll.Position(), m_pointer.m_x, m_pointer.m_y);
  // Clicking column 2 gives key 2, a second click key 9 and a third key 2 again; a different
  // column starts ascending.
  if (column >= 0) {
    // The same column again turns ascending into descending and back.
    m_sortKey = m_sortKey == column ? column + 7 : column;
    // The visible rows are copies, so the new order reaches the screen once Reload rebuilds them.
    SortSoundData(m_lowLevelRows, m_sortKey);
    SortSoundData(m_setRows, m_sortKey);
  }
  // Measured from the top of the rows: a click at 60 is stored as 36, and one on the header is
  // negative.
  m_view.m_clickY = m_pointer.m_y - kHeaderHeight;
  return 0;
}

int64_t CSoundListWindow::OnMouseWheel(uint64_t wParam) {
  if (m_pointer.m_inside) m_vScroll.ScrollByWheel(wParam, kWheelLines);
  return 0;
}

void CSoundListWindow::Reload() {
  m_reloadCounter = 0;
  m_reader.Load(m_lowLevelRows, m_setRows);
  // Sorted separately, so low-level rows stay ahead of the set rows whatever the key.
  SortSoundData(m_lowLevelRows, m_sortKey);
  SortSoundData(m_setRows, m_sortKey);
  m_visibleRows.clear();
  m_visibleRows.insert(m_visibleRows.end(), m_lowLevelRows.begin(), m_lowLevelRows.end());
  m_visibleRows.insert(m_visibleRows.end(), m_setRows.begin(), m_setRows.end());
  m_vScroll.m_count = int32_t(m_visibleRows.size()) + 1;
  m_hScroll.m_count = kFontHeight / 2 * kLineWidth;
  m_vScroll.Update();
  m_hScroll.Update();
}

/* The lines from the scroll position on. A screenful is examined (client height / 16 + 1 rows);
 * a row the switches hide is dropped from the visible rows, and once one has been dropped the
 * pass goes on to the end, so that the rows below move up in its place. The line strings are
 * kept between refreshes. */
void CSoundListWindow::BuildLines(HWND hwnd) {
  win32only::RECT client;
  win32only::GetClientRect(hwnd, &client);
  // Uses the full client height, header included: 242 gives 15 + 1 = 16 rows. The clamp keeps a
  // negative value from becoming a huge size_t.
  const size_t limit = size_t(std::max(client.bottom / kFontHeight + 1, 0));
  const size_t start = size_t(std::max(m_vScroll.Position(), 0));
  // Rows above start are neither examined nor moved; kept is the slot for the next row that stays.
  size_t used = 0, examined = 0, kept = start;
  bool removed = false;
  for (size_t read = start; read < m_visibleRows.size(); ++read) {
    if (!removed && examined >= limit) break;
    ++examined;
    if (!IsShown(m_visibleRows[read], m_switches)) {
      removed = true;
      continue;
    }
    if (used == m_lines.size()) m_lines.emplace_back();
    m_visibleRows[read].WriteText(m_lines[used++]);
    // Closes the gaps: if row 1 of 4 is hidden, row 2 moves to slot 1 and row 3 to slot 2. The
    // test avoids moving a row onto itself.
    if (kept != read) m_visibleRows[kept] = std::move(m_visibleRows[read]);
    ++kept;
  }
  // Once a row is removed the loop runs to the end, so the tail holds nothing still needed. After
  // an early stop, cutting here would lose unread rows.
  if (removed) m_visibleRows.resize(kept);
  m_lines.resize(used);
}

bool CSoundListWindow::Refresh() {
  if (m_failed) return false;
  // Reload sets the counter to 0; the next refresh makes it 1 and the one after makes it 2, which
  // is above the divider.
  if (++m_reloadCounter > kReloadDivider) Reload();
  HWND hwnd = GetHwnd();
  BuildLines(hwnd);
  m_view.Draw(m_lines, m_hScroll.Position(), m_pointer.m_y - kHeaderHeight, m_pointer.TakePress());
  m_header.Draw(m_hScroll.Position(), m_pointer.m_inside, m_pointer.m_x, m_pointer.m_y);
  win32only::InvalidateRect(hwnd);
  win32only::UpdateWindow(hwnd);
  return true;
}

void CSoundListWindow::LoadSwitches() {
  win32only::CRegistry key;
  key.Open(win32only::RegistryRoot::kCurrentUser, m_registryKey);
  // Declared outside the loop so that it carries over: stored 1, 0, nothing, 1 give on, off, off,
  // on. A stored 2 counts as off.
  uint32_t value = 1;
  for (size_t i = 0; i < kListItemCount; ++i) {
    key.ReadDword(kSwitchNames[i], &value);
    m_switches.m_items[i] = value == 1;
  }
}

void CSoundListWindow::LoadPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  win32only::CRegistry key;
  if (!key.Open(win32only::RegistryRoot::kCurrentUser, m_registryKey)) return;
  int32_t* const values[4] = {x, y, width, height};
  for (size_t i = 0; i < 4; ++i) {
    uint32_t value = 0;
    // A null pointer skips its value, and an unreadable one keeps the caller's default.
    if (values[i] && key.ReadDword(kPlacementNames[i], &value)) *values[i] = int32_t(value);
  }
}

void CSoundListWindow::SaveSettings(HWND hwnd) {
  win32only::CRegistry key;
  // Create makes a missing key, whereas the loading methods just open one.
  if (!key.Create(win32only::RegistryRoot::kCurrentUser, m_registryKey)) return;
  if (auto* pane = win32only::PaneOf(hwnd)) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    pane->GetPlace(&x, &y, &width, &height);
    const int32_t values[4] = {x, y, width, height};
    // Negative positions survive the unsigned store: -8 is written as 4294967288 and LoadPlacement
    // casts it back.
    for (size_t i = 0; i < 4; ++i) key.WriteDword(kPlacementNames[i], uint32_t(values[i]));
  }
  for (size_t i = 0; i < kListItemCount; ++i)
    key.WriteDword(kSwitchNames[i], m_switches.m_items[i] ? 1 : 0);
}

}  // namespace dpsound
