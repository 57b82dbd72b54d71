// The sound viewer's volume pane: its messages, the lines it rebuilds at every refresh and their
// drawing.
#include "tools/soundviewer/option_window.h"

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/viewer_kit/list_header.h"

namespace dpsound {

// Shows a few lines of text through a back buffer. Update rebuilds m_lines from the selected row,
// Redraw refits the scroll bars and draws the lines into the buffer, and OnPaint merely copies
// that buffer to the screen. The font comes from OnCreate and the buffer from OnSize; if either
// cannot be made, m_failed is set and Update returns false from then on.
void CVolumeView::Resize(int32_t width, int32_t height) {
  if (!m_back.Create(width, height, 32)) m_back.Destroy();
}

void CVolumeView::Draw(const std::vector<std::string>& lines, int32_t scrollX, int32_t scrollY) {
  if (!m_back.IsCreated()) return;
  dpanalysis::CGdiCanvas canvas(&m_back);
  canvas.FillRect(0, 0, m_back.GetWidth(), m_back.GetHeight(), dpanalysis::RGB(255, 255, 255));
  canvas.SelectFont(&m_font);
  canvas.SetTextColor(dpanalysis::RGB(0, 0, 0));
  canvas.SetBkColor(m_background);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t y = m_margin + COptionWindow::kFontHeight * (int32_t(i) - scrollY);
    canvas.TextOut(m_margin - scrollX, y, lines[i].data(), lines[i].size());
  }
}

COptionWindow::COptionWindow(std::string className)
    : CWindow(dpparts::ViewerCopy::kSound, std::move(className)) {}

int64_t COptionWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      return 0;
    case platform::WM_SIZE:
      return OnSize(hwnd, lParam);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      // The scroll offset is part of the drawn buffer, so a repaint alone would show the old
      // position.
      Redraw();
      return 0;
    case platform::WM_MOUSEMOVE:
    case platform::WM_MOUSELEAVE:
      m_pointer.Track(message, lParam);
      return 0;
    case platform::WM_MOUSEWHEEL:
      if (m_pointer.m_inside) m_vScroll.ScrollByWheel(wParam, kWheelLines);
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t COptionWindow::OnCreate(HWND hwnd) {
  m_hScroll.m_hwnd = hwnd;
  m_vScroll.m_hwnd = hwnd;
  dpparts::MakeListFont(m_view.m_font, kFontHeight);
  if (m_view.m_font.IsCreated()) {
    m_view.m_margin = kMargin;
  } else {
    ErrorBox("%s", platform::Sys("フォントの生成に失敗しました"));
    m_failed = true;
  }
  // Creation goes on even without a font; the failure is reported through m_failed.
  return 0;
}

int64_t COptionWindow::OnSize(HWND, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // A size without area, as when minimised, keeps the previous buffer and page sizes.
  if (width == 0 || height == 0) return 0;
  // Pages use the units of their bars: whole lines down, pixels across. A height of 100 gives 6
  // lines.
  m_vScroll.m_page = height / kFontHeight;
  m_hScroll.m_page = width;
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Resize(width, height);
  if (m_view.m_back.IsCreated())
    Redraw();
  else
    m_failed = true;
  return 0;
}

int64_t COptionWindow::OnPaint(HWND hwnd) {
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas screen(&surface);
  const dpanalysis::CGdiCanvas view(&m_view.m_back);
  screen.BitBlt(0, 0, m_view.m_back.GetWidth(), m_view.m_back.GetHeight(), view, 0, 0);
  return 0;
}

bool COptionWindow::Update(const std::vector<CSoundData>& visibleRows, int32_t selectedRow) {
  if (m_failed) return false;
  m_lines.clear();
  m_textWidth = 0;
  // An index out of range leaves the lines empty, so the redraw below blanks the pane.
  if (selectedRow >= 0 && size_t(selectedRow) < visibleRows.size()) {
    m_lines.emplace_back(platform::Sys("[ボリューム計算]"));
    m_lines.emplace_back(" ");
    m_lines.push_back(visibleRows[size_t(selectedRow)].GetVolumeText());
    m_textWidth = int32_t(m_lines.back().size());
  }
  Redraw();
  return true;
}

void COptionWindow::Redraw() {
  m_vScroll.m_count = int32_t(m_lines.size()) + 1;
  // Each byte counts as one half-width cell of 8 pixels, plus 4 spare cells: 40 bytes give 44 × 8
  // = 352 pixels.
  m_hScroll.m_count = (m_textWidth + 4) * (kFontHeight / 2);
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Draw(m_lines, m_hScroll.Position(), m_vScroll.Position());
  if (HWND hwnd = GetHwnd()) {
    win32only::InvalidateRect(hwnd);
    // Sends WM_PAINT at once, so the finished buffer is on screen before Redraw returns.
    win32only::UpdateWindow(hwnd);
  }
}

}  // namespace dpsound
