// The call-stack list window.
#include "tools/debugger/func_stack_window.h"

#include <algorithm>

#include "iface/debug.h"
#include "platform/text_util.h"
#include "platform/win32only/window_ops.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/func_stack_info.h"
#include "tools/debugger/pane_menu.h"
#include "tools/debugger/source_wnd.h"

namespace dpanalysis {

namespace {
// Shared by DrawLine() and FillLineBackground(), so the text and the space around it form one bar.
constexpr COLORREF kStackSelectedColour = RGB(192, 192, 255);
}  // namespace

void CFuncStackWnd::PreCreate() {
  win32only::WindowParams& params = Params();
  params.className = "DPAnalysis_FuncStackWnd";
  params.title.clear();
  params.x = win32only::CW_USEDEFAULT;
  params.y = win32only::CW_USEDEFAULT;
  params.width = 200;
  params.height = win32only::CW_USEDEFAULT;
  // The host has no sunken client edge: a border stands for it.
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | WS_CLIPSIBLINGS | platform::WS_BORDER;
}

void CFuncStackWnd::Redraw() {
  // Rows may be set before the window exists; then there is nothing to paint.
  if (!win32only::IsWindow(m_hwnd)) return;
  win32only::InvalidateRect(m_hwnd);
  // Paints now instead of waiting for the next paint message.
  win32only::UpdateWindow(m_hwnd);
}

void CFuncStackWnd::SetRows(const CFuncStackInfo& snapshot) {
  m_rows.clear();
  // Refresh() gives both lists the same length; the minimum keeps the indexing in range for any
  // other snapshot.
  const size_t count = std::min(snapshot.m_rawNames.size(), snapshot.m_displayNames.size());
  for (size_t i = 0; i < count; ++i)
    m_rows.emplace_back(snapshot.m_rawNames[i], snapshot.m_displayNames[i]);
  Redraw();
}

// Returns the number of bytes drawn, not a width, and 0 for a row outside the list. The background
// goes back to white so that later text on this canvas does not take the selection colour.
int32_t CFuncStackWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  if (row < 0 || size_t(row) >= m_rows.size()) return 0;
  const std::string& name = m_rows[size_t(row)].second;
  dc.SetBkColor(row == m_selected ? kStackSelectedColour : RGB(255, 255, 255));
  dc.TextOut(x, y, name.data(), name.size());
  dc.SetBkColor(RGB(255, 255, 255));
  return int32_t(name.size());
}

void CFuncStackWnd::FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1,
                                       int32_t y0, int32_t y1) {
  dc.FillRect(x0, y0, x1, y1, row == m_selected ? kStackSelectedColour : RGB(255, 255, 255));
}

int32_t CFuncStackWnd::RowAt(HWND hwnd, int64_t lParam) {
  win32only::SCROLLINFO vertical;
  win32only::GetScrollInfo(hwnd, platform::SB_VERT, &vertical);
  // With the scroll position at 3, a click at y 40 and rows of 14 plus 2 spacing, this gives 3 +
  // 40 / 16 = 5. The result can lie past the last row, so FindRowSource() checks the range.
  return vertical.pos + platform::HighWord(lParam) / (m_rowHeight + m_lineSpacing);
}

// The outputs are meaningful only when this returns true; on a late failure the function may be
// set while the file is -1.
bool CFuncStackWnd::FindRowSource(int32_t row, IDebugFileFunction** function, int32_t* file) {
  if (row < 0 || size_t(row) >= m_rows.size() || !m_debugFile) return false;
  *function = m_debugFile->FindFunction(m_rows[size_t(row)].first.c_str());
  if (!*function) return false;
  const char* path = (*function)->GetFileName();
  // The debug information names files with a leading folder the source table lacks.
  *file = FindSourceFile(PathRemoveFirstElement(path ? path : ""));
  return *file >= 0;
}

int64_t CFuncStackWnd::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetFocus(hwnd);
  // The stack can be browsed only while the debugger has stopped the VM. Otherwise a click just
  // drops the selection.
  if (!g_debuggerState.m_paused) {
    m_selected = -1;
    Redraw();
    return 0;
  }
  const int32_t row = RowAt(hwnd, lParam);
  // The row is selected before its source is looked up, so a function without a known file is
  // still highlighted. OnRButtonUp() selects only after the lookup succeeds.
  m_selected = row;
  Redraw();
  IDebugFileFunction* function = nullptr;
  int32_t file = -1;
  if (FindRowSource(row, &function, &file) && m_sourceWnd)
    m_sourceWnd->ShowFileLine(file, function->GetLine());
  return 0;
}

int64_t CFuncStackWnd::OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // While the VM runs, a right click acts as a left click: it takes the focus and clears the
  // selection.
  if (!g_debuggerState.m_paused) return OnLButtonUp(hwnd, wParam, lParam);
  win32only::SetFocus(hwnd);
  const int32_t row = RowAt(hwnd, lParam);
  IDebugFileFunction* function = nullptr;
  int32_t file = -1;
  if (!FindRowSource(row, &function, &file)) return 0;
  // The position must be stored before the menu opens, because its command, kCmdOpenSourceInIDE in
  // CApp, carries no file or line and works from these two fields.
  g_debuggerState.m_handOffFile = file;
  g_debuggerState.m_handOffLine = function->GetLine();
  m_selected = row;
  Redraw();
  TrackPaneMenu(hwnd, platform::LowWord(lParam), platform::HighWord(lParam),
                {{40203, "ｿｰｽﾌｧｲﾙを開く(&F)"}});
  return 0;
}

}  // namespace dpanalysis
