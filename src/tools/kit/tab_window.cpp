// The tab strip window.
#include "tools/kit/tab_window.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/win32only/registry.h"

namespace dpanalysis {

namespace {

// Draws a row of tabs off screen and shows the selected tab's child window below it. The drawing
// is a chain: LayoutTabs measures the names and sizes the tabs bitmap, DrawTabs fills it,
// DrawStrip copies it into the strip bitmap, and OnPaint copies the strip to the window. Adding a
// tab or changing the selection or hover runs the chain through Redraw, but the strip bitmap is
// made only in OnSize, so nothing of it appears before the first size message. The selected and
// hovered tabs are indexes into the tab list, with -1 for none.
constexpr int32_t kDefaultHeight = 400;
constexpr int32_t kMinWidth = 4;
constexpr uint32_t kTimerMs = 100;
constexpr uint32_t kEnUpdate = 0x0400;

COLORREF Colour(platform::ToolColour c) { return RGB(c.red, c.green, c.blue); }

// The normal and bold fonts differ only in weight. They are described here and made in OnCreate.
void SetupFont(win32only::CFont& font, int32_t weight) {
  font.SetFaceName(platform::Sys("黑体"));
  font.SetHeight(2 * CTabWindow::kFontUnit);
  font.SetWeight(weight);
}

}  // namespace

CTabWindow::CTabWindow(KitCopy copy)
    : CWindow(copy),
      m_shadow(Colour(platform::kToolShadow)),
      m_face(Colour(platform::kToolFace)),
      m_light(Colour(platform::kToolLight)),
      m_highlight(Colour(platform::kToolHighlight)) {
  SetupFont(m_normalFont, 400);
  SetupFont(m_boldFont, 700);
}

// Stops the ticks before the tabs and bitmaps that OnTimer uses are torn down.
CTabWindow::~CTabWindow() { m_timer.Kill(); }

const char* CTabWindow::SettingsKey() const {
  return m_copy == KitCopy::kVariable ? "Software\\Zoduruzir\\Halm2IDE\\DPVariable"
                                      : "Software\\Zoduruzir\\Halm2IDE\\DPAnalysis";
}

int32_t CTabWindow::DefaultWidth() const { return m_copy == KitCopy::kVariable ? 600 : 160; }

// Forgetting the tabs does not destroy their child windows.
bool CTabWindow::Create(HWND parent) {
  m_tabs.clear();
  m_selected = -1;
  m_hovered = -1;
  win32only::WindowParams& params = Params();
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN;
  params.parent = parent;
  params.x = 0;
  params.y = 0;
  params.height = kDefaultHeight;
  if (m_copy == KitCopy::kLogViewer) {
    params.className = "DPLogViewerTabWindow";
    params.width = 600;
  } else {
    params.className = std::string(KitPrefix(m_copy)) + "_TabWindow";
    int32_t width = DefaultWidth();
    win32only::CRegistry key;
    uint32_t stored = 0;
    if (key.Open(win32only::RegistryRoot::kCurrentUser, SettingsKey()) &&
        key.ReadDword("TabWndWidth", &stored)) {
      // A width written by another screen (or damaged) must still leave a usable window.
      const int32_t desktop = win32only::DesktopWidth(parent);
      const int64_t upper = desktop > 0 ? desktop : INT32_MAX;
      // The stored value is read as signed, so 0xFFFFFFFF counts as -1 and becomes 4. On a desktop
      // 1920 wide, 3000 becomes 1920; with no known desktop width only the lower limit matters.
      width = int32_t(std::clamp<int64_t>(int32_t(stored), kMinWidth, upper));
    }
    params.width = width;
    if (m_copy == KitCopy::kVariable) m_wantedClient = {0, 0, width, kDefaultHeight};
  }
  return CreateFromParams();
}

// Relies on the text widths of the last LayoutTabs: names 30 and 50 pixels wide give 34 + 54 = 88.
int32_t CTabWindow::TabsWidth() const {
  int32_t total = 0;
  for (const CTabItem& tab : m_tabs) total += tab.textWidth + 2 * kTextMargin;
  return total;
}

void CTabWindow::AddTab(HWND child, const std::string& name, IRefreshable* refresh) {
  m_tabs.push_back({child, refresh, name, 0, true});
  // The selection comes before the final Redraw because a selected name is measured in the wider
  // bold font.
  if (m_tabs.size() == 1) SelectTab(0);
  Redraw();
}

// The order matters: LayoutTabs recreates the tabs bitmap, DrawStrip copies what DrawTabs put
// there, and the search edit is placed from the new tab widths. UpdateWindow then paints without
// waiting for the message queue.
void CTabWindow::Redraw() {
  LayoutTabs();
  DrawTabs();
  DrawStrip();
  if (m_copy == KitCopy::kVariable) PlaceSearchEdit();
  win32only::InvalidateRect(m_hwnd);
  win32only::UpdateWindow(m_hwnd);
}

// An index outside the list, such as -1, hides the children of all tabs.
void CTabWindow::SelectTab(int32_t index) {
  if (index == m_selected) return;
  m_selected = index;
  win32only::RECT client;
  const bool sized = win32only::GetClientRect(m_hwnd, &client);
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    HWND child = m_tabs[i].child;
    if (!child) continue;
    win32only::ShowWindow(child, int32_t(i) == index ? win32only::SW_SHOW : win32only::SW_HIDE);
  }
  if (index >= 0 && size_t(index) < m_tabs.size() && m_tabs[size_t(index)].child && sized) {
    HWND child = m_tabs[size_t(index)].child;
    // The child is sized on selection because OnSize resizes only the selected one, so a hidden
    // child may still have an old size.
    win32only::MoveWindow(child, 0, kStripHeight, client.right, client.bottom - kStripHeight);
    if (m_copy == KitCopy::kVariable) {
      m_childTop = kStripHeight;
      m_childHeight = client.bottom - kStripHeight;
    } else {
      // The variable viewer's copy leaves the focus alone, so a tab selected from the search edit
      // does not take the keyboard away from it.
      win32only::SetFocus(child);
    }
  }
  Redraw();
}

