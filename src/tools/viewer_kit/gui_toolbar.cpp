// The parts viewer's toolbar pane.
#include "tools/viewer_kit/gui_toolbar.h"

#include <algorithm>

#include "platform/codepage.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/viewer_kit/list_header.h"

namespace dpparts {

namespace {

// Our pictures for the seven images: α, P, blank, 大, 小, blank, L, drawn in the list font.
const char* PictureText(int image) {
  static const char* const kTexts[CGuiToolbar::kButtonCount] = {"α", "P", "", "大", "小", "", "L"};
  // An image index outside the table gives an empty text, so such a button is drawn without a
  // picture but still works.
  return image >= 0 && image < CGuiToolbar::kButtonCount ? kTexts[image] : "";
}

COLORREF Colour(platform::ToolColour c) { return RGB(c.red, c.green, c.blue); }

}  // namespace

CGuiToolbar::CGuiToolbar() : CWindow(ViewerCopy::kParts, "DPPartsToolbar") {
  MakeListFont(m_font, 16);
}

// Done here, while m_font and m_buttons still exist, so a message that arrives during the teardown
// can still be handled by this class.
CGuiToolbar::~CGuiToolbar() { DestroyWindowAndClass(); }

bool CGuiToolbar::Create(HWND parent) {
  if (m_entries.empty()) return false;
  // The toolbar shows seven buttons; with fewer entries it shows those there are, never more.
  m_buttons.assign(m_entries.begin(),
                   m_entries.begin() + std::min<size_t>(m_entries.size(), kButtonCount));
  m_reserved[0] = 0;
  m_reserved[1] = 0;
  m_reserved[2] = kButtonCount;
  m_parent = parent;
  win32only::RECT client;
  const int32_t width = win32only::GetClientRect(parent, &client) ? client.right : 0;
  return cleateWindow("", platform::WS_CHILD | platform::WS_VISIBLE, 0, 0, width, kHeight, parent);
}

const ToolbarEntry* CGuiToolbar::Find(int command) const {
  // Separators are passed over, so one that keeps the default command 0 is not mistaken for a
  // button. With duplicate commands the first button wins. The pointer leads into m_buttons and is
  // good only until Create fills that list again.
  for (const ToolbarEntry& button : m_buttons)
    if (button.command == command && button.style != TBSTYLE_SEP) return &button;
  return nullptr;
}

bool CGuiToolbar::IsChecked(int command) const {
  const ToolbarEntry* button = Find(command);
  return button && (button->state & TBSTATE_CHECKED) != 0;
}

bool CGuiToolbar::IsPressed(int command) const {
  const ToolbarEntry* button = Find(command);
  return button && (button->state & TBSTATE_PRESSED) != 0;
}

bool CGuiToolbar::CheckButton(int command, bool on) {
  ToolbarEntry* button = Find(command);
  if (!button) return false;
  // Touches the check bit alone: an enabled button goes from 0x04 to 0x05 and back, and a press in
  // progress is kept. The casts narrow the int that the bit operators produce.
  button->state =
      on ? uint8_t(button->state | TBSTATE_CHECKED) : uint8_t(button->state & ~TBSTATE_CHECKED);
  if (HWND hwnd = GetHwnd()) win32only::InvalidateRect(hwnd);
  return true;
}

bool CGuiToolbar::GetItemRect(int index, int32_t* left, int32_t* top, int32_t* right,
                              int32_t* bottom) const {
  // On this path the four outputs are left unset, so callers must test the result or pass an index
  // known to be valid.
  if (index < 0 || size_t(index) >= m_buttons.size()) return false;
  // The left edge is the sum of the widths before it. After two buttons and a separator the next
  // button starts at 34 + 34 + 8 = 76 and ends at 110. All entries share the rows from 2 up to 24.
  int32_t x = 0;
  for (int i = 0; i < index; ++i)
    x += m_buttons[size_t(i)].style == TBSTYLE_SEP ? kSeparatorWidth : kButtonWidth;
  *left = x;
  *top = 2;
  *right = x + (m_buttons[size_t(index)].style == TBSTYLE_SEP ? kSeparatorWidth : kButtonWidth);
  *bottom = 2 + kButtonHeight;
  return true;
}

int CGuiToolbar::ButtonAt(int32_t x, int32_t y) const {
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    // May stay uninitialised because i is always a valid index, for which GetItemRect fills all
    // four.
    int32_t l, t, r, b;
    GetItemRect(int(i), &l, &t, &r, &b);
    // The right and bottom edges are exclusive, so x = 34 belongs to the second of two adjoining
    // buttons and not to both. A point on a separator gives -1, like one off every button.
    if (x >= l && x < r && y >= t && y < b && m_buttons[i].style != TBSTYLE_SEP) return int(i);
  }
  return -1;
}

