// The single-line edit pane.
#include "tools/kit/edit_control.h"

#include <algorithm>

#include "platform/format_string.h"
#include "platform/text_util.h"
#include "tools/kit/gdi_canvas.h"

namespace dpanalysis {

namespace {
// Each keystroke goes from the window's message handlers to a CEditText, which owns the bytes, the
// caret and any half-received character. The handlers hand its answer to Changed, which scrolls,
// repaints and, for a real edit, notifies the parent. Painting starts at m_scroll, a byte offset
// that KeepCaretInView keeps at or before the caret, so a change to text or caret has to be
// followed by that call.
int g_editCount = 0;
constexpr int kVkDelete = 0x2E;
constexpr int32_t kMargin = 1;
}  // namespace

/* ===== the text ===== */

bool CEditText::TypeByte(uint8_t byte) {
  // A control byte is refused only as the first byte of a character; once bytes are pending, the
  // same value is taken as part of it.
  if (m_pending.empty() && byte < 0x20) return false;
  m_pending.push_back(char(byte));
  size_t need = 1;
  if (IsLeadByte(m_pending[0])) {
    need = 2;
    // A lead byte followed by 0x41 is complete at two bytes; followed by 0x30, a digit, it waits
    // for two more.
    if (m_pending.size() >= 2 && m_pending[1] >= '0' && m_pending[1] <= '9') need = 4;
  }
  if (m_pending.size() < need) return false;
  const std::string character = std::move(m_pending);
  m_pending.clear();
  // The pending bytes are already cleared here, so a character that does not fit is dropped whole
  // and the next byte starts a new one.
  if (m_text.size() + character.size() > m_limit) return false;
  m_text.insert(m_caret, character);
  m_caret += character.size();
  return true;
}

// Walks from the start of the text because a trailing byte can look like a lead byte, so stepping
// back from the caret could land inside a character. The minimum step of 1 keeps the loop moving.
size_t CEditText::PreviousStart() const {
  size_t start = 0;
  for (size_t i = 0; i < m_caret;) {
    start = i;
    i += std::max<size_t>(CharLength(m_text, i), 1);
  }
  return start;
}

bool CEditText::Backspace() {
  if (m_caret == 0) return false;
  const size_t start = PreviousStart();
  m_text.erase(start, m_caret - start);
  m_caret = start;
  return true;
}

bool CEditText::Delete() {
  if (m_caret >= m_text.size()) return false;
  m_text.erase(m_caret, std::max<size_t>(CharLength(m_text, m_caret), 1));
  return true;
}

void CEditText::Left() {
  if (m_caret > 0) m_caret = PreviousStart();
}

void CEditText::Right() {
  if (m_caret < m_text.size())
    m_caret = std::min(m_text.size(), m_caret + std::max<size_t>(CharLength(m_text, m_caret), 1));
}

void CEditText::SetText(const std::string& text) {
  size_t end = 0;
  while (end < text.size()) {
    // With a limit of 5 and two-byte characters, the cut falls at 4, never inside the third
    // character.
    const size_t next = end + std::max<size_t>(CharLength(text, end), 1);
    if (next > m_limit) break;
    end = next;
  }
  m_text = text.substr(0, end);
  // A half-typed character must not join bytes typed after the replacement.
  m_pending.clear();
  m_caret = m_text.size();
}

/* ===== the pane ===== */

CEditWnd::CEditWnd(KitCopy copy) : CWindow(copy) {}

bool CEditWnd::Create(HWND parent, uint32_t style, int32_t x, int32_t y, int32_t width,
                      int32_t height, uint64_t id, int32_t fontHeight,
                      const std::string& faceName) {
  m_font.SetFaceName(faceName);
  m_font.SetHeight(fontHeight);
  m_font.SetWeight(400);
  m_font.Create();
  m_parent = parent;
  m_id = id;
  win32only::WindowParams& params = Params();
  // The counter gives each creation its own class name: the debugger's first pane is
  // DPAnalysis_Edit0.
  params.className = FormatString("%s_Edit%d", KitPrefix(m_copy), g_editCount++);
  params.title.clear();
  params.parent = parent;
  params.style = style | platform::WS_CHILD;
  params.x = x;
  params.y = y;
  params.width = width;
  params.height = height;
  // Drops the window of an earlier Create, so one object can be created again.
  DestroyAndUnregister();
  return CreateFromParams();
}

void CEditWnd::SetText(const std::string& text) {
  m_edit.SetText(text);
  KeepCaretInView();
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
}

void CEditWnd::Changed(bool changed) {
  KeepCaretInView();
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
  if (!changed || !m_parent) return;
  // Sent last, so the parent's handler already finds the new text and scroll. Control id 5 gives a
  // wParam of 0x04000005.
  win32only::SendMessage(m_parent, platform::WM_COMMAND,
                         (uint64_t(EN_UPDATE) << 16) | (m_id & 0xFFFF), int64_t(m_hwnd.Value()));
}

// Auto horizontal scroll: the left edge moves by characters until the caret fits.
void CEditWnd::KeepCaretInView() {
  const std::string& text = m_edit.Text();
  const size_t caret = m_edit.Caret();
  if (m_scroll > caret) m_scroll = 0;
  int32_t width = 0, height = 0;
  if (!m_hwnd || !m_hwnd->GetClientSize(&width, &height)) return;
  CGdiCanvas measure(nullptr);
  measure.SelectFont(&m_font);
  // Leaves a margin on both sides and one pixel for the caret: a client width of 100 gives 97.
  const int32_t room = std::max(width - 2 * kMargin - 1, 0);
  // Restart from the left when the whole text up to the caret fits.
  if (measure.TextWidth(text.data(), caret) <= room) {
    m_scroll = 0;
    return;
  }
  // With a room of 97 and 8-pixel cells, a caret after 15 single-byte characters needs 120, so
  // three are skipped and 96 remain.
  while (m_scroll < caret && measure.TextWidth(text.data() + m_scroll, caret - m_scroll) > room)
    m_scroll += std::max<size_t>(CharLength(text, m_scroll), 1);
}

int64_t CEditWnd::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == platform::WM_CHAR) {
    Changed(m_edit.TypeByte(uint8_t(wParam)));
    return 0;
  }
  return CWindow::OnMessage(hwnd, message, wParam, lParam);
}

