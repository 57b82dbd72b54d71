// The free-watch view: the items of one heap page (a call's locals, an array, a struct or a
// delegate) under a first row that shows the path the user took to it and a rule. Clicking an
// item that holds a page goes a level deeper, a right click goes back, and Up and Down step to
// the neighbouring elements of an array. The path also goes to the status line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/variables/var_wnd.h"

namespace dpvariable {

class CStatusBar;

class CFreeVarWnd : public CVarWnd {
 public:
  struct PathStep {
    int32_t page = -1;
    int32_t row = -1;    // the row of this page that led to the next step
    int32_t scroll = 0;  // this page's vertical position when the next step was opened
    std::string name;    // what this step adds to the path text
  };

  // Shows the page under the name, as a step after the path (or, with clear, alone). The page
  // already shown, and pages that are not a call's locals, an array, a struct or a delegate,
  // leave the path as it is; the selection goes either way.
  void OpenPage(int32_t page, const std::string& name, bool clear);
  // Returns to the page before the last, with its row and scroll position.
  void GoBack();
  std::string GetPathText() const;
  const std::vector<PathStep>& Path() const { return m_path; }

  int32_t GetLineCount() override;
  int32_t GetColumnCount() override;
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  void FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                          int32_t y1) override;
  bool SelectRow(int32_t row) override;
  bool ActivateRow(HWND window, int32_t row) override;
  bool RightClickRow(int32_t row) override;
  void Measure() override;
  // Items are given by their window row.
  bool GetRowValue(int32_t row, int32_t& type, int32_t& cell) override;
  bool SetRowValue(int32_t row, int32_t cell) override;
  // Takes an item's row (0 for the first item).
  void SelectAndShow(int32_t row) override;

  int64_t OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  CStatusBar* m_status = nullptr;  // set by the viewer; not owned

 private:
  // The shown page's kind, -1 without a path.
  int32_t Kind() const;
  int32_t Page() const { return m_path.empty() ? -1 : m_path.back().page; }
  // The number of items of the shown page.
  int32_t ItemCount() const;
  // The item of a window row: a struct's two-cell references hide their second cell.
  int32_t ItemOf(int32_t row) const;
  // Whether the window row shows an item.
  bool HasItem(int32_t row) const;
  // The item's type; false when it cannot be read.
  bool ItemType(int32_t item, int32_t& type) const;
  // Steps to the previous (-1) or next (+1) element of the array the shown page sits in.
  void StepSibling(int32_t step);
  void ShowPathInStatus();

  std::vector<PathStep> m_path;
  int32_t m_typeWidth = 0;
  int32_t m_nameWidth = 0;
  int32_t m_valueWidth = 0;
};

}  // namespace dpvariable
