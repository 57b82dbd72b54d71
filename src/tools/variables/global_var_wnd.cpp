// The globals list.
#include "tools/variables/global_var_wnd.h"

#include "tools/debugger/var_document.h"
#include "tools/variables/free_var_wnd.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

// Shows the globals whose indices stand in the document's shown list, and reads their values
// through the document. Drawing and clicks start from a row, which this method turns into a global
// index. The value methods take the index itself, so an edit under way does not depend on the
// row's place in the list.
int32_t CGlobalVarWnd::GlobalAt(int32_t row) const {
  if (!m_document || row < 0 || size_t(row) >= m_document->m_shownList.size()) return -1;
  return m_document->m_shownList[size_t(row)];
}

int32_t CGlobalVarWnd::GlobalType(int32_t global) const {
  IVMDebugZubFile* names = Names();
  return names ? names->GetGlobalType(global) : -1;
}

int32_t CGlobalVarWnd::GetLineCount() {
  return m_document ? int32_t(m_document->m_shownList.size()) : 0;
}

int32_t CGlobalVarWnd::GetColumnCount() {
  if (!m_document) return 0;
  return m_document->GetGlobalNameWidth() + m_valueWidth + 4 +
         (m_showTypeNames ? m_document->GetGlobalTypeWidth() : 0);
}

void CGlobalVarWnd::Measure() {
  if (m_document && Names())
    m_valueWidth = m_document->GetWidestGlobalValue(Names()->GetNumofGlobal());
}

int32_t CGlobalVarWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  const int32_t global = GlobalAt(row);
  IVMDebugZubFile* names = Names();
  int32_t cell = 0;
  if (global < 0 || !names || !m_document->GetGlobalValue(global, cell)) return 0;
  const int32_t type = names->GetGlobalType(global);
  const char* name = names->GetGlobalName(global);
  std::string typeText, valueText;
  if (!name || !m_document->GetTypeText(type, cell, typeText) ||
      !m_document->GetValueText(type, cell, valueText))
    return 0;
  const int32_t x0 = x;
  int32_t cells = 0;
  if (m_showTypeNames)
    cells += DrawPadded(dc, x, y, typeText, kTypeTextColour, m_document->GetGlobalTypeWidth());
  cells += DrawName(dc, x, y, name, m_document->GetGlobalNameWidth());
  cells += DrawColon(dc, x, y);
  cells += DrawColored(dc, x, y, valueText, TypeColour(type));
  DrawRowMark(dc, x0, y, cells, row, type);
  return cells;
}

bool CGlobalVarWnd::SelectRow(int32_t row) {
  const int32_t global = GlobalAt(row);
  if (global < 0) return false;
  // Set before the value is read, so the row stays selected even when its page cannot be opened.
  m_selected = row;
  if (!IsPageHolding(GlobalType(global))) {
    // A plain value has no page to show, so the free-watch view drops its last step.
    if (m_freeWnd) m_freeWnd->GoBack();
    return true;
  }
  int32_t cell = 0;
  std::string label;
  if (!m_document->GetGlobalValue(global, cell)) return false;
  m_document->GetGlobalLabel(global, label);
  OpenInFreeWatch(cell, label);
  return true;
}

bool CGlobalVarWnd::ActivateRow(HWND window, int32_t row) {
  const int32_t global = GlobalAt(row);
  if (global < 0 || IsPageHolding(GlobalType(global))) return false;
  // Passes the global's index, not the row: if row 0 shows global 7, the edit is for item 7.
  EditValue(window, global);
  return true;
}

bool CGlobalVarWnd::GetRowValue(int32_t item, int32_t& type, int32_t& cell) {
  if (!m_document || !Names() || !m_document->GetGlobalValue(item, cell)) return false;
  type = GlobalType(item);
  return true;
}

bool CGlobalVarWnd::SetRowValue(int32_t item, int32_t cell) {
  // Only numbers and bools are written: a page-holding cell never changes from here.
  return m_document && IsWritableType(GlobalType(item)) && m_document->SetGlobalValue(item, cell);
}

}  // namespace dpvariable
