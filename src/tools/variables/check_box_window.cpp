// The group check boxes and their strip.
#include "tools/variables/check_box_window.h"

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/win32only/registry.h"
#include "tools/debugger/var_document.h"
#include "tools/kit/gdi_canvas.h"

namespace dpvariable {

namespace {

using dpanalysis::CGdiCanvas;
using dpanalysis::COLORREF;
using dpanalysis::RGB;

// Each creation takes the next number for its window class, "BUTTON0", then "BUTTON1" and so on.
// The count is not given back, so a box created again gets a new class name.
int g_buttonCount = 0;
constexpr int32_t kFontHeight = 12;
constexpr COLORREF kGrey = RGB(128, 128, 128);  // the grey stock brush

COLORREF Colour(platform::ToolColour c) { return RGB(c.red, c.green, c.blue); }

}  // namespace

/* ===== one check box ===== */

bool CCheckButton::Create(HWND parent, const std::string& text, uint64_t id, int32_t x, int32_t y,
                          int32_t width, int32_t height) {
  m_font.SetFaceName(platform::Sys("ＭＳ ゴシック"));
  m_font.SetHeight(kFontHeight);
  m_font.Create();
  m_text = text;
  m_parent = parent;
  m_id = id;
  win32only::WindowParams& params = Params();
  params.className = FormatString("BUTTON%d", g_buttonCount++);
  params.title = text;
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_VISIBLE;
  params.x = x;
  params.y = y;
  params.width = width;
  params.height = height;
  DestroyAndUnregister();
  return CreateFromParams();
}

// Only a real change repaints. The state may be set before the window exists, and the first paint
// then shows it. The parent is not told, so the strip can call this without setting off another
// command.
void CCheckButton::SetCheck(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
}

int64_t CCheckButton::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  const int32_t height = surface.GetHeight();
  dc.FillRect(0, 0, surface.GetWidth(), height, Colour(platform::kToolFace));
  // The box: a dark frame round a white face, with a tick when checked.
  const int32_t top = (height - kBoxSize) / 2;
  // In a box 20 high, top is (20 - 13) / 2 = 3: the frame fills 1 to 14 across and 3 to 16 down,
  // and the white face lies one pixel inside it.
  dc.FillRect(1, top, 1 + kBoxSize, top + kBoxSize, Colour(platform::kToolShadow));
  dc.FillRect(2, top + 1, kBoxSize, top + kBoxSize - 1, RGB(255, 255, 255));
  if (m_checked) {
    const int32_t x0 = 4, y0 = top + 6;
    for (int32_t i = 0; i < 7; ++i) {
      // With top at 3, y0 is 9 and the seven columns start at 9, 10, 11, 10, 9, 8 and 7, each one
      // pixel wide and three high.
      const int32_t y = i < 3 ? y0 + i : y0 + 4 - i;  // down two, then up to the right
      dc.FillRect(x0 + i, y, x0 + i + 1, y + 3, RGB(0, 0, 0));
    }
  }
  dc.SelectFont(&m_font);
  dc.SetBkMode(dpanalysis::TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(kBoxSize + 5, (height - kFontHeight) / 2, m_text.data(), m_text.size());
  return 0;
}

int64_t CCheckButton::OnLButtonDown(HWND hwnd, uint64_t, int64_t) {
  m_pressed = true;
  // The capture brings the button-up here even when the mouse has left the box, so m_pressed
  // cannot stay set after a drag outside.
  win32only::SetCapture(hwnd);
  return 0;
}

int64_t CCheckButton::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  // An up without a down in this box belongs to a press begun elsewhere.
  if (!m_pressed) return 0;
  m_pressed = false;
  win32only::ReleaseCapture(hwnd);
  win32only::RECT client;
  // Under capture the mouse can be left of or above the box. The signed cast turns a packed 0xFFFB
  // back into -5, which the range test rejects.
  const int32_t x = int16_t(platform::LowWord(lParam)), y = int16_t(platform::HighWord(lParam));
  if (!win32only::GetClientRect(hwnd, &client) || x < 0 || y < 0 || x >= client.right ||
      y >= client.bottom)
    return 0;  // released outside: no click
  win32only::SendMessage(m_parent, platform::WM_COMMAND,
                         (m_id & 0xFFFF) | uint64_t(kBnClicked) << 16, int64_t(hwnd.Value()));
  return 0;
}

