// The status bar.
#include "tools/kit/status_bar.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/kit/gdi_canvas.h"

namespace dpanalysis {

namespace {
// Keeps a row of text parts and draws them in a child window along the bottom of its parent. The
// right edges and the texts are parallel vectors: Create resets both, SetParts resizes both, and
// OnPaint walks them with one index. Changes come through direct calls or through the SB_
// messages, which OnUserMessage unpacks into the same calls. An accepted change only invalidates
// the window, and the drawing waits for OnPaint.
int g_statusCount = 0;
constexpr int32_t kFontHeight = 12;
COLORREF Colour(platform::ToolColour c) { return RGB(c.red, c.green, c.blue); }
}  // namespace

// Only describes the font; Create makes it before the window exists.
CStatusBar::CStatusBar() {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetHeight(kFontHeight);
  m_font.SetWeight(400);
}

// Starts again with one empty part reaching the right edge, so parts and texts set earlier are
// lost. The second argument is ignored.
bool CStatusBar::Create(HWND parent, uint64_t, bool sizeGrip) {
  m_font.Create();
  m_parent = parent;
  m_sizeGrip = sizeGrip;
  m_edges = {-1};
  m_parts = {Part()};
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_StatusBar%d", KitPrefix(m_copy), g_statusCount++);
  params.title.clear();
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_VISIBLE;
  win32only::RECT client;
  const bool sized = win32only::GetClientRect(parent, &client);
  params.x = 0;
  // A parent client 400 high puts the bar at 380; one lower than the bar puts it at 0 instead of
  // above the parent.
  params.y = sized ? std::max(client.bottom - kHeight, 0) : 0;
  params.width = sized ? client.right : 0;
  params.height = kHeight;
  DestroyAndUnregister();
  return CreateFromParams();
}

bool CStatusBar::SetParts(const std::vector<int32_t>& edges) {
  if (edges.empty() || edges.size() > size_t(kMaxParts)) return false;
  m_edges = edges;
  // Parts that remain keep their texts and new ones start empty with borders. Both vectors must
  // end with the same length, because OnPaint indexes the edges by part number.
  m_parts.resize(edges.size());
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
  return true;
}

bool CStatusBar::SetText(int part, const std::string& text, bool noBorders) {
  if (part < 0 || size_t(part) >= m_parts.size()) return false;
  m_parts[size_t(part)] = {text, noBorders};
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
  return true;
}

std::string CStatusBar::Text(int part) const {
  return part >= 0 && size_t(part) < m_parts.size() ? m_parts[size_t(part)].text : std::string();
}

int64_t CStatusBar::OnSize(HWND hwnd, uint64_t, int64_t) {
  win32only::RECT client;
  // MoveWindow can send WM_SIZE back to this handler; m_placing makes that nested call return at
  // once.
  if (m_placing || !m_parent || !win32only::GetClientRect(m_parent, &client)) return 0;
  m_placing = true;
  win32only::MoveWindow(hwnd, 0, std::max(client.bottom - kHeight, 0), client.right, kHeight);
  m_placing = false;
  win32only::InvalidateRect(hwnd);
  return 0;
}

int64_t CStatusBar::OnUserMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case SB_SETPARTS: {
      const auto* edges = reinterpret_cast<const int32_t*>(lParam);
      // The count says how many int32_t values are read from the sender's array, so it is checked
      // before the copy.
      if (!edges || wParam == 0 || wParam > uint64_t(kMaxParts)) return 0;
      return SetParts(std::vector<int32_t>(edges, edges + wParam)) ? 1 : 0;
    }
    case SB_SETTEXTA: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // The low byte is the part and bit 0x0100 the flag: wParam 0x0102 sets part 2 without
      // borders. A null text clears the part.
      return SetText(int(wParam & 0xFF), text ? text : "", (wParam & SBT_NOBORDERS) != 0) ? 1 : 0;
    }
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CStatusBar::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  const int32_t width = surface.GetWidth(), height = surface.GetHeight();
  const COLORREF shadow = Colour(platform::kToolShadow), light = Colour(platform::kToolHighlight);
  dc.FillRect(0, 0, width, height, Colour(platform::kToolFace));
  dc.SelectFont(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  int32_t left = 0;
  for (size_t i = 0; i < m_parts.size(); ++i) {
    // At width 300, edges 100, 200 and -1 give parts 0 to 100, 100 to 200 and 200 to 300. A part
    // whose edge is not beyond the previous one is skipped, as is everything after a -1.
    const int32_t right = m_edges[i] < 0 ? width : std::min(m_edges[i], width);
    if (right <= left) continue;
    if (!m_parts[i].noBorders) {
      // Dark top and left lines with light bottom and right ones make the part look sunken;
      // stopping at right - 2 leaves a gap before the next part.
      dc.FillRect(left, 2, right - 2, 3, shadow);
      dc.FillRect(left, 2, left + 1, height, shadow);
      dc.FillRect(left, height - 1, right - 2, height, light);
      dc.FillRect(right - 3, 2, right - 2, height, light);
    }
    const std::string& text = m_parts[i].text;
    dc.TextOut(left + 3, (height - kFontHeight) / 2 + 1, text.data(), text.size());
    left = right;
  }
  if (m_sizeGrip) {
    // Three diagonal strokes in the bottom-right corner.
    for (int32_t d = 0; d < 3; ++d)
      for (int32_t k = 0; k < 10 - 4 * d; ++k) {
        // The strokes are 10, 6 and 2 pixels long. The first runs from (width - 2, height - 11)
        // down to (width - 11, height - 2), with a light pixel to the left of each dark one.
        const int32_t x = width - 2 - k, y = height - 2 - (10 - 4 * d - 1 - k);
        dc.SetPixel(x, y, shadow);
        dc.SetPixel(x - 1, y, light);
      }
  }
  return 0;
}

}  // namespace dpanalysis