void CTabWindow::SelectTabByWindow(HWND child) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i].child == child) {
      SelectTab(int32_t(i));
      return;
    }
  }
}

int32_t CTabWindow::HitTest(int32_t x, int32_t y) const {
  // The 2 is the offset at which DrawStrip copies the tabs. With tabs 34 and 54 wide, x from 2 to
  // 35 is tab 0, 36 to 89 is tab 1, and 90 is outside.
  if (y < 0 || y >= kStripHeight || x < 0 || x >= TabsWidth() + 2) return -1;
  int32_t start = 0;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const int32_t w = m_tabs[i].textWidth + 2 * kTextMargin;
    if (x >= 2 + start && x < 2 + start + w) return int32_t(i);
    start += w;
  }
  return -1;
}

void CTabWindow::CreateStripSurface(int32_t width) { m_strip.Create(width, kStripHeight, 24); }

void CTabWindow::LayoutTabs() {
  CGdiCanvas measure(nullptr);
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    // The selected name is measured in bold, so a new selection can shift the tabs after it and
    // the layout must run again.
    measure.SelectFont(int32_t(i) == m_selected ? &m_boldFont : &m_normalFont);
    m_tabs[i].textWidth = measure.TextWidth(m_tabs[i].name);
  }
  const int32_t total = TabsWidth();
  if (total > 0)
    m_tabsSurface.Create(total, kTabHeight, 24);
  else
    m_tabsSurface.Destroy();
}

