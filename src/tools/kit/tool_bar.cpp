// The tool bar and its tooltip.
#include "tools/kit/tool_bar.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/format_string.h"

namespace dpanalysis {

namespace {

// Numbers the window classes so that several bars in one process get distinct names; the tooltips
// have a count of their own.
int g_toolBarCount = 0;
int g_toolTipCount = 0;
// Both the font and the width measured in Show use this height, so the box fits the text only
// while the two agree.
constexpr int32_t kTipFont = 12;
constexpr COLORREF kTipFace = RGB(255, 255, 225);

COLORREF Colour(platform::ToolColour c) { return RGB(c.red, c.green, c.blue); }

// A greyed picture: every drawn pixel in the shadow colour.
COLORREF Greyed(COLORREF) { return Colour(platform::kToolShadow); }

}  // namespace

/* ===== the tooltip ===== */

CToolTipWnd::CToolTipWnd() {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetHeight(kTipFont);
  m_font.SetWeight(400);
}

// The pane is made without a size and without WS_VISIBLE; Show gives it a place and a size from
// the text each time.
bool CToolTipWnd::Create(HWND parent) {
  m_font.Create();
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_ToolTip%d", KitPrefix(m_copy), g_toolTipCount++);
  params.title.clear();
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_BORDER;  // hidden until a tip shows
  params.x = 0;
  params.y = 0;
  params.width = 0;
  params.height = 0;
  DestroyAndUnregister();
  return CreateFromParams();
}

bool CToolTipWnd::IsShown() const { return m_hwnd && win32only::IsWindowVisible(m_hwnd); }

// The text is stored before the window is checked, so Text() answers the latest tip even when no
// tooltip pane was made.
void CToolTipWnd::Show(int32_t x, int32_t y, const std::string& text) {
  m_text = text;
  if (!m_hwnd) return;
  if (text.empty()) {
    win32only::ShowWindow(m_hwnd, win32only::SW_HIDE);
    return;
  }
  // Four pixels on either side of the text, where OnPaint starts it at 4, and two for the border.
  // The height comes to 12 + 6 + 2 = 20, with the text 3 pixels down.
  const int32_t width = CGdiCanvas::TextWidth(text.data(), text.size(), kTipFont) + 8 + 2;
  win32only::MoveWindow(m_hwnd, x, y, width, kTipFont + 6 + 2);
  win32only::ShowWindow(m_hwnd, win32only::SW_SHOW);
  // Two texts can need the same box, so the repaint is asked for explicitly.
  win32only::InvalidateRect(m_hwnd);
}

int64_t CToolTipWnd::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  dc.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), kTipFace);
  dc.SelectFont(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(4, 3, m_text.data(), m_text.size());
  return 0;
}

/* ===== the bar ===== */

bool CToolBar::Create(HWND parent, uint64_t id, const std::vector<TBBUTTON>& buttons,
                      const std::vector<CToolPicture>* pictures) {
  // The buttons are copied, but the pictures are kept by pointer and must outlive the bar. Tools
  // are cleared here, so AddTool belongs after Create.
  m_buttons = buttons;
  m_tools.clear();
  m_pictures = pictures;
  m_parent = parent;
  m_id = id;
  // Both are indices into the button list, which has just been replaced.
  m_pressed = m_hovered = -1;
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_ToolBar%d", KitPrefix(m_copy), g_toolBarCount++);
  params.title.clear();
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_VISIBLE;
  params.x = 0;
  params.y = 0;
  win32only::RECT client;
  params.width = win32only::GetClientRect(parent, &client) ? client.right : 0;
  params.height = kHeight;
  DestroyAndUnregister();
  return CreateFromParams();
}

// Needs Create first, which sets m_parent. The tip is a pane of the parent rather than of the bar,
// so it can lie below the bar's edge.
bool CToolBar::CreateToolTips() { return m_parent && m_tip.Create(m_parent); }

void CToolBar::AddTool(int command, const win32only::RECT& rect, const std::string& text) {
  m_tools.push_back({command, rect, text});
}

// With several tools for one command the first added wins. No match gives an empty text, which
// Show takes as a request to hide.
std::string CToolBar::ToolTipOf(int command) const {
  for (const Tool& tool : m_tools)
    if (tool.command == command) return tool.text;
  return {};
}

