// The current function's list.
#include "tools/variables/current_func_var_wnd.h"

#include "tools/debugger/var_document.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

// The owner of the current local page is looked up at each call, so the rows follow the VM as
// calls are entered and left.
int32_t CCurrentFuncVarWnd::Function() const {
  IVMDebugPage* pages = Pages();
  return pages ? pages->GetPageOwner(pages->GetCurrentLocalPage()) : -1;
}

int32_t CCurrentFuncVarWnd::LocalType(int32_t variable) const {
  IVMDebugZubFile* names = Names();
  return names ? names->GetLocalType(Function(), variable) : -1;
}

int32_t CCurrentFuncVarWnd::GetLineCount() {
  IVMDebugZubFile* names = Names();
  // A negative count becomes no rows, so the range checks in SelectRow and ActivateRow then refuse
  // every row.
  return names ? std::max(names->GetNumofLocal(Function()), 0) : 0;
}

void CCurrentFuncVarWnd::Measure() {
  if (!m_document) return;
  const int32_t count = GetLineCount();
  // The widths set here are the column widths DrawLine pads to, so they must be measured again
  // when the variables or their values change.
  m_typeWidth = m_document->GetWidestCurrentLocalType(count);
  m_nameWidth = m_document->GetWidestCurrentLocalName(count);
  m_valueWidth = m_document->GetWidestCurrentLocalValue(count);
}

int32_t CCurrentFuncVarWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  if (!pages || !names) return 0;
  const int32_t function = Function();
  const char* name = names->GetLocalName(function, row);
  std::string typeText, valueText;
  // All texts are fetched before anything is drawn: if one fails, the row stays blank and counts
  // no cells.
  if (!name || !m_document->GetFrameLocalTypeText(pages->GetCurrentLocalPage(), row, typeText) ||
      !m_document->GetCurrentLocalValueText(row, valueText))
    return 0;
  const int32_t type = names->GetLocalType(function, row);
  // The row's left edge is kept for the mark, which comes last because it needs the sum of the
  // cells drawn.
  const int32_t x0 = x;
  int32_t cells = DrawPadded(dc, x, y, typeText, kTypeTextColour, m_typeWidth);
  cells += DrawName(dc, x, y, name, m_nameWidth);
  cells += DrawColon(dc, x, y);
  cells += DrawColored(dc, x, y, valueText, TypeColour(type));
  DrawRowMark(dc, x0, y, cells, row, type);
  return cells;
}

bool CCurrentFuncVarWnd::SelectRow(int32_t row) {
  if (row < 0 || row >= GetLineCount()) return false;
  // The row is selected before its value is read, so it stays selected even when the read fails
  // and the result is false. A plain value needs nothing more; a page is opened in the free-watch
  // view.
  m_selected = row;
  if (!IsPageHolding(LocalType(row))) return true;
  int32_t cell = 0;
  std::string label;
  if (!m_document->GetCurrentLocalValue(row, cell)) return false;
  m_document->GetCurrentLocalLabel(row, label);
  OpenInFreeWatch(cell, label);
  return true;
}

bool CCurrentFuncVarWnd::ActivateRow(HWND window, int32_t row) {
  // A variable that holds a page is refused here: its cell is a page number, which SelectRow opens
  // instead.
  if (row < 0 || row >= GetLineCount() || IsPageHolding(LocalType(row))) return false;
  EditValue(window, row);
  return true;
}

bool CCurrentFuncVarWnd::GetRowValue(int32_t item, int32_t& type, int32_t& cell) {
  if (!m_document || !Names() || !m_document->GetCurrentLocalValue(item, cell)) return false;
  type = LocalType(item);
  return true;
}

bool CCurrentFuncVarWnd::SetRowValue(int32_t item, int32_t cell) {
  // The type is checked before the document is touched, so a variable of a type that is not
  // writable is left as it was.
  return m_document && IsWritableType(LocalType(item)) &&
         m_document->SetCurrentLocalValue(item, cell);
}

}  // namespace dpvariable