void CTabWindow::DrawTabs() {
  if (!m_tabsSurface.IsCreated()) return;
  CGdiCanvas canvas(&m_tabsSurface);
  canvas.SetBkMode(TRANSPARENT);
  canvas.FillRect(0, 0, m_tabsSurface.GetWidth(), kTabHeight, m_shadow);
  int32_t x = 0;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    const CTabItem& tab = m_tabs[i];
    const int32_t w = tab.textWidth + 2 * kTextMargin;
    const bool selected = int32_t(i) == m_selected;
    const int32_t s = selected ? 1 : 0;
    // The selected tab runs from 1 for 19 rows and the others from 2 for 18, so all end at 20, the
    // bottom of the bitmap.
    const int32_t top = kTabTop - s, height = 18 + s;
    canvas.FillRect(x, top, x + w, top + height, int32_t(i) == m_hovered ? kHoverFace : m_face);
    canvas.SelectFont(selected ? &m_boldFont : &m_normalFont);
    canvas.SetTextColor(selected ? RGB(0, 0, 0) : m_shadow);
    canvas.TextOut(x + kTextMargin, 4 - s, tab.name.data(), tab.name.size());
    canvas.MoveTo(x, top);
    canvas.LineTo(x + w, top, m_highlight);
    canvas.MoveTo(x, top);
    canvas.LineTo(x, top + height, m_highlight);
    // The line along the bottom is left out for the selected tab, which so looks open towards its
    // child.
    if (!selected) {
      canvas.MoveTo(x, 19);
      canvas.LineTo(x + w, 19, m_shadow);
    }
    canvas.MoveTo(x + w - 1, top);
    canvas.LineTo(x + w - 1, top + height, RGB(0, 0, 0));
    x += w;
  }
}

void CTabWindow::DrawStrip() {
  if (!m_strip.IsCreated()) return;
  CGdiCanvas canvas(&m_strip);
  const int32_t w = m_strip.GetWidth(), s = kStripHeight;
  canvas.FillRect(0, 0, w, s, m_shadow);
  canvas.FillRect(0, 0, w, 1, RGB(0, 0, 0));
  canvas.FillRect(0, s - 1, w, s, m_light);
  canvas.FillRect(0, 0, 1, s - 1, RGB(0, 0, 0));
  canvas.FillRect(w - 1, 0, w, s - 1, m_light);
  canvas.FillRect(0, s - 2, w, s - 1, m_light);
  if (m_tabsSurface.IsCreated()) {
    CGdiCanvas tabs(&m_tabsSurface);
    canvas.BitBlt(2, 1, std::min(m_tabsSurface.GetWidth(), w), kTabHeight, tabs, 0, 0);
  }
}

void CTabWindow::PlaceSearchEdit() {
  if (!m_searchEdit || !m_strip.IsCreated()) return;
  const int32_t t = TabsWidth();
  // The edit takes the rest of the strip: with a strip of 600 and tabs of 88 it starts at 90 and
  // is 509 wide, leaving the light column at 599 visible.
  win32only::MoveWindow(m_searchEdit, t + 2, 2, m_strip.GetWidth() - t - 3, 17);
  win32only::ShowWindow(m_searchEdit, win32only::SW_SHOW);
}

int64_t CTabWindow::OnCreate(HWND hwnd, uint64_t, int64_t) {
  // Answering -1 to WM_CREATE makes the window creation fail, so no window runs without its fonts.
  if (!m_normalFont.Create() || !m_boldFont.Create()) return -1;
  m_timer.Kill();
  m_timer.Start(hwnd, kTimerMs);
  return 0;
}

int64_t CTabWindow::OnPaint(HWND hwnd, uint64_t, int64_t) {
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas window(&surface);
  if (m_copy == KitCopy::kLogViewer && m_tabs.empty())
    window.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), m_face);
  if (m_strip.IsCreated()) {
    CGdiCanvas strip(&m_strip);
    window.BitBlt(0, 0, m_strip.GetWidth(), m_strip.GetHeight(), strip, 0, 0);
  }
  return 0;
}

