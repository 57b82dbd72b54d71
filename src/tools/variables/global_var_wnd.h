// The globals list: one row per global of the document's shown list, with its type (while type
// names are shown), name and value. A click opens a global's page in the free-watch view, or
// takes that view back a level for a plain value; a double click edits a plain value. It also
// serves the search dialog.
#pragma once

#include "tools/variables/search_dialog.h"
#include "tools/variables/var_wnd.h"

namespace dpvariable {

class CGlobalVarWnd : public CVarWnd, public IGlobalListSearch {
 public:
  int32_t GetLineCount() override;
  int32_t GetColumnCount() override;
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  bool SelectRow(int32_t row) override;
  bool ActivateRow(HWND window, int32_t row) override;
  void Measure() override;
  // The item is the global's index.
  bool GetRowValue(int32_t item, int32_t& type, int32_t& cell) override;
  bool SetRowValue(int32_t item, int32_t cell) override;

  int32_t GetSelectedRow() override { return m_selected; }
  void SelectAndShow(int32_t row) override { CVarWnd::SelectAndShow(row); }

  bool m_showTypeNames = true;  // the viewer's command 40076 toggles it

 private:
  // The global shown in the row, or -1.
  int32_t GlobalAt(int32_t row) const;
  int32_t GlobalType(int32_t global) const;

  int32_t m_valueWidth = 0;
};

}  // namespace dpvariable
