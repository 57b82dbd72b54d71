// The root list of heap pages.
#include "tools/variables/root_var_wnd.h"

#include "platform/format_string.h"
#include "tools/debugger/var_document.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

// Lists the heap pages with the row as the page number, so rows need no mapping. Drawing shows a
// page's summary and reference count, and a click hands the page to the free-watch view.
int32_t CRootVarWnd::GetLineCount() {
  IVMDebugPage* pages = Pages();
  return pages ? std::max(pages->GetNumofPage(), 0) : 0;
}

void CRootVarWnd::Measure() {
  if (m_document) m_pageTextWidth = m_document->GetWidestPageSummary(GetLineCount());
}

int32_t CRootVarWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  IVMDebugPage* pages = Pages();
  std::string summary;
  if (!pages || !m_document->GetPageSummary(row, summary)) return 0;
  const int32_t x0 = x;
  int32_t cells = DrawColored(dc, x, y, FormatString("%6d : ", row), kBlack);
  cells += DrawPadded(dc, x, y, summary, PageKindColour(pages->GetPageKind(row)), m_pageTextWidth);
  cells += DrawSpaces(dc, x, y, 1);
  cells += DrawColored(dc, x, y, FormatString("(%9d)", pages->GetReferenceCount(row)),
                       RGB(128, 192, 128));
  DrawRowMark(dc, x0, y, cells, row, -1);
  return cells;
}

bool CRootVarWnd::SelectRow(int32_t row) {
  std::string summary;
  if (row < 0 || row >= GetLineCount()) return false;
  m_document->GetPageSummary(row, summary);
  OpenInFreeWatch(row, summary);
  m_selected = row;
  return true;
}

bool CRootVarWnd::ActivateRow(HWND window, int32_t row) {
  if (!SelectRow(row)) return false;
  // Kind 2 is not among the kinds the free-watch view shows, so such a page is edited in place.
  // SelectRow has already checked the row, and rows exist only while Pages() gives an interface.
  if (Pages()->GetPageKind(row) == 2) EditValue(window, row);
  return true;
}

bool CRootVarWnd::GetRowValue(int32_t item, int32_t& type, int32_t& cell) {
  // The page number itself serves as the cell, with the fixed type 12; no cell is read.
  type = 12;
  cell = item;
  return true;
}

}  // namespace dpvariable
