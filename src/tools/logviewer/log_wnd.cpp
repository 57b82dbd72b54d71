// The log tab: its lines, its drawing from glyph masks, selection, copying and saving.
#include "tools/logviewer/log_wnd.h"

#include <algorithm>

#include "iface/component_registry.h"
#include "iface/halmx_path.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/format_string.h"
#include "platform/host/tool_frame.h"
#include "platform/host/window_messages.h"
#include "platform/text_util.h"
#include "platform/win32only/clipboard.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/text_memory.h"

namespace dplogviewer {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// OnRButtonUp puts these ids into the popup menu and OnCommand switches on them, so the two must
// stay in step.
constexpr uint32_t kCmdCopy = 1;
constexpr uint32_t kCmdClear = 2;

// Counts the tab windows made in the process, for their class names.
int g_textWindowCount = 0;

// Nothing is put between the save folder and "LOG", so the folder's text has to end with its own
// separator. An empty result makes SaveText refuse relative names.
std::string LogFolderOfRun() {
  IMainSystem* system = GetMainSystem();
  auto* paths = Lookup<IHalmxPath>(system);
  const char* save = paths ? paths->GetSaveFolder() : nullptr;
  return save ? std::string(save) + "LOG" : std::string();
}

// A CR before every LF that has none.
std::string WithCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\nb\r\n" becomes "a\r\nb\r\n": the first LF gets a CR, the second already follows one.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

// Cuts the name at either separator and compares each element with "..", so "a\..\b" is refused
// while "..a" passes. It steps by whole characters because the second byte of a double-byte
// character can equal a backslash, which must not count as a separator.
bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  size_t elementStart = 0;
  // Runs one step past the last byte so that the final element, which no separator follows, is
  // checked as well: "a\.." is refused here.
  for (size_t i = 0; i <= name.size();) {
    const bool end = i == name.size();
    if (end || name[i] == '\\' || name[i] == '/') {
      if (name.substr(elementStart, i - elementStart) == "..") return false;
      if (end) break;
      elementStart = ++i;
      continue;
    }
    if (name[i] == ':') return false;  // a drive, or a stream name
    i += CharLength(name, i);
  }
  return true;
}

/* ===== the text child window ===== */

CTextChildWnd::CTextChildWnd() : dpanalysis::CWindow(dpanalysis::KitCopy::kLogViewer) {}

CTextChildWnd::~CTextChildWnd() = default;

void CTextChildWnd::ClientSize(int32_t* width, int32_t* height) {
  win32only::RECT client;
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
  const bool known = Window() && win32only::GetClientRect(Window(), &client);
  *width = known ? client.right : 0;
  *height = known ? client.bottom : 0;
}

void CTextChildWnd::SetVerticalPage(int32_t page) {
  if (!Window()) return;
  win32only::SCROLLINFO info;
  // The position is left out of the mask, so appended text or a new size does not itself scroll
  // the view. With no lines the maximum becomes -1.
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE;
  info.max = GetLineCount() - 1;
  info.page = uint32_t(std::max(page, 0));
  win32only::SetScrollInfo(Window(), platform::SB_VERT, info);
}

void CTextChildWnd::SetHorizontalPage(int32_t page) {
  if (!Window()) return;
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE;
  // The horizontal bar counts byte cells, not pixels; VisibleRows multiplies its position by
  // kByteWidth.
  info.max = GetColumnCount() + 1;
  info.page = uint32_t(std::max(page, 0));
  win32only::SetScrollInfo(Window(), platform::SB_HORZ, info);
}

void CTextChildWnd::ResetHorizontalScroll() {
  if (!Window()) return;
  int32_t width = 0, height = 0;
  ClientSize(&width, &height);
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  info.max = GetColumnCount() + 1;
  info.page = uint32_t(std::max(width / kByteWidth, 0));
  info.pos = 0;
  win32only::SetScrollInfo(Window(), platform::SB_HORZ, info);
}

void CTextChildWnd::EnsureVisible(int32_t line, bool onlyWhenHidden) {
  if (!Window()) return;
  int32_t width = 0, height = 0;
  ClientSize(&width, &height);
  const int32_t page = height / kRowHeight;
  win32only::SCROLLINFO now;
  win32only::GetScrollInfo(Window(), platform::SB_VERT, &now);
  if (onlyWhenHidden && line >= now.pos && line <= now.pos + page - 1) return;
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  info.max = GetLineCount() - 1;
  info.page = uint32_t(std::max(page, 0));
  info.pos = std::max(line - page / 2, 0);
  win32only::SetScrollInfo(Window(), platform::SB_VERT, info);
}

