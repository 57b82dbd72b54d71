// The debugger's call-stack list: the functions of the current call stack, outermost first. A
// click shows a function's definition in the source view; a right click offers to open it in
// the IDE.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/kit/text_child_wnd.h"

class IDebugFile;
class IDebugFileFunction;

namespace dpanalysis {

class CFuncStackInfo;
class CSourceWnd;

class CFuncStackWnd : public CTextChildWnd {
 public:
  CFuncStackWnd() = default;

  // The rows become the snapshot's (raw name, display name) pairs; redrawn at once.
  void SetRows(const CFuncStackInfo& snapshot);

  void PreCreate() override;
  int32_t GetLineCount() override { return int32_t(m_rows.size()); }
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  void FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                          int32_t y1) override;

  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  IDebugFile* m_debugFile = nullptr;
  std::vector<std::pair<std::string, std::string>> m_rows;
  int32_t m_selected = -1;
  CSourceWnd* m_sourceWnd = nullptr;  // set by the owner

 private:
  int32_t RowAt(HWND hwnd, int64_t lParam);
  // The row's function and its source-file index; false when the row, the function or the file
  // is unknown.
  bool FindRowSource(int32_t row, IDebugFileFunction** function, int32_t* file);
  void Redraw();
};

}  // namespace dpanalysis
