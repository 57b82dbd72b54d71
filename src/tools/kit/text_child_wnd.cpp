// The scrolling text child window.
#include "tools/kit/text_child_wnd.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/kit/text_memory.h"

namespace dpanalysis {

namespace {
// Counts the text windows made in the process, per copy, for their class names.
int g_debuggerTextCount = 0;
// Only the viewer's branch of Create counts here, so its class numbers run apart from the
// debugger's. A number is used up even when the creation then fails.
int g_variableTextCount = 0;
}  // namespace

// The spacing settles the row pitch for good: with rows 16 high the viewer's lie 16 pixels apart,
// the debugger's 17, the extra pixel being the gap OnPaint fills.
CTextChildWnd::CTextChildWnd(KitCopy copy)
    : CWindow(copy), m_lineSpacing(copy == KitCopy::kVariable ? 0 : 1) {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetHeight(16);
  m_font.SetWeight(400);
}

CTextChildWnd::~CTextChildWnd() = default;

// Called by Create in the debugger's copy only, after the parent is in the parameters and before
// the window is made, so an override can still change the name or the style.
void CTextChildWnd::PreCreate() {
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_TextChildWnd%d", KitPrefix(m_copy), g_debuggerTextCount++);
  params.title.clear();
  params.style =
      platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER | platform::WS_THICKFRAME;
}

bool CTextChildWnd::Create(HWND parent) {
  // Passing the current height back keeps the layout and makes the font, so a height chosen before
  // Create wins over the constructor's 16.
  SetFontHeight(m_rowHeight);
  m_parent = parent;
  win32only::WindowParams& params = Params();
  params.parent = parent;
  if (m_copy == KitCopy::kVariable) {
    params.className = FormatString("DPVariable_TextChildWnd%d", g_variableTextCount++);
    params.style = platform::WS_CHILD | platform::WS_VISIBLE;
    params.x = 0;
    params.y = 0;
    if (!CreateFromParams()) return false;
    SetClientSize();
  } else {
    PreCreate();
    DestroyAndUnregister();
    if (!CreateFromParams()) return false;
  }
  win32only::ShowWindow(m_hwnd, win32only::SW_SHOW);
  win32only::UpdateWindow(m_hwnd);
  return true;
}

// The font and m_rowHeight must change together, because row pitch, cell width and page sizes all
// derive from the height. The scroll pages themselves are worked out in OnSize.
void CTextChildWnd::SetFontHeight(int32_t h) {
  m_rowHeight = h;
  m_font.SetHeight(h);
  m_font.Create();
}

// OnPaint calls this for the left margin, the space right of the text and the gap under a row. The
// row number is there for overrides that colour rows differently.
void CTextChildWnd::FillLineBackground(int32_t, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                                       int32_t y1) {
  dc.FillRect(x0, y0, x1, y1, RGB(255, 255, 255));
}

// The cache belongs to the window, not to the canvas. A colour set directly on the canvas leaves
// the two out of step, and a later request for the cached colour would be skipped.
void CTextChildWnd::SetTextColorCached(CGdiCanvas& dc, COLORREF colour) {
  if (colour == m_cachedColour) return;
  m_cachedColour = colour;
  dc.SetTextColor(colour);
}

void CTextChildWnd::DrawColoredText(CGdiCanvas& dc, int32_t x, int32_t y, const char* text) {
  if (!text) return;
  const COLORREF start = m_cachedColour;
  const int32_t half = m_rowHeight / 2;
  int32_t column = 0;
  const char* p = text;
  while (*p) {
    const char* end = NextToken(p);
    // The keyword test is made once per token, the comment test once per character below, so a
    // comment's green wins over a keyword's blue inside it.
    const COLORREF tokenColour = IsKeyword(std::string(p, end)) ? kKeywordColour : start;
    while (p < end) {
      SetTextColorCached(dc, IsInComment(size_t(p - text)) ? kCommentColour : tokenColour);
      const size_t n = CharBytes(p);
      if (*p == '\t') {
        // At least one space is drawn, so a tab at column 4 runs to 8 and one at column 2 stops at
        // 4. Columns count from the start of the text, which keeps the stops in place when x is
        // scrolled.
        do {
          dc.TextOut(x, y, " ", 1);
          x += half;
          ++column;
        } while (column % 4 != 0);
      } else {
        dc.TextOut(x, y, p, n);
        x += half * CharCells(p, n);
        column += CharCells(p, n);
      }
      p += n;
    }
  }
  SetTextColorCached(dc, start);
}

int64_t CTextChildWnd::OnCreate(HWND, uint64_t, int64_t) {
  return m_copy == KitCopy::kVariable ? 0 : 1;
}

int64_t CTextChildWnd::OnSize(HWND hwnd, uint64_t, int64_t lParam) {
  const int32_t w = platform::LowWord(lParam), h = platform::HighWord(lParam);
  m_clientWidth = w;
  m_clientHeight = h;
  // Without a client area there is no buffer, and OnPaint returns at once.
  if (w > 0 && h > 0)
    m_back.Create(w, h, 32);
  else
    m_back.Destroy();
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE;
  info.min = 0;
  // The maximum is inclusive, hence one less than the lines. The position is not in the mask, so a
  // resize does not set it.
  info.max = GetLineCount() - 1;
  info.page = uint32_t(std::max(h / (m_rowHeight + m_lineSpacing), 0));
  win32only::SetScrollInfo(hwnd, platform::SB_VERT, info);
  // Mask and minimum carry over from the vertical bar. With the default 80 columns the maximum is
  // 79 in the debugger's copy and 81 in the viewer's.
  info.max = GetColumnCount() + (m_copy == KitCopy::kVariable ? 1 : -1);
  info.page = uint32_t(std::max(w / std::max(m_rowHeight / 2, 1), 0));
  win32only::SetScrollInfo(hwnd, platform::SB_HORZ, info);
  return 0;
}

// The position lives in the scroll bar, not in a field; OnPaint reads it back from there, so a
// successful move only needs a repaint.
int64_t CTextChildWnd::Scroll(HWND hwnd, int bar, uint64_t wParam) {
  if (!ScrollBarByCode(hwnd, bar, wParam)) return 0;
  win32only::InvalidateRect(hwnd);
  if (m_copy == KitCopy::kVariable) win32only::UpdateWindow(hwnd);
  return 0;
}

int64_t CTextChildWnd::OnVScroll(HWND hwnd, uint64_t wParam, int64_t) {
  return Scroll(hwnd, platform::SB_VERT, wParam);
}

int64_t CTextChildWnd::OnHScroll(HWND hwnd, uint64_t wParam, int64_t) {
  return Scroll(hwnd, platform::SB_HORZ, wParam);
}

int64_t CTextChildWnd::OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t) {
  const int32_t delta = platform::HighWord(int64_t(wParam));
  const uint64_t code = delta < 0 ? platform::SB_LINEDOWN : platform::SB_LINEUP;
  // Each wheel message moves three lines whatever the size of its delta, and goes through
  // WM_VSCROLL so that wheel and scroll bar share one path.
  for (int i = 0; i < 3; ++i) win32only::SendMessage(hwnd, platform::WM_VSCROLL, code, 0);
  return 0;
}

