// The parts tree pane: reading the controllers' trees, its messages and its drawing.
#include "tools/partsviewer/parts_tree_pane.h"

#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_engine.h"
#include "parts/core/gui_scene.h"
#include "parts/core/parts_component.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace dpparts {

namespace {

// Shows the part trees of the engine's controllers as indented text rows in a scrolling pane.
// Rebuild walks the trees into m_rows and sets the scroll ranges from them, but only while the
// shared snapshot is marked changed. Refresh then copies the rows in view to m_visible, draws them
// into the view's back buffer and forces a paint, which just copies that buffer to the window.
// Scrolling, sizing and the wheel all end in Refresh, so they move over the rows already read.
constexpr int32_t kWheelRows = 3;

// A row still to be written. The mark is not owned; it points at a literal or at one of the texts
// AppendTree fetches at its start.
struct PendingRow {
  int32_t number;
  int32_t depth;
  const char* mark;
};

/* One tree in pre-order, children in the engine's order. The walk keeps its own stack rather than
 * recursing, so a deep tree cannot exhaust the call stack; the engine refuses cycles. */
void AppendTree(partsengine::CGUIComponentList& list, int32_t root, std::vector<PendingRow>& stack,
                std::vector<std::string>& rows) {
  const char* const blank = platform::Sys("　");
  const char* const middle = platform::Sys("├");
  const char* const last = platform::Sys("└");
  // The vector is the caller's, so its storage serves one controller after another.
  stack.clear();
  stack.push_back({root, 0, ""});
  while (!stack.empty()) {
    // Copied, because pop_back ends the element and the pushes below may move the storage.
    const PendingRow row = stack.back();
    stack.pop_back();
    std::string& text = rows.emplace_back();
    for (int32_t i = 0; i < row.depth; ++i) text += blank;
    text += row.mark;
    text += FormatString(" %10d1", row.number);
    // A root number of -1 stands for a controller without a root, and is not looked up.
    partsengine::CGUIComponent* part = row.number >= 1 ? list.Find(row.number) : nullptr;
    // The row is already written, so a number whose part is gone still shows, as a leaf.
    if (!part) continue;
    const partsengine::CChildNumbers& children = part->GetModel().m_children;
    // Pushed last to first, so that the first child is popped first. For children 5 and 7, 7 goes
    // on with "└" and then 5 with "├"; 5 and everything under it is written before 7. The test
    // before the decrement also copes with an empty list, where size() - 1 would wrap.
    for (size_t i = children.size(); i-- > 0;)
      stack.push_back({children[i], row.depth + 1, i + 1 == children.size() ? last : middle});
  }
}

}  // namespace

CChildWindow::CChildWindow(std::string className)
    : CWindow(ViewerCopy::kParts, std::move(className)) {}

CChildWindow::~CChildWindow() = default;

void CChildWindow::CollectTreeRows(std::vector<std::string>& rows) {
  // Cleared before the engine is looked up, so that without an engine the result is empty and not
  // the previous rows.
  rows.clear();
  auto engine = Lookup<partsengine::CGUIEngine>();
  if (!engine) return;
  partsengine::CGUIControllerStack& stack = engine->GetMainScene().GetStack();
  std::vector<PendingRow> pending;
  for (size_t i = 0; i < stack.GetCount(); ++i) {
    partsengine::CGUIController* controller = stack.GetControllerAt(i);
    partsengine::CGUIComponent* root = controller ? controller->GetMainRoot() : nullptr;
    AppendTree(stack.GetList(), root ? root->GetNumber() : -1, pending, rows);
  }
}

