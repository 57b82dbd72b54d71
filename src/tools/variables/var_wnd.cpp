// The variable viewer's list window base.
#include "tools/variables/var_wnd.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/memory.h"
#include "platform/text_util.h"
#include "platform/win32only/timers.h"
#include "tools/debugger/token_result_read.h"
#include "tools/debugger/var_document.h"
#include "tools/variables/free_var_wnd.h"
#include "tools/variables/input_dialog.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

namespace {

// Turns a list window's mouse and key messages into row actions, and gives the lists their
// scrolling, value editing and drawing. A mouse position becomes a row through the row height and
// the vertical scroll position, and the row goes to the virtual methods the derived list supplies.
// Left clicks, double clicks and arrow keys then call Refresh, which re-reads the counts, adjusts
// the scroll bars and repaints. The drawing helpers pass one x along by reference, moving it half
// a row height per cell, and the text colour set by one stays for the next.
constexpr uint64_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickSlop = 4;
// A longer string is not offered for editing.
constexpr size_t kEditableStringBytes = 1024;

// "%d": blanks skipped, a sign and digits, anything after them ignored. A number beyond 32 bits
// counts as not read, so nothing is written.
bool ScanInt(const std::string& text, int32_t& out) {
  const char* p = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  const long long value = std::strtoll(p, &end, 10);
  // "12abc" reads as 12, while "abc" leaves end at p and fails. 2147483648 fits a long long but
  // not the 32-bit cell, so it fails too.
  if (end == p || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    return false;
  out = int32_t(value);
  return true;
}

}  // namespace

// True for every type but the five listed, so an unlisted type counts as holding a page. Type 12
// answers false although EditValue uses its cell as a page number.
bool IsPageHolding(int32_t type) {
  switch (type) {
    case 10:
    case 11:
    case 12:
    case 27:
    case 47:
      return false;
    default:
      return true;
  }
}

// The cases are the same five types as in IsPageHolding; the default colour therefore marks a cell
// that holds a page.
COLORREF TypeColour(int32_t type) {
  switch (type) {
    case 10:
    case 11:
    case 47:
      return kBlack;
    case 12:
      return RGB(0, 96, 0);
    case 27:
      return kFunctionColour;
    default:
      return RGB(128, 64, 192);
  }
}

COLORREF PageKindColour(int32_t kind) {
  switch (kind) {
    case 0:
      return kBlack;
    case 1:
      return kFunctionColour;
    case 2:
      return RGB(0, 96, 0);
    case 3:
      return RGB(128, 0, 128);
    case 4:
      return RGB(0, 0, 192);
    case 5:
      return RGB(192, 0, 128);
    default:
      return RGB(128, 128, 128);
  }
}

CVarWnd::CVarWnd() = default;

IVMDebugPage* CVarWnd::Pages() const { return m_document ? m_document->PageView() : nullptr; }

IVMDebugZubFile* CVarWnd::Names() const { return m_document ? m_document->NameView() : nullptr; }

// Answers 0 without a window or scroll information, so callers then count rows from the top.
int32_t CVarWnd::VerticalPosition() const {
  win32only::SCROLLINFO info;
  if (!m_hwnd || !win32only::GetScrollInfo(m_hwnd, platform::SB_VERT, &info)) return 0;
  return info.pos;
}

// With a row height of 16, scroll position 3 and y = 20 the row is (48 + 20) / 16 = 4. The result
// may lie past the last row, as it is not compared with the row count here. The product is taken
// in 64 bits so that a long list cannot overflow it.
int32_t CVarWnd::RowAt(int64_t lParam) const {
  if (m_rowHeight <= 0) return -1;
  const int64_t y = (uint64_t(lParam) >> 16) & 0xFFFF;
  const int64_t row = (int64_t(m_rowHeight) * VerticalPosition() + y) / m_rowHeight;
  return row > std::numeric_limits<int32_t>::max() ? -1 : int32_t(row);
}

void CVarWnd::OpenInFreeWatch(int32_t page, const std::string& name) {
  if (m_freeWnd) m_freeWnd->OpenPage(page, name, true);
}

/* ===== refresh and scrolling ===== */

void CVarWnd::Refresh() {
  // Both counts are compared with those of the last refresh, and a scroll bar is only set again
  // when its count changed. The stored counts start at -1, so the first refresh sets both.
  const int32_t columns = GetColumnCount(), rows = GetLineCount();
  if (columns != m_columnCount) {
    win32only::SCROLLINFO info;
    int32_t position = 0;
    if (m_hwnd && win32only::GetScrollInfo(m_hwnd, platform::SB_HORZ, &info)) position = info.pos;
    // Keeps the position inside a list that shrank: position 12 of 10 columns becomes 9, and an
    // empty list gives 0.
    if (position >= columns) position = columns < 2 ? 0 : columns - 1;
    UpdateHScroll(position);
    m_columnCount = columns;
  }
  if (rows != m_rowCount) {
    int32_t position = VerticalPosition();
    if (position >= rows) position = rows < 2 ? 0 : rows - 1;
    // Passing false makes the call set the new range even when the row is already in view.
    EnsureRowVisible(position, false);
    m_rowCount = rows;
  }
  if (!m_hwnd) return;
  win32only::InvalidateRect(m_hwnd);
  win32only::UpdateWindow(m_hwnd);
}

void CVarWnd::EnsureRowVisible(int32_t row, bool onlyIfHidden) {
  if (m_rowHeight <= 0 || !m_hwnd) return;
  // Whole rows only: a height of 100 with rows of 16 gives 6, so from first row 3 the rows 3 to 8
  // count as visible and a partly shown ninth does not.
  const int32_t page = m_clientHeight / m_rowHeight;
  if (onlyIfHidden) {
    const int32_t first = VerticalPosition();
    if (row >= first && row <= first + page - 1) return;
  }
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  info.min = 0;
  // The range includes its maximum, hence the last row's index and not the count.
  info.max = GetLineCount() - 1;
  info.page = uint32_t(std::max(page, 0));
  info.pos = row;
  win32only::SetScrollInfo(m_hwnd, platform::SB_VERT, info);
}

void CVarWnd::UpdateHScroll(int32_t position) {
  if (!m_hwnd) return;
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  info.min = 0;
  info.max = GetColumnCount() + 1;
  // A column is half a row height wide, so 400 pixels with rows of 16 make a page of 50. The inner
  // max keeps the divisor above zero before a row height is known.
  info.page = uint32_t(std::max(m_clientWidth / std::max(m_rowHeight / 2, 1), 0));
  info.pos = position;
  win32only::SetScrollInfo(m_hwnd, platform::SB_HORZ, info);
}

void CVarWnd::UpdateHover(int32_t y) {
  if (m_rowHeight <= 0) return;
  const int64_t row = (int64_t(y) + int64_t(m_rowHeight) * VerticalPosition()) / m_rowHeight;
  // The space below the last row gives -1, which takes the mark away.
  const int32_t hovered = row >= 0 && row < GetLineCount() ? int32_t(row) : -1;
  // Without this test each small mouse movement inside a row would repaint the window.
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  Refresh();
}

void CVarWnd::SelectAndShow(int32_t row) {
  // Set before SelectRow runs, so an override already sees the new selection.
  m_selected = row;
  SelectRow(row);
  EnsureRowVisible(row, true);
  if (!m_hwnd) return;
  win32only::InvalidateRect(m_hwnd);
  win32only::UpdateWindow(m_hwnd);
}

/* ===== the value edit ===== */

bool CVarWnd::AskText(HWND owner, std::string& text, int32_t x, int32_t y) {
  CInputDlg dialog;
  // The caller's text is replaced only on confirmation; a cancelled dialog leaves it as it was.
  if (!dialog.Show(owner, nullptr, text, x, y)) return false;
  text = dialog.m_text;
  return true;
}

// The type decides how the cell becomes text and how the answer goes back. Numbers return through
// SetRowValue as a new cell; a string is written into its page's memory and the cell keeps its
// page number.
void CVarWnd::EditValue(HWND owner, int32_t item) {
  int32_t type = 0, cell = 0;
  if (!GetRowValue(item, type, cell)) return;
  std::string text;
  IMemory* stringPage = nullptr;
  switch (type) {
    case 10:
    case 47:
      text = FormatString("%d", cell);
      break;
    case 11:
      // The cell carries the float's raw bits, so 1065353216 shows as 1.000000. The write below
      // turns the number back into bits the same way.
      text = FormatString("%f", double(std::bit_cast<float>(cell)));
      break;
    case 12:
      // Only a string page is resized: a cell that names any other page leaves it alone.
      if (!Pages() || Pages()->GetPageKind(cell) != 2) return;
      stringPage = Pages()->GetPageMemory(cell);
      if (!dpanalysis::ReadPageString(stringPage, text) || text.size() >= kEditableStringBytes)
        return;
      break;
    default:
      return;
  }
  // The dialog's corner sits a little above and left of the pointer.
  int32_t x = 0, y = 0, left = 0, top = 0;
  // The pointer is given relative to the client area; adding the client's own position makes it a
  // screen point for the dialog.
  if (m_hwnd && m_hwnd->GetCursorPos(&x, &y) && m_hwnd->GetClientPos(&left, &top)) {
    x += left;
    y += top;
  }
  // An empty answer counts as no edit, so a string cannot be emptied here.
  if (!AskText(owner, text, x - 80, y - 12) || text.empty()) return;
  if (type == 10 || type == 47) {
    int32_t number = 0;
    if (ScanInt(text, number)) SetRowValue(item, number);
  } else if (type == 11) {
    float number = 0;
    if (ParseFloat(text, number)) SetRowValue(item, std::bit_cast<int32_t>(number));
  } else if (stringPage && stringPage->Alloc(int(text.size()) + 1) && stringPage->GetPtr() &&
             stringPage->GetSize() >= int(text.size()) + 1) {
    // The page was resized first and its pointer and size checked after that. The extra byte
    // carries the terminating zero.
    std::memcpy(stringPage->GetPtr(), text.c_str(), text.size() + 1);
  }
}

/* ===== drawing ===== */

int32_t CVarWnd::DrawCells(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text) {
  // Converted once to the system code page, because the drawn text is compared with it byte by
  // byte.
  static const std::string wideSpace = platform::Sys("　");
  static const std::string box = platform::Sys("□");
  const int32_t half = m_rowHeight / 2;
  int32_t cells = 0;
  for (size_t i = 0; i < text.size();) {
    // Steps by whole characters, so one of two bytes is drawn in one call and its width counted
    // once.
    const size_t n = CharLength(text, i);
    if (text.compare(i, n, wideSpace) == 0) {
      // The old colour is put back after the box, so the rest of the text keeps its own.
      const COLORREF colour = dc.SetTextColor(kWideSpaceColour);
      dc.TextOut(x, y, box.data(), box.size());
      dc.SetTextColor(colour);
      x += half * dpanalysis::CharCells(text.data() + i, n);
      cells += dpanalysis::CharCells(text.data() + i, n);
    } else if (text[i] == '\t') {
      // At least one space is drawn: from cell 4 a tab goes on to 8, from cell 5 it takes three.
      // The stops count from the start of this text, not of the row.
      do {
        dc.TextOut(x, y, " ", 1);
        x += half;
        ++cells;
      } while (cells % 4 != 0);
    } else {
      dc.TextOut(x, y, text.data() + i, n);
      x += half * dpanalysis::CharCells(text.data() + i, n);
      cells += dpanalysis::CharCells(text.data() + i, n);
    }
    i += n;
  }
  return cells;
}

int32_t CVarWnd::DrawColored(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text,
                             COLORREF colour) {
  dc.SetTextColor(colour);
  return DrawCells(dc, x, y, text);
}

int32_t CVarWnd::DrawSpaces(CGdiCanvas& dc, int32_t& x, int32_t y, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    dc.TextOut(x, y, " ", 1);
    x += m_rowHeight / 2;
  }
  // A negative count draws nothing and answers 0, so DrawPadded neither cuts an overlong text nor
  // reports too few cells for it.
  return std::max(count, 0);
}

