// The call-stack list.
#include "tools/variables/func_stack_var_wnd.h"

#include "tools/debugger/debug_vm.h"
#include "tools/debugger/var_document.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

// Lists the calls by name and opens a call's local page or its object in the free-watch view. Rows
// are one fewer than the local page depth and never negative, and the click handlers check against
// that count before FramePage turns a row into a page.
int32_t CFuncStackVarWnd::GetLineCount() {
  return std::max(dpanalysis::LocalPageDepth(Pages()) - 1, 0);
}

int32_t CFuncStackVarWnd::FramePage(int32_t row) const {
  IVMDebugPage* pages = Pages();
  const int32_t depth = dpanalysis::LocalPageDepth(pages);
  if (!pages || row < 0 || row >= depth - 1) return -1;
  // Rows run opposite to the call index: at depth 4, rows 0, 1 and 2 ask for calls 2, 1 and 0.
  return pages->GetCallPage(depth - row - 2);
}

void CFuncStackVarWnd::Measure() {
  if (m_document) m_frameTextWidth = m_document->GetWidestStackFuncName(GetLineCount());
}

int32_t CFuncStackVarWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  std::string name;
  if (!m_document || !m_document->GetStackFuncName(row, name)) return 0;
  const int32_t x0 = x;
  const int32_t cells = DrawColored(dc, x, y, name, kFunctionColour);
  DrawRowMark(dc, x0, y, cells, row, -1);
  return cells;
}

// The rows are the calls 0 to depth - 2; the row after the innermost call is no call.
bool CFuncStackVarWnd::SelectRow(int32_t row) {
  if (row < 0 || row >= GetLineCount()) return false;
  std::string name;
  m_document->GetStackFuncName(row, name);
  OpenInFreeWatch(FramePage(row), name + "()");
  m_selected = row;
  return true;
}

bool CFuncStackVarWnd::RightClickRow(int32_t row) {
  if (row < 0 || row >= GetLineCount()) return false;
  IVMDebugPage* pages = Pages();
  const int32_t object = pages->GetMethodThis(FramePage(row));
  // A call without an object, or whose object's page has kind -1, opens nothing and leaves the
  // selection alone.
  if (object < 0 || pages->GetPageKind(object) == -1) return false;
  std::string name;
  m_document->GetStackFuncName(row, name);
  OpenInFreeWatch(object, name);
  m_selected = row;
  return true;
}

}  // namespace dpvariable