/* ===== the strip ===== */

bool CCheckBoxWindow::Create(HWND parent, CVarDocument* document) {
  // Stored before the window is made, because OnCreate reads the document while creation is still
  // running.
  m_document = document;
  m_parent = parent;
  win32only::WindowParams& params = Params();
  params.className = "DPVariable__CCheckBoxWindow__";
  params.title.clear();
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;
  params.x = 0;
  params.y = 0;
  // The width stays zero until the main window's OnSize places the strip.
  params.width = 0;
  params.height = kBoxHeight;
  DestroyAndUnregister();
  return CreateFromParams();
}

int64_t CCheckBoxWindow::OnCreate(HWND hwnd, uint64_t, int64_t) {
  m_buttons.clear();
  if (!m_document) return 0;
  win32only::CRegistry key;
  const bool opened = key.Open(win32only::RegistryRoot::kCurrentUser, kGroupsKey);
  const int32_t count = m_document->GetVarGroupCount();
  // Box i stands for group i: group 2 gets id 402 and x 300. OnCommand and OnDestroy rely on this
  // order.
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = m_document->GetVarGroupName(i);
    // A group with no stored value starts shown, as all do when the key cannot be opened.
    uint32_t value = 1;
    if (opened && !key.ReadDword(name, &value)) value = 1;
    m_document->SetVarGroupShown(i, value != 0);
    m_document->SetFilter(nullptr);
    auto button = std::make_unique<CCheckButton>();
    if (!button->Create(hwnd, name, uint64_t(kFirstId + i), kBoxWidth * i, 0, kBoxWidth,
                        kBoxHeight))
      return -1;
    button->SetCheck(value != 0);
    m_buttons.push_back(std::move(button));
  }
  return 0;
}

int64_t CCheckBoxWindow::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  dc.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), kGrey);
  return 0;
}

int64_t CCheckBoxWindow::OnSize(HWND, uint64_t, int64_t lParam) {
  const int32_t height = platform::HighWord(lParam);
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (HWND button = m_buttons[i]->GetHwnd())
      win32only::MoveWindow(button, kBoxWidth * int32_t(i), 0, kBoxWidth, height);
  return 0;
}

int64_t CCheckBoxWindow::OnCommand(HWND, uint64_t wParam, int64_t) {
  const int id = int(wParam & 0xFFFF);
  // Id 402 gives index 2; an id outside the boxes is ignored.
  const int index = id - kFirstId;
  if (index < 0 || size_t(index) >= m_buttons.size()) return 0;
  CCheckButton& button = *m_buttons[size_t(index)];
  // The box is flipped first, the group copies its new state and the filter runs again, all before
  // the parent is told, so the parent refreshes from a list already filtered.
  button.SetCheck(!button.GetCheck());
  if (m_document) {
    m_document->SetVarGroupShown(index, button.GetCheck());
    m_document->SetFilter(nullptr);
  }
  // The parent gets 400 whichever box was clicked; there it is kCmdGroupsChanged, not the first
  // box's id.
  if (m_parent) win32only::SendMessage(m_parent, platform::WM_COMMAND, uint64_t(kFirstId), 0);
  return 0;
}

int64_t CCheckBoxWindow::OnDestroy(HWND, uint64_t, int64_t) {
  // The box windows go first, but the vector is kept until the flags are written, since its size
  // is the number of groups to save. The flags come from the document, not from the boxes.
  for (auto& button : m_buttons) button->DestroyAndUnregister();
  if (!m_document || m_buttons.empty()) {
    m_buttons.clear();
    return 0;
  }
  win32only::CRegistry key;
  if (key.Create(win32only::RegistryRoot::kCurrentUser, kGroupsKey))
    for (int32_t i = 0; i < int32_t(m_buttons.size()); ++i)
      key.WriteDword(m_document->GetVarGroupName(i), m_document->IsVarGroupShown(i) ? 1 : 0);
  m_buttons.clear();
  return 0;
}

}  // namespace dpvariable