int32_t CVarWnd::DrawPadded(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text,
                            COLORREF colour, int32_t width) {
  const int32_t cells = DrawColored(dc, x, y, text, colour);
  return cells + DrawSpaces(dc, x, y, width - cells);
}

int32_t CVarWnd::DrawName(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view name,
                          int32_t width) {
  // The leading space sets black for the name as well. A name of 5 cells with width 8 draws 6
  // cells, then 3 spaces, 9 in all.
  const int32_t cells = DrawColored(dc, x, y, " ", kBlack) + DrawCells(dc, x, y, name);
  return cells + DrawSpaces(dc, x, y, width + 1 - cells);
}

int32_t CVarWnd::DrawColon(CGdiCanvas& dc, int32_t& x, int32_t y) {
  return DrawColored(dc, x, y, " : ", kBlack);
}

void CVarWnd::DrawRowMark(CGdiCanvas& dc, int32_t x0, int32_t y, int32_t cells, int32_t row,
                          int32_t type) {
  COLORREF colour;
  // Selection is tested first, so a row both selected and hovered shows the selection colour.
  if (row == m_selected)
    colour = kSelectionColour;
  else if (row == m_hovered)
    colour = type == -1 || IsPageHolding(type) ? kHoverPageColour : kHoverValueColour;
  else
    return;
  const int32_t h = m_rowHeight;
  dc.FillRect(x0, y + h - 1, x0 + cells * (h / 2), y + h, colour);
}

