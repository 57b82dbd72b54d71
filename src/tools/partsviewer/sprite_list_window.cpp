// The sprite list: its rows, their order and texts, the status text, and the window's messages.
#include "tools/partsviewer/sprite_list_window.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "iface/surface.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/window_ops.h"
#include "sprite/tesk_sprite.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace dpparts {

namespace {

// Each cell of a row is exactly as wide in bytes as its title.
const char* const kTitles[CDPSpriteListWindow::kColumnCount] = {
    "          No", " (    X,",    "    Y)", " [  幅 x", " 高  ]",
    "  α",          "          Z", "  ﾌｨﾙﾀ", " 統合",    " AMap"};

// The text fills the %5s cell of CSpriteRow::Format, which "ｽｸﾘｰﾝ" with its five half-width
// characters takes up whole; a longer name would push the later columns out of line.
const char* FilterName(int32_t filter) {
  switch (filter) {
    case 0:
      return platform::Sys("通常");
    case 1:
      return platform::Sys("加算");
    case 2:
      return platform::Sys("乗算");
    case 3:
      return platform::Sys("ｽｸﾘｰﾝ");
    default:
      return "???";
  }
}

// printf pads %4s by bytes, not by characters, so the mark has to go through Sys before it is
// formatted for the column to match its title.
const char* Mark(bool on) { return on ? platform::Sys("○") : platform::Sys("×"); }

// The value a sort key orders by; a key naming no column orders by the number alone.
int32_t SortValue(const CSpriteRow& row, uint32_t column) {
  // Each case is 1 shifted by the column's index in kTitles: x is column 1 and so 2, the alpha map
  // is column 9 and so 512. Column 0, the number, gives 1 and falls to the default, where all rows
  // tie and SortRows decides by number. Moving a title means changing these cases with it.
  switch (column) {
    case 2:
      return row.x;
    case 4:
      return row.y;
    case 8:
      return row.width;
    case 16:
      return row.height;
    case 32:
      return row.alpha;
    case 64:
      return row.z;
    case 128:
      return row.drawFilter;
    case 256:
      return row.combined ? 1 : 0;
    case 512:
      return row.alphaMap ? 1 : 0;
    default:
      return 0;
  }
}

constexpr int32_t kWheelRows = 3;

}  // namespace

void CSpriteRow::Format(std::string& text) const {
  char buffer[192];
  // The field widths mirror kTitles byte for byte. The shown digit at the very end has no title of
  // its own.
  const int n = std::snprintf(
      buffer, sizeof(buffer), "  %10d (%5d,%5d) [%5dx%5d] %3d %10d %5s %4s %4s%d", number, x, y,
      width, height, alpha, z, FilterName(drawFilter), Mark(combined), Mark(alphaMap), shown);
  // snprintf returns the length the whole text would have had, or a negative value on failure. The
  // clamp turns 200 into the 191 characters the buffer really holds, and a failure into an empty
  // text.
  text.assign(buffer, size_t(std::clamp(n, 0, int(sizeof(buffer)) - 1)));
}

CDPSpriteListWindow::CDPSpriteListWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {
  // The titles are converted once here; their total length in bytes later sets the horizontal
  // scroll range in OnCreate.
  for (const char* title : kTitles) {
    m_titles.emplace_back(platform::Sys(title));
    m_totalTitleLength += int32_t(m_titles.back().size());
  }
}

// Done here and not left to the base class, because WM_DESTROY must still reach this class's
// OnMessage, which saves the settings.
CDPSpriteListWindow::~CDPSpriteListWindow() { DestroyWindowAndClass(); }

/* ===== rows ===== */

void CDPSpriteListWindow::BuildRows(const std::vector<int32_t>& numbers,
                                    std::vector<CSpriteRow>& rows) {
  // Appends without clearing; both callers empty their vector first.
  for (int32_t number : numbers) {
    CSpriteRow row;
    row.number = number;
    // A number whose sprite is not found still gets a row, with the defaults of CSpriteRow.
    if (const tarvolin::CSprite* sprite = CSpriteEngine::Find(number)) {
      row.x = int32_t(sprite->m_x);
      row.y = int32_t(sprite->m_y);
      row.width = sprite->m_width;
      row.height = sprite->m_height;
      row.alpha = sprite->m_alpha;
      row.z = sprite->m_z;
      row.shown = sprite->m_show ? 1 : 0;
      row.drawFilter = sprite->m_drawFilter;
      // A sprite without a surface keeps the default alpha map flag.
      if (ISurface* surface = sprite->GetSurface()) row.alphaMap = surface->HasAlpha();
    }
    rows.push_back(row);
  }
}

/* The number breaks every tie and is unique in the sprite map, so each key is a total order and
 * any sort gives what a stable one gives; std::sort needs no buffer at each refresh. */