int64_t CTextChildWnd::OnPaint(HWND hwnd, uint64_t, int64_t) {
  if (!m_back.IsCreated()) return 0;
  CGdiCanvas dc(&m_back);
  dc.SelectFont(&m_font);
  if (m_copy != KitCopy::kVariable) {
    // The cache and the new canvas are set to the same black, otherwise SetTextColorCached could
    // skip a change the canvas needs.
    m_cachedColour = RGB(0, 0, 0);
    dc.SetTextColor(RGB(0, 0, 0));
  }
  const int32_t h = m_rowHeight, g = m_lineSpacing, m = m_leftMargin;
  const int32_t right = m_back.GetWidth(), bottom = m_back.GetHeight();
  win32only::SCROLLINFO vertical, horizontal;
  win32only::GetScrollInfo(hwnd, platform::SB_VERT, &vertical);
  win32only::GetScrollInfo(hwnd, platform::SB_HORZ, &horizontal);
  // Whole rows only: a height of 100 at a pitch of 17 gives 5 rows, and the 15 pixels left are
  // filled white after the loop.
  const int32_t rows = bottom / (h + g);
  const int32_t top = vertical.pos;
  const int32_t xoff = horizontal.pos * (h / 2);
  const int32_t last = std::min(GetLineCount(), top + rows);
  for (int32_t r = top; r < last; ++r) {
    const int32_t y0 = (r - top) * (h + g);
    // The cell count DrawLine returns decides where the background to the right begins, so an
    // override must count exactly what it drew.
    const int32_t c = DrawLine(dc, r, m - xoff, y0);
    // Filled after the text, because a row scrolled to the left has drawn into the margin.
    if (m > 0) FillLineBackground(r, dc, 0, m, y0, y0 + h + g);
    FillLineBackground(r, dc, m + c * (h / 2) - xoff, right, y0, y0 + h + g);
    if (m_copy != KitCopy::kVariable && g > 0)
      FillLineBackground(r, dc, 0, right, y0 + h, y0 + h + g);
  }
  dc.FillRect(0, std::max(last - top, 0) * (h + g), right, bottom, RGB(255, 255, 255));
  // Drawn into the back buffer before the blit, so the window receives rows and overlay together.
  AfterDraw(dc);
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas window(&surface);
  window.BitBlt(0, 0, right, bottom, dc, 0, 0);
  return 0;
}

int64_t CTextChildWnd::OnDestroy(HWND, uint64_t, int64_t) {
  m_back.Destroy();
  if (m_copy != KitCopy::kVariable) DestroyAndUnregister();
  return 0;
}

}  // namespace dpanalysis