// Changes the first button with the command and answers whether there was one, not whether its
// state changed. Separators are passed over, as their command may be the default 0.
bool CToolBar::EnableButton(int command, bool enabled) {
  for (TBBUTTON& button : m_buttons) {
    if (button.style == TBSTYLE_SEP || button.command != command) continue;
    const uint8_t state = enabled ? uint8_t(button.state | TBSTATE_ENABLED)
                                  : uint8_t(button.state & ~TBSTATE_ENABLED);
    // Compared before the new state is stored, so setting the same state again causes no repaint.
    if (state != button.state && m_hwnd) win32only::InvalidateRect(m_hwnd);
    button.state = state;
    return true;
  }
  return false;
}

// An unknown command answers false, the same as a greyed button.
bool CToolBar::IsButtonEnabled(int command) const {
  for (const TBBUTTON& button : m_buttons)
    if (button.style != TBSTYLE_SEP && button.command == command)
      return (button.state & TBSTATE_ENABLED) != 0;
  return false;
}

// Sums the widths from the left, separators included. For a button, a separator and a button,
// index 2 starts at 23 + 8 = 31 and gives the rectangle 31, 2, 54, 24.
bool CToolBar::GetItemRect(int index, win32only::RECT* rect) const {
  if (index < 0 || size_t(index) >= m_buttons.size()) return false;
  int32_t x = 0;
  for (int i = 0; i <= index; ++i) {
    const int32_t w = m_buttons[size_t(i)].style == TBSTYLE_SEP ? kSeparatorWidth : kButtonWidth;
    if (i == index) *rect = {x, 2, x + w, 2 + kButtonHeight};
    x += w;
  }
  return true;
}

// Right and bottom edges are exclusive, so neighbouring buttons never both match. Separators and
// the two-pixel strips above and below the buttons give -1.
int CToolBar::ButtonAt(int32_t x, int32_t y) const {
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    win32only::RECT r;
    if (m_buttons[i].style == TBSTYLE_SEP || !GetItemRect(int(i), &r)) continue;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return int(i);
  }
  return -1;
}

void CToolBar::ShowTipFor(int index) {
  // Mouse moves within one button end here, so the tip is not placed and painted again for each of
  // them.
  if (index == m_hovered) return;
  m_hovered = index;
  win32only::RECT r;
  if (index < 0 || !GetItemRect(index, &r)) {
    m_tip.Show(0, 0, {});
    return;
  }
  // Button rectangles are relative to the bar, the tip's place to the parent, so the bar's own
  // position is added. With r.bottom at 24 and 2 more, the tip starts 26 pixels down, just under
  // the bar.
  int32_t x = 0, y = 0;
  if (auto* pane = win32only::PaneOf(m_hwnd)) {
    int32_t w = 0, h = 0;
    pane->GetPlace(&x, &y, &w, &h);
  }
  m_tip.Show(x + r.left, y + r.bottom + 2, ToolTipOf(m_buttons[size_t(index)].command));
}

int64_t CToolBar::OnSize(HWND hwnd, uint64_t, int64_t) {
  // The bar sizes itself: the parent's width, its own height.
  win32only::RECT client, own;
  // Moves only when the size differs, so a size message caused by this very move finds nothing
  // left to do and the exchange ends.
  if (m_parent && win32only::GetClientRect(m_parent, &client) &&
      win32only::GetClientRect(hwnd, &own) && (own.right != client.right || own.bottom != kHeight))
    win32only::MoveWindow(hwnd, 0, 0, client.right, kHeight);
  return 0;
}

