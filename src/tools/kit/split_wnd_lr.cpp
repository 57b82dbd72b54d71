// The left-right splitter.
#include "tools/kit/split_wnd_lr.h"

#include <algorithm>

#include "platform/format_string.h"
#include "tools/kit/gdi_canvas.h"

namespace dpanalysis {

namespace {
// Counts the splitters made in the process, for their class names.
int g_splitterCount = 0;
// Dragging never takes the left pane below 4 pixels by its lower limit, and OnSize never passes on
// a smaller width for it. The bar is a 2-pixel gap between the panes in which the splitter's own
// client area shows.
constexpr int32_t kMinLeft = 4;
constexpr int32_t kBar = 2;
}  // namespace

// Each call takes the next number, so two debugger splitters get classes ending in Class0 and
// Class1. A window held from an earlier call is destroyed before the new one is made.
bool CSplitWndLR::Create(HWND parent) {
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_SplitWndLRClass%d", KitPrefix(m_copy), g_splitterCount++);
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;
  params.x = 0;
  params.y = 0;
  params.width = win32only::CW_USEDEFAULT;
  params.height = win32only::CW_USEDEFAULT;
  params.title.clear();
  params.parent = parent;
  DestroyAndUnregister();
  return CreateFromParams();
}

int64_t CSplitWndLR::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas canvas(&surface);
  const platform::ToolColour face = platform::kToolFace;
  canvas.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(),
                  RGB(face.red, face.green, face.blue));
  return 0;
}

// Only remembers the place; OnSize in the variable viewer's copy compares it with the pane's own.
int64_t CSplitWndLR::OnMove(HWND, uint64_t, int64_t lParam) {
  m_posX = platform::LowWord(lParam);
  m_posY = platform::HighWord(lParam);
  return 0;
}

int64_t CSplitWndLR::OnSize(HWND hwnd, uint64_t, int64_t lParam) {
  if (!hwnd) return 0;
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  if (m_copy == KitCopy::kVariable) {
    // Keep the remembered place with the new size; a pane's client is its whole rectangle.
    if (auto* pane = win32only::PaneOf(hwnd)) {
      int32_t x = 0, y = 0, w = 0, h = 0;
      pane->GetPlace(&x, &y, &w, &h);
      if (x != m_posX || y != m_posY) pane->Move(m_posX, m_posY, w, h);
    }
  }
  // The right pane is placed from the left one's width, so without a left pane neither is moved.
  if (!m_left) return 0;
  win32only::RECT left;
  if (!win32only::GetWindowRect(m_left, &left)) return 0;
  // The left pane keeps its width and the right one takes the change: with a left pane of 160 in a
  // width of 500, the right starts at 162 and is 338 wide.
  const int32_t leftWidth = std::max(left.right - left.left, kMinLeft);
  win32only::MoveWindow(m_left, 0, 0, leftWidth, height);
  if (m_right)
    win32only::MoveWindow(m_right, leftWidth + kBar, 0, width - leftWidth - kBar, height);
  return 0;
}

int64_t CSplitWndLR::OnMouseMove(HWND, uint64_t wParam, int64_t lParam) {
  win32only::SetCursor(win32only::SystemCursor::kSizeWE);
  // The test is for equality, so the bar does not follow while Shift, Ctrl or a second button is
  // also held.
  if (wParam == platform::MK_LBUTTON && m_dragging) DragTo(platform::LowWord(lParam));
  return 0;
}

int64_t CSplitWndLR::OnLButtonDown(HWND hwnd, uint64_t, int64_t) {
  if (!m_dragging) {
    // The capture keeps mouse messages coming here while the pointer is over a pane, which would
    // otherwise receive them.
    win32only::SetCapture(hwnd);
    m_dragging = true;
  }
  return 0;
}

int64_t CSplitWndLR::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  if (m_dragging) {
    win32only::ReleaseCapture(hwnd);
    m_dragging = false;
    DragTo(platform::LowWord(lParam));
  }
  return 0;
}

int64_t CSplitWndLR::OnDestroy(HWND hwnd, uint64_t, int64_t) {
  // A window destroyed in the middle of a drag must give the capture back.
  if (m_dragging) {
    win32only::ReleaseCapture(hwnd);
    m_dragging = false;
  }
  if (m_copy != KitCopy::kVariable) DestroyAndUnregister();
  return 0;
}

void CSplitWndLR::DragTo(int32_t x) {
  win32only::RECT client;
  if (!win32only::GetClientRect(m_hwnd, &client)) return;
  // In a client 300 wide, x = 2 becomes 4 and x = 299 becomes 294, which leaves the right pane 4
  // pixels after the bar.
  const int32_t width = std::min(std::max(x, kMinLeft), client.right - 6);
  // Only widths change here: each pane's height is read back from its window rectangle, and OnSize
  // is what sets it.
  win32only::RECT leftClient, leftWindow, rightClient, rightWindow;
  if (m_left && win32only::GetClientRect(m_left, &leftClient) &&
      win32only::GetWindowRect(m_left, &leftWindow))
    win32only::MoveWindow(m_left, leftClient.left, leftClient.top, width,
                          leftWindow.bottom - leftWindow.top);
  if (m_right && win32only::GetClientRect(m_right, &rightClient) &&
      win32only::GetWindowRect(m_right, &rightWindow))
    win32only::MoveWindow(m_right, width + kBar, rightClient.top, client.right - width - kBar,
                          rightWindow.bottom - rightWindow.top);
}

}  // namespace dpanalysis
