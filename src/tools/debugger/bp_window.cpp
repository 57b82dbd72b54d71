// The breakpoint list window.
#include "tools/debugger/bp_window.h"

#include <algorithm>

#include "iface/debug.h"
#include "platform/win32only/window_ops.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dialog_bp_config.h"
#include "tools/debugger/pane_menu.h"
#include "tools/debugger/source_wnd.h"

namespace dpanalysis {

// Keeps the breakpoint records in one vector, draws each as a row, and answers the trace's stop
// test from them. m_selected is an index into that vector and may be -1 or past the end, so the
// selection commands ask HasSelectedRow before they use it. A change to the set of records or to
// an enabled flag calls Changed(), which lets the owner pass the new addresses on. The records
// work without a window: these methods skip the repaint then.
bool CBPWnd::Create(HWND parent) { return CTextChildWnd::Create(parent); }

void CBPWnd::PreCreate() {
  win32only::WindowParams& params = Params();
  params.className = "DPAnalysis_BPWnd";
  params.title.clear();
  params.x = win32only::CW_USEDEFAULT;
  params.y = win32only::CW_USEDEFAULT;
  params.width = 200;
  params.height = win32only::CW_USEDEFAULT;
  // The host has no sunken client edge: a border stands for it.
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | WS_CLIPSIBLINGS | platform::WS_BORDER;
}

void CBPWnd::Redraw() {
  if (!win32only::IsWindow(m_hwnd)) return;
  win32only::InvalidateRect(m_hwnd);
  win32only::UpdateWindow(m_hwnd);
}

void CBPWnd::Toggle(int32_t file, int32_t line, uint32_t address) {
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const CBreakPoint& record) {
    return record.m_file == file && record.m_line == line;
  });
  if (it != m_records.end()) {
    m_records.erase(it);  // later records move up, each with its own tree
    // Erasing shifts the later indices, so a kept index could point at another breakpoint.
    m_selected = -1;
    if (win32only::IsWindow(m_hwnd)) win32only::InvalidateRect(m_hwnd);
    Changed();
    return;
  }
  // Growing the vector can move its records, so a pointer or reference to one must not be held
  // across this call.
  m_records.emplace_back(file, line, address);
  Changed();
  m_widest = 0;
  for (const CBreakPoint& record : m_records)
    m_widest = std::max(m_widest, int32_t(record.m_listText.size()));
  if (win32only::IsWindow(m_hwnd)) {
    win32only::SCROLLINFO info;
    // The position is not in the mask, so the view stays where it is unless the new range excludes
    // it. The range's end is inclusive: a widest text of 20 bytes gives 0 to 19.
    info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE;
    info.min = 0;
    info.page = 0;
    info.max = m_widest - 1;
    win32only::SetScrollInfo(m_hwnd, platform::SB_HORZ, info);
    info.max = int32_t(m_records.size()) - 1;
    win32only::SetScrollInfo(m_hwnd, platform::SB_VERT, info);
  }
  Redraw();
}

bool CBPWnd::Has(int32_t file, int32_t line) const {
  return std::any_of(m_records.begin(), m_records.end(), [&](const CBreakPoint& record) {
    return record.m_file == file && record.m_line == line;
  });
}

bool CBPWnd::CheckHit(uint32_t offset, int32_t* file, int32_t* line) {
  const CDebugVM* vm = m_sourceWnd ? m_sourceWnd->m_vm : nullptr;
  // A null vm is passed on when no source window is set. The callback repaints the list because a
  // changed error flag changes the row's mark.
  const CBreakPoint* stop = FindBreakpointStop(m_records, offset, vm, [this] {
    if (win32only::IsWindow(m_hwnd)) win32only::InvalidateRect(m_hwnd);
  });
  if (!stop) return false;
  if (file) *file = stop->m_file;
  if (line) *line = stop->m_line;
  return true;
}

bool CBPWnd::CheckHit(uint32_t address) { return CheckHit(address, nullptr, nullptr); }

bool CBPWnd::StopAddresses(std::vector<uint32_t>& addresses) {
  // Conditional records are listed too, since their condition is decided only in CheckHit. An
  // empty list still returns true: it names no address, whereas false would make the VM trace
  // every instruction.
  for (const CBreakPoint& record : m_records)
    if (record.m_enabled) addresses.push_back(record.m_address);
  return true;
}

void CBPWnd::ClearAll() {
  m_records.clear();
  m_selected = -1;
  Changed();
  Redraw();
}