int64_t CToolBar::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  const COLORREF face = Colour(platform::kToolFace), shadow = Colour(platform::kToolShadow);
  dc.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), face);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const TBBUTTON& button = m_buttons[i];
    win32only::RECT r;
    GetItemRect(int(i), &r);
    if (button.style == TBSTYLE_SEP) {
      // One pixel wide, 3 pixels into the separator's 8.
      dc.FillRect(r.left + 3, r.top + 2, r.left + 4, r.bottom - 2, shadow);
      continue;
    }
    const bool enabled = (button.state & TBSTATE_ENABLED) != 0;
    // A button disabled while held down loses its pressed look at the next paint.
    const bool pressed = enabled && int(i) == m_pressed;
    if (enabled && (int(i) == m_hovered || pressed)) {
      // The frame is a full fill in the shadow colour with a second fill one pixel smaller on top.
      dc.FillRect(r.left, r.top, r.right, r.bottom, shadow);
      dc.FillRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1,
                  pressed ? Colour(platform::kToolLight) : RGB(229, 243, 255));
    }
    // An image number outside the list is allowed and leaves the button without a picture.
    if (!m_pictures || button.image < 0 || size_t(button.image) >= m_pictures->size()) continue;
    const CToolPicture& picture = (*m_pictures)[size_t(button.image)];
    // Centring gives (23 - 16) / 2 = 3 pixels, and likewise 3 from the top; a pressed button's
    // picture sits one further right and down.
    const int32_t left = r.left + (kButtonWidth - CToolPicture::kWidth) / 2 + (pressed ? 1 : 0);
    const int32_t top = r.top + (kButtonHeight - CToolPicture::kHeight) / 2 + (pressed ? 1 : 0);
    for (int32_t y = 0; y < CToolPicture::kHeight; ++y)
      for (int32_t x = 0; x < CToolPicture::kWidth; ++x) {
        const COLORREF c = picture.pixels[size_t(y * CToolPicture::kWidth + x)];
        if (c != CToolPicture::kTransparentPixel)
          dc.SetPixel(left + x, top + y, enabled ? c : Greyed(c));
      }
  }
  return 0;
}

int64_t CToolBar::OnMouseMove(HWND hwnd, uint64_t, int64_t lParam) {
  const int index = ButtonAt(platform::LowWord(lParam), platform::HighWord(lParam));
  // Must come before ShowTipFor, which stores the new index and would make the two equal.
  if (index != m_hovered) win32only::InvalidateRect(hwnd);
  ShowTipFor(index);
  return 0;
}

int64_t CToolBar::OnLButtonDown(HWND hwnd, uint64_t, int64_t lParam) {
  const int index = ButtonAt(platform::LowWord(lParam), platform::HighWord(lParam));
  if (index < 0 || (m_buttons[size_t(index)].state & TBSTATE_ENABLED) == 0) return 0;
  m_pressed = index;
  // With the mouse captured, the release reaches the bar even when the pointer has left it, and
  // OnLButtonUp can end the press.
  win32only::SetCapture(hwnd);
  win32only::InvalidateRect(hwnd);
  return 0;
}

// A click counts only when the release is over the button that was pressed and that button is
// still enabled; otherwise the press is dropped silently.
int64_t CToolBar::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  if (m_pressed < 0) return 0;
  const int pressed = m_pressed;
  m_pressed = -1;
  win32only::ReleaseCapture(hwnd);
  win32only::InvalidateRect(hwnd);
  // A copy, so the command sent below does not depend on the list staying as it is.
  const TBBUTTON button = m_buttons[size_t(pressed)];
  if (ButtonAt(platform::LowWord(lParam), platform::HighWord(lParam)) != pressed ||
      (button.state & TBSTATE_ENABLED) == 0)
    return 0;
  // The command travels in the low 16 bits, so commands must fit there; the bar's window goes
  // along in lParam.
  if (m_parent)
    win32only::SendMessage(m_parent, platform::WM_COMMAND, uint64_t(button.command) & 0xFFFF,
                           int64_t(hwnd.Value()));
  return 0;
}

int64_t CToolBar::OnUserMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case TB_ENABLEBUTTON:
      return EnableButton(int(wParam), lParam != 0) ? 1 : 0;
    case TB_ISBUTTONENABLED:
      return IsButtonEnabled(int(wParam)) ? 1 : 0;
    case TB_BUTTONCOUNT:
      return int64_t(m_buttons.size());
    case TB_GETITEMRECT:
      // lParam carries a plain pointer that GetItemRect writes through, so the sender must supply
      // a valid rectangle.
      return GetItemRect(int(wParam), reinterpret_cast<win32only::RECT*>(lParam)) ? 1 : 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// Leaving the bar is caught ahead of the base class's dispatch. It clears the hover and hides the
// tip in the same way as moving onto an empty part.
int64_t CToolBar::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == platform::WM_MOUSELEAVE) {
    if (m_hovered >= 0) win32only::InvalidateRect(hwnd);
    ShowTipFor(-1);
    return 0;
  }
  return CWindow::OnMessage(hwnd, message, wParam, lParam);
}

// The tooltip is a pane of the parent: it goes with the parent (or with the next Create).
int64_t CToolBar::OnDestroy(HWND, uint64_t, int64_t) {
  m_pressed = m_hovered = -1;
  return 0;
}

}  // namespace dpanalysis