void CTabWindow::SetHovered(int32_t hovered) {
  // OnTimer calls this every 100 ms; without the test each tick would redraw the whole strip.
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  Redraw();
}

int64_t CTabWindow::OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) {
  SetHovered(HitTest(platform::LowWord(lParam), platform::HighWord(lParam)));
  return Zero(hwnd, platform::WM_MOUSEMOVE, wParam, lParam);
}

int64_t CTabWindow::OnTimer(HWND hwnd, uint64_t wParam, int64_t lParam) {
  if (m_copy == KitCopy::kLogViewer && m_tabs.size() == 1) SelectTab(0);
  int32_t x = -1, y = -1;
  // The tick notices when the pointer has left the window, after which no mouse moves arrive to
  // clear the hover. The point (-1, -1) hits no tab.
  if (!win32only::GetCursorClientPos(hwnd, &x, &y)) x = y = -1;
  SetHovered(HitTest(x, y));
  // The fifth tick gets here, which at 100 ms a tick is every half second. Hidden tabs are
  // refreshed too.
  if (m_copy == KitCopy::kVariable && ++m_ticks > 4) {
    m_ticks = 0;
    for (const CTabItem& tab : m_tabs)
      if (tab.refresh) tab.refresh->Refresh();
  }
  return Zero(hwnd, platform::WM_TIMER, wParam, lParam);
}

int64_t CTabWindow::OnLButtonUp(HWND, uint64_t, int64_t lParam) {
  const int32_t hit = HitTest(platform::LowWord(lParam), platform::HighWord(lParam));
  if (hit != -1) SelectTab(hit);
  return 0;
}

int64_t CTabWindow::OnSize(HWND, uint64_t, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // A size without area keeps the old bitmaps and child size.
  if (width == 0 || height == 0) return 0;
  // The strip must have its new width before DrawStrip and PlaceSearchEdit, which both read it.
  CreateStripSurface(width);
  LayoutTabs();
  DrawTabs();
  DrawStrip();
  if (m_copy == KitCopy::kVariable) {
    m_childTop = kStripHeight;
    m_childHeight = height - kStripHeight;
    PlaceSearchEdit();
  }
  if (m_selected >= 0 && size_t(m_selected) < m_tabs.size() && m_tabs[size_t(m_selected)].child)
    win32only::MoveWindow(m_tabs[size_t(m_selected)].child, 0, kStripHeight, width,
                          height - kStripHeight);
  win32only::InvalidateRect(m_hwnd);
  return 0;
}

int64_t CTabWindow::OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // A control's notification carries its handle in lParam and its code in the high word of wParam.
  if (m_copy == KitCopy::kVariable && m_searchEdit && lParam == int64_t(m_searchEdit.Value()) &&
      ((wParam >> 16) & 0xFFFF) == kEnUpdate) {
    if (m_searchUpdated && m_searchUpdated(m_searchEdit)) SelectTab(1);
    return 0;
  }
  return Zero(hwnd, platform::WM_COMMAND, wParam, lParam);
}

int64_t CTabWindow::OnDestroy(HWND hwnd, uint64_t, int64_t) {
  // The width is read while the window still has a rectangle, and Create uses it the next time.
  if (m_copy != KitCopy::kLogViewer) {
    win32only::RECT rect;
    win32only::CRegistry key;
    if (win32only::GetWindowRect(hwnd, &rect) &&
        key.Create(win32only::RegistryRoot::kCurrentUser, SettingsKey()))
      key.WriteDword("TabWndWidth", uint32_t(rect.right - rect.left));
  }
  m_timer.Kill();
  if (m_copy == KitCopy::kDebugger) DestroyAndUnregister();
  // With the handle cleared, PlaceSearchEdit and OnCommand pass over the edit until its owner sets
  // a new one.
  if (m_copy == KitCopy::kVariable) m_searchEdit = nullptr;
  return 0;
}

}  // namespace dpanalysis
