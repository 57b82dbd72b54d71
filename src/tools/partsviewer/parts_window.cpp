// The parts viewer's detail pane: its messages, the refresh that rebuilds the lines from the engine
// and the surface it names for the pixel view.
#include "tools/partsviewer/parts_window.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/win32only/window_ops.h"

namespace dpparts {

namespace {

const char* const kStateTexts[3] = {" 通常 ", " ｵﾝｶｰｿﾙ ", " ｷｰﾀﾞｳﾝ "};

// The unsigned decimal at the position after leading blanks, up to the first other character;
// 0 when there is none. Digits past what an int32 holds count as none.
int32_t NumberAt(const std::string& text, size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10 + (text[pos] - '0');
    if (value > INT32_MAX) return 0;
  }
  return int32_t(value);
}

}  // namespace

CPartsWindow::CPartsWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

int64_t CPartsWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (m_pointer.Track(message, lParam)) return 0;
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      return 0;
    case platform::WM_SIZE:
      return OnSize(lParam);
    case platform::WM_PAINT:
      PaintListWindow(hwnd, m_header, m_view, kHeaderHeight);
      return 0;
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      RefreshDetail(m_currentNumber);
      return 0;
    case platform::WM_LBUTTONDOWN:
      return OnLButtonDown(lParam);
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CPartsWindow::OnCreate(HWND hwnd) {
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  bool made = false;
  MakeListFont(m_view.m_font, kRowHeight);
  if (m_view.m_font.IsCreated()) {
    m_view.m_margin = kMargin;
    m_view.m_selectedColour = RGB(255, 255, 255);  // no line shows as selected
    m_header.m_textHeight = kRowHeight;
    MakeListFont(m_header.m_font, kRowHeight);
    if (m_header.m_font.IsCreated()) {
      m_header.m_left = kMargin;
      m_header.m_background = RGB(180, 180, 180);
      m_header.m_columns.clear();
      for (const char* text : kStateTexts) m_header.AddColumn(platform::Sys(text));
      made = true;
    }
  }
  if (!made) {
    ErrorBox("%s", platform::Sys("フォントの生成に失敗しました"));
    m_failed = true;
  }
  return 0;
}

int64_t CPartsWindow::OnSize(int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // A pane squeezed below its header keeps the buffers it has.
  if (width <= 0 || height - kHeaderHeight <= 0) return 0;
  m_vScroll.m_page = (height - kHeaderHeight) / kRowHeight;
  m_hScroll.m_page = width;
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Resize(GetHwnd(), width, height - kHeaderHeight);
  m_header.Resize(GetHwnd(), width, kHeaderHeight);
  if (!m_view.m_back.IsCreated() || !m_header.m_back.IsCreated()) {
    m_failed = true;
    return 0;
  }
  RefreshDetail(m_currentNumber);
  return 0;
}

int64_t CPartsWindow::OnLButtonDown(int64_t lParam) {
  if (m_lastClickedPane) *m_lastClickedPane = this;
  m_pointer.m_x = platform::LowWord(lParam);
  m_pointer.m_y = platform::HighWord(lParam);
  m_pointer.SetButton(true);
  // The header never scrolls.
  const int item = m_header.HitTest(0, m_pointer.m_x, m_pointer.m_y);
  if (item >= 0) m_stateIndex = item;
  m_view.m_clickY = m_pointer.m_y - kHeaderHeight;
  return 0;
}

void CPartsWindow::OnMouseWheel(uint64_t wParam) {
  if (GetHwnd()) m_vScroll.ScrollByWheel(wParam, kWheelRows);
  RefreshDetail(m_currentNumber);
}

void CPartsWindow::RefreshDetail(int32_t number) {
  m_detail.lines.clear();
  m_shownStateIndex = m_stateIndex;
  const int32_t state = m_stateIndex + 1;
  if (number > 0 && CPartsEngineWrapper::Exists(number)) {
    const int32_t kind = CPartsEngineWrapper::GetPartsSpriteType(number, state);
    if (number != m_currentNumber) m_chosenSurface = 0;
    m_detail.surfaceCount = 0;
    m_detail.firstSurface = 0;
    WritePartDetail(kind, number, state, m_detail);
  } else {
    // Nothing shown names no surface: a part that is gone must not leave its picture behind.
    m_detail.surfaceCount = 0;
    m_detail.firstSurface = 0;
    m_chosenSurface = 0;
  }
  size_t longest = 0;
  for (const std::string& line : m_detail.lines) longest = std::max(longest, line.size());
  m_vScroll.m_count = int32_t(m_detail.lines.size()) + 1;
  m_hScroll.m_count = (int32_t(longest) + 2) * (kRowHeight / 2);
  m_vScroll.Update();
  m_hScroll.Update();
  DrawLines();
  m_header.Draw(0, m_pointer.m_inside, m_pointer.m_x, m_pointer.m_y);
  m_currentNumber = number;
  if (HWND hwnd = GetHwnd()) {
    win32only::InvalidateRect(hwnd);
    win32only::UpdateWindow(hwnd);
  }
}

// Only the lines on screen go to the view; it answers the line pressed while the button is held.
void CPartsWindow::DrawLines() {
  win32only::RECT client;
  if (!GetHwnd() || !win32only::GetClientRect(GetHwnd(), &client)) client = {};
  const int32_t total = int32_t(m_detail.lines.size());
  const int32_t top = std::clamp(m_vScroll.Position(), 0, total);
  const int32_t count = std::clamp((client.bottom - client.top - 8) / kRowHeight, 0, total - top);
  m_shownLines.assign(m_detail.lines.begin() + top, m_detail.lines.begin() + top + count);
  m_clickedLine = m_view.Draw(m_shownLines, m_hScroll.Position(), m_pointer.m_y - kHeaderHeight,
                              m_pointer.TakePress());
}

int32_t CPartsWindow::GetCurrentSurfaceNumber() {
  if (m_detail.surfaceCount == 1) return m_detail.firstSurface;
  if (m_chosenSurface == 0) m_chosenSurface = m_detail.firstSurface;
  const std::string_view prefix = platform::Sys("スプライト番号");
  if (std::string_view(m_clickedLine).substr(0, prefix.size()) != prefix) return m_chosenSurface;
  for (size_t i = prefix.size(); i < m_clickedLine.size(); ++i) {
    if (const int32_t value = NumberAt(m_clickedLine, i)) {
      m_chosenSurface = value;
      return value;
    }
  }
  return m_chosenSurface;
}

}  // namespace dpparts