// CLogWnd's destructor calls this itself, so messages sent while the window goes down still reach
// a complete CLogWnd.
void CTextChildWnd::DestroyTabWindow() {
  DestroyAndUnregister();
  m_glyphs.Clear();
}

int64_t CTextChildWnd::OnSize(HWND, uint64_t, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // The buffer is remade only when the size really changes. A zero size or a failed Create leaves
  // no buffer and a recorded size of 0 × 0, so the next usable size tries again; until then Redraw
  // and OnPaint do nothing.
  if (width != m_backWidth || height != m_backHeight) {
    if (width > 0 && height > 0 && m_back.Create(width, height, 32)) {
      m_backWidth = width;
      m_backHeight = height;
    } else {
      m_back.Destroy();
      m_backWidth = m_backHeight = 0;
    }
  }
  // The pages are set before Redraw because it takes its first row and left edge from the scroll
  // bars.
  SetVerticalPage(height / kRowHeight);
  SetHorizontalPage(width / kByteWidth);
  Redraw();
  return 0;
}

// Draws no text: it copies what the last Redraw left in the back buffer. Any change to the lines
// or the selection therefore needs a Redraw before it can be seen.
int64_t CTextChildWnd::OnPaint(HWND hwnd, uint64_t, int64_t) {
  if (!m_back.IsCreated()) return 0;
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas window(&surface);
  const dpanalysis::CGdiCanvas back(&m_back);
  window.BitBlt(0, 0, m_back.GetWidth(), m_back.GetHeight(), back, 0, 0);
  return 0;
}

int64_t CTextChildWnd::Scroll(HWND hwnd, int bar, uint64_t wParam) {
  if (!dpanalysis::ScrollBarByCode(hwnd, bar, wParam)) return 0;
  Redraw();
  return 0;
}

int64_t CTextChildWnd::OnVScroll(HWND hwnd, uint64_t wParam, int64_t) {
  return Scroll(hwnd, platform::SB_VERT, wParam);
}

int64_t CTextChildWnd::OnHScroll(HWND hwnd, uint64_t wParam, int64_t) {
  return Scroll(hwnd, platform::SB_HORZ, wParam);
}

int64_t CTextChildWnd::OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t) {
  // Only the sign of the wheel movement counts: negative is down. Each message scrolls three lines
  // through OnVScroll, whatever the distance turned.
  const uint64_t code =
      platform::HighWord(int64_t(wParam)) < 0 ? platform::SB_LINEDOWN : platform::SB_LINEUP;
  for (int i = 0; i < 3; ++i) win32only::SendMessage(hwnd, platform::WM_VSCROLL, code, 0);
  return 0;
}

int64_t CTextChildWnd::OnDestroy(HWND, uint64_t, int64_t) {
  m_back.Destroy();
  // Forgetting the size makes OnSize build a new buffer even if the next window has the same size
  // as this one.
  m_backWidth = m_backHeight = 0;
  return 0;
}

/* ===== the tab: text ===== */

CLogWnd::CLogWnd(std::string name) : m_name(std::move(name)), m_logFolder(LogFolderOfRun()) {}

CLogWnd::~CLogWnd() {
  // Must come before the lines are cleared, since SaveText writes them out. The name is taken as
  // relative to the log folder, and a failed save is not reported.
  if (m_saveOnClose) SaveText(m_saveOnCloseName, false);
  m_lines.clear();
  DestroyTabWindow();
}

void CLogWnd::AppendToLast(std::string_view segment) {
  if (m_lines.empty())
    m_lines.emplace_back(segment);
  else
    m_lines.back().append(segment);
  const std::string& last = m_lines.back();
  // The whole last line is measured again, as the segment may continue text from an earlier call.
  // The widest value only grows here; the size test keeps the cell count within int32.
  m_widest =
      std::max(m_widest, last.size() > INT32_MAX ? INT32_MAX
                                                 : dpanalysis::TextCells(last.data(), last.size()));
}

