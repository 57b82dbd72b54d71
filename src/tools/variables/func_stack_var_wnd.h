// The call-stack list: one row per call below the entry function's, the innermost last. A click
// opens the call's local page in the free-watch view; a right click opens the object a method
// call runs on.
#pragma once

#include "tools/variables/var_wnd.h"

namespace dpvariable {

class CFuncStackVarWnd : public CVarWnd {
 public:
  int32_t GetLineCount() override;
  int32_t GetColumnCount() override { return m_frameTextWidth; }
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  bool SelectRow(int32_t row) override;
  bool ActivateRow(HWND, int32_t) override { return false; }
  bool RightClickRow(int32_t row) override;
  void Measure() override;

  // The local page of the call in the row; -1 outside the rows.
  int32_t FramePage(int32_t row) const;

 private:
  int32_t m_frameTextWidth = 0;
};

}  // namespace dpvariable