void CDPSpriteListWindow::SortRows(std::vector<CSpriteRow>& rows, uint32_t key) {
  // The direction bit is taken off, so the comparison is the same for both directions.
  const uint32_t column = key & ~kDescending;
  std::sort(rows.begin(), rows.end(), [column](const CSpriteRow& a, const CSpriteRow& b) {
    const int32_t va = SortValue(a, column), vb = SortValue(b, column);
    return va != vb ? va < vb : a.number < b.number;
  });
  // Reversing turns the ties round as well, so descending is the exact mirror of ascending. With z
  // 5 for sprites 1 and 2 and z 9 for sprite 3, the order is 1, 2, 3 and then 3, 2, 1.
  if (key & kDescending) std::reverse(rows.begin(), rows.end());
}

void CDPSpriteListWindow::FormatVisibleRows(const std::vector<CSpriteRow>& rows, int32_t top,
                                            int32_t rowHeight, int32_t clientHeight,
                                            std::vector<std::string>& texts) {
  const int64_t size = int64_t(rows.size());
  // The extra row covers one cut off at the lower edge, and the max keeps a row height of 0 from
  // dividing by zero.
  int64_t count = int64_t(clientHeight) / std::max(rowHeight, 1) + 1;
  // With 20 rows, top 15, a row height of 12 and a client height of 100, 9 rows would fit but 5
  // are left, so 5 are written. A top past the end makes size - top negative, which the clamp
  // turns into 0.
  count = std::clamp<int64_t>(std::min(count, size - top), 0, size);
  // A negative top would pass the clamp and index before the first row.
  if (top < 0) count = 0;
  texts.resize(size_t(count));
  for (int64_t i = 0; i < count; ++i) rows[size_t(top + i)].Format(texts[size_t(i)]);
}

bool CDPSpriteListWindow::ReadRows() {
  // Leaves before m_rows is touched, which lets Refresh keep the last reading.
  if (!CSpriteEngine::GetNumbers(m_numbers)) return false;
  // Filtered before the rows are built, so hidden sprites count neither in the list nor in its
  // scroll range.
  if (m_hideHidden)
    std::erase_if(m_numbers, [](int32_t n) { return !CSpriteEngine::IsSpriteShown(n); });
  m_rows.clear();
  BuildRows(m_numbers, m_rows);
  m_vScroll.m_count = int32_t(m_rows.size()) + 1;
  m_vScroll.Update();
  return true;
}

void CDPSpriteListWindow::Refresh() {
  // Without numbers the last reading stays on screen as it is.
  if (m_engine && m_engine->changed && !ReadRows()) return;
  // Sorted at every refresh, not just after a reading, because a click on the header changes
  // m_sortKey without reading the rows again.
  SortRows(m_rows, m_sortKey);
  HWND hwnd = GetHwnd();
  win32only::RECT client;
  win32only::GetClientRect(hwnd, &client);
  FormatVisibleRows(m_rows, m_vScroll.Position(), kRowHeight, client.bottom, m_texts);
  // The view lies below the header, so the pointer's y is shifted into the view's own coordinates.
  m_view.Draw(m_texts, m_hScroll.Position(), m_pointer.m_y - kHeaderHeight, m_pointer.TakePress());
  m_header.Draw(m_hScroll.Position(), m_pointer.m_inside, m_pointer.m_x, m_pointer.m_y);
  win32only::InvalidateRect(hwnd);
  win32only::UpdateWindow(hwnd);
}

// Gathers the surfaces of all three part states, numbered from 1, into the view's marked numbers.
// Nothing is drawn here; the marks show at the next Refresh.
void CDPSpriteListWindow::SetHighlightPart(int32_t partNumber) {
  std::vector<int32_t>& marked = m_view.m_marked;
  marked.clear();
  for (int32_t state = 1; state <= 3; ++state)
    CPartsEngineWrapper::CollectSurfaceNumbers(partNumber, state, marked);
}

/* Surface bytes and the power-of-two texture bytes are products of up to three int32 factors:
 * they are formed in 64 bits, so a sprite of 23,170 pixels a side or more still counts what it
 * takes, and only then added into the single-precision sums the text shows. */