void CBPWnd::EditCondition() {
  if (!HasSelectedRow()) return;
  CBreakPoint& record = m_records[size_t(m_selected)];
  CDialogBPConfig dialog;
  dialog.m_mode = record.m_mode;
  dialog.m_condition = record.m_condition;
  const int end = m_runDialog ? m_runDialog(dialog, m_hwnd) : dialog.DoModal(m_hwnd);
  if (end != CDialogBPConfig::kIdOk) return;
  // The mode goes in before SetCondition, whose final refresh picks the mark from it. Changed() is
  // not needed, as neither the address nor the enabled flag differs.
  record.m_mode = dialog.m_mode;
  record.RefreshListText();
  record.SetCondition(dialog.m_condition);
  if (win32only::IsWindow(m_hwnd)) win32only::InvalidateRect(m_hwnd);
}

void CBPWnd::FlipSelectedEnabled() {
  if (!HasSelectedRow()) return;
  CBreakPoint& record = m_records[size_t(m_selected)];
  record.m_enabled = !record.m_enabled;
  record.RefreshListText();
  Changed();
  if (win32only::IsWindow(m_hwnd)) win32only::InvalidateRect(m_hwnd);
}

// The selection index stays: the row below moves up into it.
void CBPWnd::DeleteSelected() {
  if (!HasSelectedRow()) return;
  // Deleting the last of three rows leaves index 2 with two records, which HasSelectedRow then
  // reports as no selection.
  m_records.erase(m_records.begin() + m_selected);
  Changed();
  if (win32only::IsWindow(m_hwnd)) win32only::InvalidateRect(m_hwnd);
}

void CBPWnd::ToggleAt(int file, int line) {
  uint32_t address = 0;
  if (file < 0 || line < 0 || !m_debugFile || !m_debugFile->GetAddress(file, line, &address))
    return;
  Toggle(file, line, address);
}

void CBPWnd::EnsureAt(int file, int line) {
  // ToggleAt alone would remove a breakpoint that is already there.
  if (!Has(file, line)) ToggleAt(file, line);
}

int32_t CBPWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  if (row < 0 || size_t(row) >= m_records.size()) return 0;
  const std::string& text = m_records[size_t(row)].m_listText;
  if (text.empty()) return 0;
  const bool selected = row == m_selected;
  if (selected) {
    dc.SetBkColor(kSelectedRowColour);
    SetTextColorCached(dc, RGB(255, 255, 255));
  }
  dc.TextOut(x, y, text.data(), text.size());
  // Unselected rows set no colours themselves, so the defaults must be put back for whatever this
  // dc draws next.
  dc.SetBkColor(RGB(255, 255, 255));
  SetTextColorCached(dc, RGB(0, 0, 0));
  return int32_t(text.size());
}

void CBPWnd::FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                                int32_t y1) {
  dc.FillRect(x0, y0, x1, y1, row == m_selected ? kSelectedRowColour : RGB(255, 255, 255));
}

int64_t CBPWnd::OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) {
  return CTextChildWnd::OnCreate(hwnd, wParam, lParam);
}

int32_t CBPWnd::RowAt(HWND hwnd, int64_t lParam) {
  win32only::SCROLLINFO vertical;
  win32only::GetScrollInfo(hwnd, platform::SB_VERT, &vertical);
  // The scroll position counts rows: at position 3 with a row height of 16 and a spacing of 4, y =
  // 50 gives 3 + 50 / 20 = 5. The result can lie past the last record.
  return vertical.pos + platform::HighWord(lParam) / (m_rowHeight + m_lineSpacing);
}

int64_t CBPWnd::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetFocus(hwnd);
  if (!g_debuggerState.m_paused) return 0;
  const int32_t row = RowAt(hwnd, lParam);
  m_selected = row >= 0 && size_t(row) < m_records.size() ? row : -1;
  win32only::InvalidateRect(hwnd);
  if (m_selected >= 0 && m_sourceWnd) {
    const CBreakPoint& record = m_records[size_t(m_selected)];
    m_sourceWnd->ShowFileLine(record.m_file, record.m_line + 1);
  }
  return 0;
}

int64_t CBPWnd::OnRButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  m_selected = RowAt(hwnd, lParam);  // no range test: the commands test it
  win32only::InvalidateRect(hwnd);
  std::vector<PaneMenuItem> items;
  if (HasSelectedRow())
    items = {
        {40060, "一時停止/再開(&P)"}, {40050, "条件の設定...(&C)"}, {0, ""}, {40061, "削除(&D)"}};
  items.push_back({40051, "全削除(&A)"});
  TrackPaneMenu(hwnd, platform::LowWord(lParam), platform::HighWord(lParam), items);
  return 0;
}

}  // namespace dpanalysis
