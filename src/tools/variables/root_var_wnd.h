// The root list: one row per heap page number, with its summary in the colour of its kind and
// its reference count. A click opens the page in the free-watch view; a double click on a
// string page edits its text.
#pragma once

#include "tools/variables/var_wnd.h"

namespace dpvariable {

class CRootVarWnd : public CVarWnd {
 public:
  int32_t GetLineCount() override;
  int32_t GetColumnCount() override { return m_pageTextWidth + 21; }
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  bool SelectRow(int32_t row) override;
  bool ActivateRow(HWND window, int32_t row) override;
  void Measure() override;
  // The item is the page number, always a string.
  bool GetRowValue(int32_t item, int32_t& type, int32_t& cell) override;

 private:
  int32_t m_pageTextWidth = 0;
};

}  // namespace dpvariable
