// The current function's list: one row per variable of the innermost call, with its type, name
// and value. A click opens a variable's page in the free-watch view; a double click edits a
// plain value.
#pragma once

#include "tools/variables/var_wnd.h"

namespace dpvariable {

class CCurrentFuncVarWnd : public CVarWnd {
 public:
  int32_t GetLineCount() override;
  int32_t GetColumnCount() override { return m_typeWidth + m_nameWidth + m_valueWidth + 4; }
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  bool SelectRow(int32_t row) override;
  bool ActivateRow(HWND window, int32_t row) override;
  void Measure() override;
  // The item is the variable's row.
  bool GetRowValue(int32_t item, int32_t& type, int32_t& cell) override;
  bool SetRowValue(int32_t item, int32_t cell) override;

 private:
  // The function of the innermost call; -1 without one.
  int32_t Function() const;
  int32_t LocalType(int32_t variable) const;

  int32_t m_typeWidth = 0;
  int32_t m_nameWidth = 0;
  int32_t m_valueWidth = 0;
};

}  // namespace dpvariable