int64_t CChildWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  switch (message) {
    case platform::WM_CREATE:
      return OnCreate(hwnd);
    case platform::WM_SIZE:
      return OnSize(hwnd, lParam);
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
      // Moves the scroll bar only; the Refresh after it draws the rows at the new position.
      ScrollFromMessage(message, wParam, m_hScroll, m_vScroll);
      Refresh();
      return 0;
    case platform::WM_MOUSEMOVE:
    case platform::WM_MOUSELEAVE:
      m_pointer.Track(message, lParam);
      return 0;
    case platform::WM_LBUTTONDOWN:
      // Tells the owner, through the slot it shares, that this pane was clicked last.
      if (m_lastClickedPane) *m_lastClickedPane = this;
      m_prevPressed = m_pressed;
      m_pressed = true;
      m_view.m_clickY = m_pointer.m_y;
      return 0;
    case platform::WM_LBUTTONUP:
      m_prevPressed = m_pressed;
      m_pressed = false;
      return 0;
    case platform::WM_DESTROY:
      // The kit's window procedure has already forgotten the handle; the class goes with the
      // object.
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

int64_t CChildWindow::OnCreate(HWND hwnd) {
  // The scroll bars need their window before the first Update, which OnSize or Rebuild makes.
  m_vScroll.m_hwnd = hwnd;
  m_hScroll.m_hwnd = hwnd;
  m_view.m_margin = kMargin;
  MakeListFont(m_view.m_font, kRowHeight);
  // No row is ever shown as selected here.
  m_view.m_selectedColour = RGB(255, 255, 255);
  return 0;
}

int64_t CChildWindow::OnSize(HWND hwnd, int64_t lParam) {
  const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
  // The vertical bar counts whole rows and the horizontal one pixels, as the ranges in Rebuild do.
  // A height of 292 gives a page of 292 / 12 = 24 rows.
  m_vScroll.m_page = height / kRowHeight;
  m_hScroll.m_page = width;
  m_vScroll.Update();
  m_hScroll.Update();
  m_view.Resize(hwnd, width, height);
  Refresh();
  return 0;
}

int64_t CChildWindow::OnPaint(HWND hwnd) {
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas screen(&surface);
  const dpanalysis::CGdiCanvas rows(&m_view.m_back);
  screen.BitBlt(0, 0, m_view.m_back.GetWidth(), m_view.m_back.GetHeight(), rows, 0, 0);
  return 0;
}

void CChildWindow::Rebuild() {
  CollectTreeRows(m_rows);
  size_t longest = 0;
  for (const std::string& row : m_rows) longest = std::max(longest, row.size());
  m_vScroll.m_count = int32_t(m_rows.size()) + 1;
  // Each byte counts as half a row height, 6 pixels, with two to spare: a longest row of 20 bytes
  // gives 22 * 6 = 132.
  m_hScroll.m_count = int32_t(longest + 2) * (kRowHeight / 2);
  m_vScroll.Update();
  m_hScroll.Update();
}

void CChildWindow::Refresh() {
  // Done before the window check, so the rows follow the engine even while there is no window.
  if (m_snapshot && m_snapshot->changed) Rebuild();
  HWND hwnd = GetHwnd();
  if (!hwnd) return;
  win32only::RECT client;
  win32only::GetClientRect(hwnd, &client);
  const int32_t first = std::max(m_vScroll.Position(), 0);
  // After a rebuild the scroll position may lie past the last row; this is then 0 and no row is
  // read.
  const int32_t left = std::max(int32_t(m_rows.size()) - first, 0);
  // With 30 rows, the first at 10 and a client height of 292, (292 - 8) / 12 = 23 rows would fit
  // but 20 are left, so 20 are drawn.
  const int32_t count = std::clamp((client.bottom - client.top - kMargin) / kRowHeight, 0, left);
  m_visible.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) m_visible[size_t(i)].assign(m_rows[size_t(first + i)]);
  m_view.Draw(m_visible, m_hScroll.Position(), m_pointer.m_y, false);
  win32only::InvalidateRect(hwnd);
  // Paints at once instead of waiting for the message queue to run empty.
  win32only::UpdateWindow(hwnd);
}

void CChildWindow::OnWheel(uint64_t wParam) {
  if (GetHwnd()) m_vScroll.ScrollByWheel(wParam, kWheelRows);
  Refresh();
}

}  // namespace dpparts