// Backspace is handled here as a key; the control byte it also produces as WM_CHAR is ignored by
// TypeByte.
int64_t CEditWnd::OnKeyDown(HWND, uint64_t wParam, int64_t) {
  switch (int(wParam)) {
    case platform::VK_BACK:
      Changed(m_edit.Backspace());
      break;
    case kVkDelete:
      Changed(m_edit.Delete());
      break;
    case platform::VK_LEFT:
      m_edit.Left();
      Changed(false);
      break;
    case platform::VK_RIGHT:
      m_edit.Right();
      Changed(false);
      break;
    case platform::VK_HOME:
      m_edit.Home();
      Changed(false);
      break;
    case platform::VK_END:
      m_edit.End();
      Changed(false);
      break;
    default:
      break;
  }
  return 0;
}

int64_t CEditWnd::OnLButtonDown(HWND hwnd, uint64_t, int64_t) {
  win32only::SetFocus(hwnd);
  return 0;
}

int64_t CEditWnd::OnSetFocus(HWND hwnd, uint64_t, int64_t) {
  m_focused = true;
  win32only::InvalidateRect(hwnd);
  return 0;
}

int64_t CEditWnd::OnKillFocus(HWND hwnd, uint64_t, int64_t) {
  m_focused = false;
  win32only::InvalidateRect(hwnd);
  return 0;
}

int64_t CEditWnd::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas canvas(&surface);
  const int32_t width = surface.GetWidth(), height = surface.GetHeight();
  canvas.FillRect(0, 0, width, height, RGB(255, 255, 255));
  canvas.SelectFont(&m_font);
  canvas.SetTextColor(RGB(0, 0, 0));
  canvas.SetBkMode(TRANSPARENT);
  const std::string& text = m_edit.Text();
  const int32_t top = std::max((height - m_font.Height()) / 2, 0);
  if (m_scroll < text.size())
    canvas.TextOut(kMargin, top, text.data() + m_scroll, text.size() - m_scroll);
  if (m_focused) {
    // Taking the smaller offset keeps the unsigned subtraction below from wrapping.
    const size_t from = std::min(m_scroll, m_edit.Caret());
    const int32_t x = kMargin + canvas.TextWidth(text.data() + from, m_edit.Caret() - from);
    canvas.FillRect(x, top, x + 1, top + m_font.Height(), RGB(0, 0, 0));
  }
  return 0;
}

}  // namespace dpanalysis
