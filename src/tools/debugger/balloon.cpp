// The value tip window.
#include "tools/debugger/balloon.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/win32only/window_ops.h"

namespace dpanalysis {

// Cuts at line feeds and keeps two-byte characters whole. "a\n\nb" gives "a", an empty line and
// "b"; "a\n" gives only "a", as an empty rest is dropped, and an empty text gives no lines. A lead
// byte at the very end is kept as a single byte.
std::vector<std::string> SplitBalloonLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      line.append(text, i, 2);
      ++i;
    } else if (c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no guaranteed content, so it is emptied before the next line is
      // gathered.
      line.clear();
    } else {
      line.push_back(char(c));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The tip's window: paints through its record; a left button press closes it.
class CBalloonWindow::Pane : public CWindow {
 public:
  // The owner holds this pane through its own pointer and so outlives it, which keeps the
  // reference valid.
  explicit Pane(CBalloonWindow& owner) : m_owner(owner) {}
  bool Make(HWND parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    win32only::WindowParams& params = Params();
    params.className = "DPAnalysis_BalloonHelpClass";
    params.title.clear();
    params.style = platform::WS_CHILD | platform::WS_VISIBLE;
    params.parent = parent;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    return CreateFromParams();
  }
  int64_t OnPaint(HWND hwnd, uint64_t, int64_t) override {
    win32only::CWindowSurface surface(hwnd);
    CGdiCanvas dc(&surface);
    m_owner.Paint(dc, surface.GetWidth(), surface.GetHeight());
    return 0;
  }
  int64_t OnLButtonDown(HWND, uint64_t, int64_t) override {
    m_owner.Destroy();
    return 0;
  }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  CBalloonWindow& m_owner;
};

CBalloonWindow::CBalloonWindow() {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetWeight(400);
}

CBalloonWindow::~CBalloonWindow() { Destroy(); }

void CBalloonWindow::Destroy() {
  // The pane may be the one whose click handler is running: its record goes, the object
  // stays until the next tip replaces it.
  if (m_pane) m_pane->DestroyAndUnregister();
}

bool CBalloonWindow::IsShown() const { return m_pane && win32only::IsWindow(m_pane->GetHwnd()); }

HWND CBalloonWindow::Handle() const { return IsShown() ? m_pane->GetHwnd() : nullptr; }

bool CBalloonWindow::Show(HWND parent, const std::string& text) {
  Destroy();
  // The font is made once, at the first tip, with the line height of that moment; later tips reuse
  // it.
  if (!m_font.IsCreated()) {
    m_font.SetHeight(m_lineHeight);
    if (!m_font.Create()) return false;
  }
  m_parent = parent;
  m_text = text;
  // Must come before MeasureSize, which works on the split lines and not on the text.
  SplitLines();
  int32_t x = 0, y = 0, width = 0, height = 0;
  win32only::GetCursorClientPos(parent, &x, &y);
  MeasureSize(&width, &height);
  // The former pane object, already without its window, is deleted by this assignment.
  m_pane = std::make_unique<Pane>(*this);
  if (!m_pane->Make(parent, x + m_xOffset, y + m_yOffset, width, height)) return false;
  SetText(text);
  return true;
}

// Does nothing while no tip is shown. Otherwise the tip is measured again and also moves to the
// present cursor position, because Place asks for it anew.
void CBalloonWindow::SetText(const std::string& text) {
  if (!IsShown()) return;
  m_text = text;
  SplitLines();
  Place();
  win32only::InvalidateRect(m_pane->GetHwnd());
}

void CBalloonWindow::Place() {
  int32_t x = 0, y = 0, width = 0, height = 0;
  win32only::GetCursorClientPos(m_parent, &x, &y);
  MeasureSize(&width, &height);
  win32only::MoveWindow(m_pane->GetHwnd(), x + m_xOffset, y + m_yOffset, width, height);
}

// With a margin of 4 and a line height of 16, three lines whose widest text is 40 give 48 by 56.
// No lines give width 0 and a height of two margins.
void CBalloonWindow::MeasureSize(int32_t* width, int32_t* height) const {
  int32_t widest = 0;
  // Measured as Paint draws: the tip's font, half its height a cell.
  const int32_t fontHeight = m_font.Height() > 0 ? m_font.Height() : m_lineHeight;
  for (const std::string& line : m_lines)
    widest = std::max(widest,
                      2 * m_margin + CGdiCanvas::TextWidth(line.data(), line.size(), fontHeight));
  *width = widest;
  *height = int32_t(m_lines.size()) * m_lineHeight + 2 * m_margin;
}

void CBalloonWindow::Paint(CGdiCanvas& dc, int32_t width, int32_t height) {
  // A colour index outside 0 to 4 skips the fill and never reads past the table.
  if (m_colourIndex >= 0 && m_colourIndex < 5)
    dc.FillRect(0, 0, width, height, kBalloonColours[m_colourIndex]);
  dc.SelectFont(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  for (size_t i = 0; i < m_lines.size(); ++i)
    dc.TextOut(m_margin, m_margin + int32_t(i) * m_lineHeight, m_lines[i].data(),
               m_lines[i].size());
  const COLORREF pen = RGB(0, 0, 0);
  // The frame comes last, over the fill and the text. The last pixel inside a width of 100 is 99,
  // hence the minus one.
  dc.MoveTo(0, 0);
  dc.LineTo(width - 1, 0, pen);
  dc.LineTo(width - 1, height - 1, pen);
  dc.LineTo(0, height - 1, pen);
  dc.LineTo(0, 0, pen);
}

}  // namespace dpanalysis