void CVarWnd::DrawRule(CGdiCanvas& dc, int32_t y) {
  const int32_t h = m_rowHeight;
  dc.FillRect(0, y, m_clientWidth, y + h, RGB(255, 255, 255));
  dc.MoveTo(0, y + h / 2 - 1);
  dc.LineTo(m_clientWidth, y + h / 2 - 1, kHoverPageColour);
}

/* ===== input ===== */

int64_t CVarWnd::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == platform::WM_LBUTTONDOWN) {
    const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
    const uint64_t now = win32only::TimerClockMs();
    const bool twice = now - m_lastPressMs <= kDoubleClickMs &&
                       std::abs(x - m_lastPressX) <= kDoubleClickSlop &&
                       std::abs(y - m_lastPressY) <= kDoubleClickSlop;
    // A double click clears the stored press, so a third quick press starts a new pair. Presses at
    // 1000 and 1300 ms on one spot make a double click; one at 1500 is then single again.
    m_lastPressMs = twice ? 0 : now;
    m_lastPressX = twice ? -100 : x;
    m_lastPressY = twice ? -100 : y;
    if (twice) message = platform::WM_LBUTTONDBLCLK;
  }
  return CTextChildWnd::OnMessage(hwnd, message, wParam, lParam);
}

int64_t CVarWnd::OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // Runs before the base's creation work, so the column widths are already measured there.
  Measure();
  return CTextChildWnd::OnCreate(hwnd, wParam, lParam);
}