void CLogWnd::AddText(std::string_view text) {
  // Text ends at its first zero byte; without one, find returns npos and substr keeps everything.
  text = text.substr(0, text.find('\0'));
  // Segments are views into the text: a segment of any length is kept whole.
  size_t start = 0, i = 0;
  // A LF closes the last line and opens an empty one, which the next call continues. With "x" as
  // the last line, adding "ab\ncd" leaves "xab" and "cd"; text ending in LF leaves an empty last
  // line that is counted and saved like the others.
  while (i < text.size()) {
    if (text[i] == '\n') {
      AppendToLast(text.substr(start, i - start));
      m_lines.emplace_back();
      start = ++i;
      continue;
    }
    // A lead byte takes the next byte along, a LF too; a lead byte at the end stands alone.
    i += CharLength(text, i);
  }
  if (i > start) AppendToLast(text.substr(start, i - start));
  if (!Window()) return;
  int32_t width = 0, height = 0;
  ClientSize(&width, &height);
  // The ranges must take in the new lines before EnsureVisible moves the bar to the last of them.
  SetVerticalPage(height / kRowHeight);
  SetHorizontalPage(width / kByteWidth);
  EnsureVisible(GetLineCount() - 1, true);
  Redraw();
}

// The lines and the widest value go first, because both page setters compute their ranges from
// them.
void CLogWnd::Clear() {
  m_lines.clear();
  m_widest = 0;
  SetVerticalPage(0);
  SetHorizontalPage(0);
  if (Window() && win32only::IsWindowVisible(Window())) Redraw();
}

bool CLogWnd::SaveText(const std::string& name, bool absolute) {
  std::string content;
  for (const std::string& line : m_lines) {
    content += line;
    content += "\r\n";
  }
  std::string path = name;
  if (!absolute) {
    // Without a save folder there is no log folder: a relative name must not land at the root.
    if (m_logFolder.empty() || !filesystem::CreateFolderTree(m_logFolder)) return false;
    path = m_logFolder + "\\" + name;
  }
  return platform::WriteFileAtomic(path, content.data(), content.size());
}

// Only records the name, replacing an earlier one; the file is written by the destructor, so it
// holds the lines present at that time.
bool CLogWnd::SetSaveOnClose(const std::string& name) {
  m_saveOnClose = true;
  m_saveOnCloseName = name;
  return true;
}

/* ===== the tab: window ===== */

bool CLogWnd::Create(HWND parent) {
  // Also works for a tab that already has a window: the old one is destroyed first, while the
  // lines are kept.
  m_glyphs.Clear();
  DestroyAndUnregister();
  win32only::WindowParams& params = Params();
  // The counter goes up on each call, so a window made again gets a new class name as well.
  params.className = FormatString("DPLogViewer_TextChildWnd%d", g_textWindowCount++);
  params.title.clear();
  params.style = platform::WS_CHILD;  // shown when its tab is selected
  params.parent = parent;
  params.x = 0;
  params.y = 0;
  params.width = 600;
  params.height = 400;
  return CreateFromParams();
}

// The last row is one beyond the rows that fit whole, so that a partly visible row at the bottom
// is painted. It can equal the line count, an index with no line, so callers must check it before
// using m_lines. With the horizontal bar at 3, byte 0 sits at 4 - 21 = -17.
void CLogWnd::VisibleRows(int32_t* first, int32_t* last, int32_t* x0) {
  win32only::SCROLLINFO vertical, horizontal;
  win32only::GetScrollInfo(Window(), platform::SB_VERT, &vertical);
  win32only::GetScrollInfo(Window(), platform::SB_HORZ, &horizontal);
  *first = vertical.pos;
  *last = std::min(*first + m_back.GetHeight() / kRowHeight, GetLineCount());
  *x0 = kLeftMargin - kByteWidth * horizontal.pos;
}