std::string CDPSpriteListWindow::GetStatusText() {
  if (!m_engine || !CSpriteEngine::GetNumbers(m_numbers)) return std::string();
  // Built in a vector of its own, so the rows on screen stay as they are. The numbers are read
  // afresh and not filtered, so the total includes hidden sprites even when the list leaves them
  // out.
  m_statusRows.clear();
  BuildRows(m_numbers, m_statusRows);
  int32_t shown = 0;
  float surfaceBytes = 0.0f, dxBytes = 0.0f;
  // Rounds a side up to a power of two; zero or a negative side gives 0, as a negative one would
  // turn into a huge unsigned number. A sprite of 640 x 480 takes 640 * 480 * 4 bytes, 1200 KB, as
  // a surface but 1024 * 512 * 4 bytes, 2048 KB, as a texture.
  const auto side = [](int32_t n) { return n > 0 ? int64_t(std::bit_ceil(uint64_t(n))) : 0; };
  for (const CSpriteRow& row : m_statusRows) {
    if (row.shown != 0) ++shown;
    surfaceBytes += float(int64_t(row.width) * row.height * 4);
    // Surface bytes count for every sprite, texture bytes only for one that is shown and not
    // combined.
    if (row.shown == 1 && !row.combined) dxBytes += float(side(row.width) * side(row.height) * 4);
  }
  const float perKB = 1.0f / 1024.0f;
  return FormatString(
      platform::Sys(" 表示数/総数 = %d / %d SurfaceMem : %f KB DXPartsMem + DXCombineMem = DXMem "
                    ": %f + %f = %f KB"),
      shown, int32_t(m_statusRows.size()), double(surfaceBytes * perKB), double(dxBytes * perKB),
      0.0, double(dxBytes * perKB));
}

void CDPSpriteListWindow::OnMouseWheel(uint64_t wParam) {
  m_vScroll.ScrollByWheel(wParam, kWheelRows);
  Refresh();
}

/* ===== settings ===== */

void CDPSpriteListWindow::LoadSettings() {
  win32only::CRegistry key;
  uint32_t value = 0;
  // The value is looked at only after both calls succeed; a missing key, a missing value or any
  // number but 1 leaves hidden sprites in the list.
  m_hideHidden = key.Open(win32only::RegistryRoot::kCurrentUser, kRegistryKey) &&
                 key.ReadDword(kHideHiddenValue, &value) && value == 1;
}

void CDPSpriteListWindow::SaveSettings() {
  win32only::CRegistry key;
  // Create, where LoadSettings uses Open, so that the first save can make the key.
  if (key.Create(win32only::RegistryRoot::kCurrentUser, kRegistryKey))
    key.WriteDword(kHideHiddenValue, m_hideHidden ? 1 : 0);
}

/* ===== messages ===== */

int64_t CDPSpriteListWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam,
                                       int64_t lParam) {
  // A message the pointer tracker reports as handled ends here and never reaches the switch.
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
      SaveSettings();
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CDPSpriteListWindow::OnCreate(HWND hwnd) {
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  // In pixels, like the page set in OnSize: half a row height for each title byte, with two to
  // spare. The titles fix it, so reading the rows never changes it.
  m_hScroll.m_count = (m_totalTitleLength + 2) * (kRowHeight / 2);
  m_hScroll.Update();
  m_view.m_margin = kMargin;
  MakeListFont(m_view.m_font, kRowHeight);
  m_header.m_left = kMargin;
  m_header.m_textHeight = kRowHeight;
  MakeListFont(m_header.m_font, kRowHeight);
  m_header.m_background = RGB(180, 180, 180);
  // AddColumn appends, so a second creation on the same object would otherwise double the columns.
  m_header.m_columns.clear();
  for (const std::string& title : m_titles) m_header.AddColumn(title);
  return 0;
}

int64_t CDPSpriteListWindow::OnSize(HWND hwnd, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // Only the part below the header holds rows, so its height comes off before the division.
  m_vScroll.m_page = (height - kHeaderHeight) / kRowHeight;
  m_vScroll.Update();
  m_hScroll.m_page = width;
  m_hScroll.Update();
  m_view.Resize(hwnd, width, height - kHeaderHeight);
  m_header.Resize(hwnd, width, kHeaderHeight);
  // Comes after both Resize calls, because it draws into the buffers they set up.
  Refresh();
  return 0;
}

int64_t CDPSpriteListWindow::OnPaint(HWND hwnd) {
  PaintListWindow(hwnd, m_header, m_view, kHeaderHeight);
  return 0;
}

int64_t CDPSpriteListWindow::OnLButtonDown() {
  if (m_lastClickedPane) *m_lastClickedPane = this;
  m_pointer.SetButton(true);
  // The header scrolls sideways with the rows, so the hit test needs the horizontal position.
  const int column = m_header.HitTest(m_hScroll.Position(), m_pointer.m_x, m_pointer.m_y);
  if (column != -1) {
    // The same column again turns the direction round; another starts ascending.
    const uint32_t key = 1u << column;
    // With the key at 2, a click on column 1 matches and sets the descending bit, and the next
    // click clears it; a click on column 6 gives 64, ascending. This needs kDescending to lie
    // outside bits 0 to 9, which the columns use. The new order shows at the next Refresh.
    m_sortKey = key == (m_sortKey & ~kDescending) ? m_sortKey ^ kDescending : key;
  }
  // Relative to the view, so a press on the header gives a negative y.
  m_view.m_clickY = m_pointer.m_y - kHeaderHeight;
  return 0;
}

}  // namespace dpparts
