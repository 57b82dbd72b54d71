// The debugger's breakpoint list: the breakpoint records in the order they were set, one row
// each, the stop test of the trace, the source view's breakpoint lines, and the commands that
// enable, condition and delete breakpoints.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/debugger/bp_list.h"
#include "tools/debugger/breakpoint.h"
#include "tools/kit/text_child_wnd.h"

class IDebugFile;

namespace dpanalysis {

class CDialogBPConfig;
class CSourceWnd;

inline constexpr COLORREF kSelectedRowColour = RGB(128, 0, 0);

class CBPWnd : public CTextChildWnd, public IBreakPointList {
 public:
  CBPWnd() = default;

  bool Create(HWND parent);
  // Removes the line's breakpoint, or adds one at the address.
  void Toggle(int32_t file, int32_t line, uint32_t address);
  bool Has(int32_t file, int32_t line) const;
  // The stop test for the traced offset: the stopping record's file and line.
  bool CheckHit(uint32_t offset, int32_t* file, int32_t* line);
  void ClearAll();
  // The condition dialog for the selected record; only OK changes it.
  void EditCondition();

  /* ===== the breakpoint port of the plug-in ===== */
  bool CheckHit(uint32_t address) override;
  // The enabled records' addresses.
  bool StopAddresses(std::vector<uint32_t>& addresses) override;
  bool HasSelectedRow() override {
    return m_selected >= 0 && size_t(m_selected) < m_records.size();
  }
  void EditSelectedCondition() override { EditCondition(); }
  void FlipSelectedEnabled() override;
  void DeleteSelected() override;
  void DeleteAll() override { ClearAll(); }
  // A line without a code address at or above it gets no breakpoint.
  void ToggleAt(int file, int line) override;
  void EnsureAt(int file, int line) override;

  void PreCreate() override;
  int32_t GetLineCount() override { return int32_t(m_records.size()); }
  int32_t GetColumnCount() override { return m_widest; }
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  void FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                          int32_t y1) override;

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  std::vector<CBreakPoint> m_records;
  int32_t m_widest = 0;
  int32_t m_selected = -1;
  CSourceWnd* m_sourceWnd = nullptr;  // set by the owner
  IDebugFile* m_debugFile = nullptr;  // set by the owner: the lines' code addresses
  // Called after every change of the records' addresses or enabled flags (the owner passes them
  // on to the VM).
  std::function<void()> m_changed;
  // Runs the condition dialog (tests put their own in); the end code.
  std::function<int(CDialogBPConfig& dialog, HWND owner)> m_runDialog;

 private:
  int32_t RowAt(HWND hwnd, int64_t lParam);
  void Redraw();
  void Changed() {
    if (m_changed) m_changed();
  }
};

}  // namespace dpanalysis