void CGuiToolbar::Paint(HWND hwnd) {
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas dc(&surface);
  const COLORREF face = Colour(platform::kToolFace), shadow = Colour(platform::kToolShadow);
  dc.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), face);
  dc.SelectFont(&m_font);
  dc.SetBkMode(dpanalysis::TRANSPARENT);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const ToolbarEntry& button = m_buttons[i];
    int32_t l, t, r, b;
    GetItemRect(int(i), &l, &t, &r, &b);
    if (button.style == TBSTYLE_SEP) {
      // A separator is one shadow-coloured line, one pixel wide and three pixels in from its left
      // edge.
      dc.FillRect(l + 3, t + 2, l + 4, b - 2, shadow);
      continue;
    }
    // A checked button and one held down look the same. Both get a one-pixel shadow frame, made by
    // filling the whole rectangle and then its inside, and their picture moves one pixel right and
    // down.
    const bool down = (button.state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    if (down) {
      dc.FillRect(l, t, r, b, shadow);
      dc.FillRect(l + 1, t + 1, r - 1, b - 1, Colour(platform::kToolLight));
    }
    const bool enabled = (button.state & TBSTATE_ENABLED) != 0;
    dc.SetTextColor(enabled ? RGB(0, 0, 0) : shadow);
    const char* text = platform::Sys(PictureText(button.bitmapIndex));
    // Counted on the converted text, because TextWidth and TextOut are given a length in bytes and
    // the UTF-8 original can have a different one.
    const size_t bytes = std::char_traits<char>::length(text);
    // Centres the 27-pixel picture area in the 34-pixel button, (34 - 27) / 2 = 3 pixels in; the
    // text is then centred within that area.
    const int32_t pictureLeft = l + (kButtonWidth - kBitmapWidth) / 2 + (down ? 1 : 0);
    const int32_t textLeft = pictureLeft + (kBitmapWidth - dc.TextWidth(text, bytes)) / 2;
    dc.TextOut(textLeft, t + (kButtonHeight - kBitmapHeight) / 2 + (down ? 1 : 0), text, bytes);
  }
}

int64_t CGuiToolbar::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_PAINT:
      Paint(hwnd);
      return 0;
    case platform::WM_LBUTTONDOWN: {
      const int index = ButtonAt(platform::LowWord(lParam), platform::HighWord(lParam));
      // A separator, a gap or a disabled button leaves m_pressed at -1, so the release that
      // follows is ignored too.
      if (index < 0 || (m_buttons[size_t(index)].state & TBSTATE_ENABLED) == 0) return 0;
      m_pressed = index;
      m_buttons[size_t(index)].state |= TBSTATE_PRESSED;
      // With the capture, the release arrives here even when the pointer has left the toolbar.
      // Without it the button could stay drawn as pressed.
      win32only::SetCapture(hwnd);
      win32only::InvalidateRect(hwnd);
      return 0;
    }
    case platform::WM_LBUTTONUP: {
      if (m_pressed < 0) return 0;
      ToolbarEntry& button = m_buttons[size_t(m_pressed)];
      // Must be worked out before m_pressed is reset on the next step. Releasing away from the
      // pressed button cancels the click: the press is undone, but nothing toggles and no command
      // is sent.
      const bool inside =
          ButtonAt(platform::LowWord(lParam), platform::HighWord(lParam)) == m_pressed;
      m_pressed = -1;
      button.state &= uint8_t(~TBSTATE_PRESSED);
      win32only::ReleaseCapture(hwnd);
      win32only::InvalidateRect(hwnd);
      if (!inside) return 0;
      // Toggled before the command goes out, so a parent that calls IsChecked while handling
      // WM_COMMAND sees the new state. Check buttons send the command as push buttons do.
      if (button.style == TBSTYLE_CHECK) button.state ^= TBSTATE_CHECKED;
      if (m_parent)
        win32only::SendMessage(m_parent, platform::WM_COMMAND, uint64_t(button.command) & 0xFFFF,
                               int64_t(hwnd.Value()));
      return 0;
    }
    // The three TB_ messages take the button's command in wParam, not its index. An unknown
    // command answers 0, the same as a button that is not checked or pressed.
    case TB_CHECKBUTTON:
      return CheckButton(int(wParam), lParam != 0) ? 1 : 0;
    case TB_ISBUTTONCHECKED:
      return IsChecked(int(wParam)) ? 1 : 0;
    case TB_ISBUTTONPRESSED:
      return IsPressed(int(wParam)) ? 1 : 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

}  // namespace dpparts