// The anchor and current points are client pixels, as are x and top. A cell counts once the
// selection starts at or before 80% of its width and reaches its right edge: at x = 4, w = 7 the
// limits are 9 and 11, so a drag from 9 to 11 takes it and one from 10 does not. A point in the
// gap between rows is below one row and above the next.
bool CLogWnd::IsSelected(int32_t x, int32_t w, int32_t top) const {
  const int32_t t = x + w * 4 / 5;  // the integer part of 0.8 w
  const int32_t right = x + w;
  auto above = [&](int32_t y) { return y < top; };
  auto below = [&](int32_t y) { return y > top + kCharHeight; };
  auto on = [&](int32_t y) { return !above(y) && !below(y); };
  const int32_t ax = m_anchorX, ay = m_anchorY, cx = m_currentX, cy = m_currentY;
  // The ends lie on opposite sides of the row, so all of it is selected, its line-end cell
  // included.
  if ((above(ay) && below(cy)) || (below(ay) && above(cy))) return true;
  // Both ends are on this row; the two halves cover a drag to the right and one to the left.
  if (on(ay) && on(cy)) return (ax <= t && cx >= right) || (ax >= right && cx <= t);
  // With one end on the row, a drag going down from it or coming up to it takes the cells after
  // that point; the other two cases take the cells before it. Both ends above, or both below,
  // select nothing.
  if (on(ay) && below(cy)) return ax <= t;
  if (on(ay) && above(cy)) return ax >= right;
  if (above(ay) && on(cy)) return cx >= right;
  if (below(ay) && on(cy)) return cx <= t;
  return false;
}

void CLogWnd::DrawCell(const std::string& character, int32_t x, int32_t w, int32_t top,
                       bool selected) {
  // A tab is a blank cell; a glyph that cannot be made leaves its cell blank too.
  CSurface* mask = character == "\t" ? nullptr : m_glyphs.GetCharSurface(character, kCharHeight);
  const int32_t maskWidth = mask ? mask->GetWidth() : 0;
  const COLORREF background = selected ? kSelectedBackground : kWhite;
  const int32_t width = m_back.GetWidth(), height = m_back.GetHeight();
  for (int32_t row = 0; row < kCharHeight; ++row) {
    const int32_t y = top + row;
    if (y < 0 || y >= height) continue;
    // Clips the cell to the buffer, as GetPixelAddress is given unchecked coordinates: with x = -3
    // drawing starts at column 3. Columns beyond the mask get plain background.
    for (int32_t column = std::max(0, -x); column < w && x + column < width; ++column) {
      // The mask holds the glyph's coverage: black ink over the background by that much.
      const int cover =
          column < maskWidth && row < mask->GetHeight() ? *mask->GetAlphaAddress(column, row) : 0;
      const int keep = 255 - cover;
      uint8_t* p = m_back.GetPixelAddress(x + column, y);
      // The buffer holds blue, green, red, alpha, while a COLORREF has red in its low byte. On the
      // selected background (255, 200, 200) a cover of 100 keeps 155, giving red 155 and green and
      // blue 200 * 155 / 255 = 121.
      p[0] = uint8_t(int((background >> 16) & 0xFF) * keep / 255);
      p[1] = uint8_t(int((background >> 8) & 0xFF) * keep / 255);
      p[2] = uint8_t(int(background & 0xFF) * keep / 255);
      p[3] = 255;
    }
  }
}

// Rebuilds the whole back buffer from the lines, the scroll positions and the selection, then has
// the window painted. Nothing is drawn without both a window and a buffer.
void CLogWnd::Redraw() {
  HWND hwnd = Window();
  if (!hwnd || !m_back.IsCreated()) return;
  int32_t first = 0, last = 0, x0 = 0;
  VisibleRows(&first, &last, &x0);
  const int32_t width = m_back.GetWidth(), height = m_back.GetHeight();
  dpanalysis::CGdiCanvas dc(&m_back);
  int32_t top = 0;
  for (int32_t r = first; r <= last; ++r, top += kRowHeight) {
    if (r < 0 || r >= GetLineCount()) {
      dc.FillRect(0, top, width, top + kRowHeight, kWhite);
      continue;
    }
    const std::string& line = m_lines[size_t(r)];
    int32_t x = x0;
    // Walks from the line's first byte even when scrolled right, because where a character starts
    // depends on the bytes before it. Cells wholly left of the view are passed over, and the walk
    // stops at the right edge.
    for (size_t i = 0; i < line.size() && x < width;) {
      const size_t n = CharLength(line, i);
      const int32_t w = kByteWidth * dpanalysis::CharCells(line.data() + i, n);
      if (x + w > 0) DrawCell(line.substr(i, n), x, w, top, IsSelected(x, w, top));
      x += w;
      i += n;
    }
    // The margin is cleared after the cells, since a horizontally scrolled row draws into it.
    dc.FillRect(0, top, kLeftMargin, top + kRowHeight, kWhite);
    dc.FillRect(x, top, width, top + kCharHeight, kWhite);
    dc.FillRect(0, top + kCharHeight, width, top + kRowHeight, kWhite);
  }
  dc.FillRect(0, top, width, height, kWhite);
  win32only::InvalidateRect(hwnd);
  // Forces the paint at once instead of leaving it until the message queue is idle, so OnPaint
  // copies the finished buffer now.
  win32only::UpdateWindow(hwnd);
}