int64_t CVarWnd::OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) {
  Measure();
  return CTextChildWnd::OnPaint(hwnd, wParam, lParam);
}

int64_t CVarWnd::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  SelectRow(RowAt(lParam));
  win32only::SetFocus(hwnd);
  Refresh();
  return 0;
}

int64_t CVarWnd::OnLButtonDblClk(HWND hwnd, uint64_t, int64_t lParam) {
  ActivateRow(hwnd, RowAt(lParam));
  Refresh();
  return 0;
}

int64_t CVarWnd::OnRButtonUp(HWND, uint64_t, int64_t lParam) {
  RightClickRow(RowAt(lParam));
  return 0;
}

int64_t CVarWnd::OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // The neighbouring row may lie outside the list; SelectRow has to refuse it, as no limit is
  // checked here.
  if (wParam == uint64_t(platform::VK_UP))
    SelectRow(m_selected - 1);
  else if (wParam == uint64_t(platform::VK_DOWN))
    SelectRow(m_selected + 1);
  else
    return Def(hwnd, platform::WM_KEYDOWN, wParam, lParam);
  Refresh();
  return 0;
}

int64_t CVarWnd::OnMouseMove(HWND, uint64_t, int64_t lParam) {
  win32only::SetCursor(win32only::SystemCursor::kArrow);
  UpdateHover(int32_t((uint64_t(lParam) >> 16) & 0xFFFF));
  return 0;
}

int64_t CVarWnd::OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // The base handles the wheel first. Scrolling moves the rows under a resting pointer, so the
  // hovered row is worked out again afterwards from the cursor's present place.
  CTextChildWnd::OnMouseWheel(hwnd, wParam, lParam);
  int32_t x = 0, y = 0;
  if (win32only::GetCursorClientPos(hwnd, &x, &y)) UpdateHover(y);
  return 0;
}

int64_t CVarWnd::OnKillFocus(HWND, uint64_t, int64_t) {
  m_hovered = -1;
  Refresh();
  return 0;
}

}  // namespace dpvariable