// The selection is kept as screen points, not text positions, so this must use the same row and
// cell layout as Redraw. Only rows in view can be selected, and scrolling changes which text lies
// under the points.
void CLogWnd::CopyToClipboard() {
  std::string text;
  if (Window() && m_back.IsCreated() && (m_anchorX != m_currentX || m_anchorY != m_currentY)) {
    int32_t first = 0, last = 0, x0 = 0;
    VisibleRows(&first, &last, &x0);
    int32_t top = 0;
    for (int32_t r = first; r <= last && r < GetLineCount(); ++r, top += kRowHeight) {
      if (r < 0) continue;
      const std::string& line = m_lines[size_t(r)];
      int32_t x = x0;
      // Unlike Redraw this does not stop at the right edge, so selected text outside the view
      // sideways is copied too.
      for (size_t i = 0; i < line.size();) {
        const size_t n = CharLength(line, i);
        const int32_t w = kByteWidth * dpanalysis::CharCells(line.data() + i, n);
        if (IsSelected(x, w, top)) text.append(line, i, n);
        x += w;
        i += n;
      }
      // x is now just past the last character, where the hidden line-end cell lies. An empty line
      // inside the selection thus still adds its line break.
      if (IsSelected(x, kByteWidth, top)) text += "\r\n";
    }
  }
  // A drag that covered no cell also leaves the text empty and so copies the whole tab.
  if (!text.empty()) {
    text = WithCarriageReturns(text);
  } else {
    for (const std::string& line : m_lines) {
      text += line;
      text += "\r\n";
    }
  }
  win32only::CClipboard().SetText(text);
}

int64_t CLogWnd::OnLButtonDown(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetFocus(hwnd);
  // With the capture, moves and the release still arrive when the pointer leaves the window.
  win32only::SetCapture(hwnd);
  // Equal points select nothing, so a plain click drops the old selection; the picture follows on
  // the next move or release.
  m_anchorX = m_currentX = platform::LowWord(lParam);
  m_anchorY = m_currentY = platform::HighWord(lParam);
  m_dragging = true;
  return 0;
}

int64_t CLogWnd::OnMouseMove(HWND, uint64_t, int64_t lParam) {
  if (!m_dragging) return 0;
  // A captured drag can go left of or above the window, giving negative coordinates; these are
  // held at 0.
  m_currentX = std::max(platform::LowWord(lParam), 0);
  m_currentY = std::max(platform::HighWord(lParam), 0);
  Redraw();
  return 0;
}

// The end of the selection stays where the last move put it, and both points are kept for a later
// copy.
int64_t CLogWnd::OnLButtonUp(HWND hwnd, uint64_t, int64_t) {
  win32only::ReleaseCapture(hwnd);
  m_dragging = false;
  Redraw();
  return 0;
}

int64_t CLogWnd::OnKeyDown(HWND hwnd, uint64_t wParam, int64_t) {
  platform::ToolFrame* frame = win32only::FrameOf(hwnd);
  // Without a frame the control key counts as not held, so nothing is copied.
  const bool control = frame && (frame->HeldFlags() & platform::MK_CONTROL) != 0;
  if (wParam == 'C' && control) CopyToClipboard();
  return 0;
}

// The chosen entry is acted on in OnCommand, through the ids given here.
int64_t CLogWnd::OnRButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::CMenu menu;
  if (!menu.CreatePopup()) return 0;
  menu.AppendItem(0, platform::Sys("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&C)"), kCmdCopy);
  menu.AppendItem(1, platform::Sys("ｸﾘｱ(&L)"), kCmdClear);
  menu.TrackPopup(hwnd, platform::LowWord(lParam), platform::HighWord(lParam));
  return 0;
}

int64_t CLogWnd::OnCommand(HWND, uint64_t wParam, int64_t) {
  // The command id is in the low 16 bits of wParam; the rest is masked off.
  switch (uint32_t(wParam & 0xFFFF)) {
    case kCmdCopy:
      CopyToClipboard();
      break;
    case kCmdClear:
      // Unlike Clear, the widest line and the scroll ranges stay as they were.
      m_lines.clear();
      Redraw();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace dplogviewer
