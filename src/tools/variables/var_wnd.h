// The base of the variable viewer's list windows: rows of the paused VM's data with a coloured
// underline under the hovered and the selected row, mouse and arrow-key input turned into row
// actions, the value edit, and the drawing helpers and colour tables the lists share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"

class IVMDebugPage;
class IVMDebugZubFile;

namespace dpvariable {

using dpanalysis::CGdiCanvas;
using dpanalysis::COLORREF;
using dpanalysis::RGB;

class CFreeVarWnd;
class CVarDocument;

inline constexpr COLORREF kHoverPageColour = RGB(0, 0, 192);
inline constexpr COLORREF kHoverValueColour = RGB(192, 192, 192);
inline constexpr COLORREF kSelectionColour = RGB(192, 0, 0);
inline constexpr COLORREF kTypeTextColour = RGB(0, 0, 192);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
// The full-width space's stand-in and the function names of the call stack.
inline constexpr COLORREF kWideSpaceColour = RGB(192, 192, 255);
inline constexpr COLORREF kFunctionColour = RGB(138, 46, 71);

// A value that holds no page: int, float, string, function type and bool.
bool IsPageHolding(int32_t type);
// The types whose cells an edit may write: int, float and bool. String texts go through their
// page; a cell that holds a page is never written.
inline bool IsWritableType(int32_t type) { return type == 10 || type == 11 || type == 47; }
COLORREF TypeColour(int32_t type);
COLORREF PageKindColour(int32_t kind);

class CVarWnd : public CTextChildWnd, public dpanalysis::IRefreshable {
 public:
  CVarWnd();

  /* ===== what each list gives ===== */

  // A left click or arrow key chose the row; false, with nothing changed, outside the rows.
  virtual bool SelectRow(int32_t row) = 0;
  // The row was double-clicked.
  virtual bool ActivateRow(HWND window, int32_t row) = 0;
  virtual bool RightClickRow(int32_t) { return false; }
  // Measures the column widths; called before every paint.
  virtual void Measure() {}
  // The type and cell of an editable item.
  virtual bool GetRowValue(int32_t, int32_t&, int32_t&) { return false; }
  // Writes an edited cell back.
  virtual bool SetRowValue(int32_t, int32_t) { return false; }
  // Selects the row and scrolls it into view when hidden.
  virtual void SelectAndShow(int32_t row);

  /* ===== refresh and scrolling ===== */

  // Re-reads the counts, keeps the scroll positions inside them, and repaints.
  void Refresh() override;
  // Scrolls the row to the top; with onlyIfHidden, only when it is not in view already.
  void EnsureRowVisible(int32_t row, bool onlyIfHidden);
  void UpdateHScroll(int32_t position);
  // The hovered row from a client y; repaints when it changed.
  void UpdateHover(int32_t y);

  // Edits an item's number, bool or string in the VM through the value dialog at the pointer.
  // A text that does not parse writes nothing; the next refresh shows what the VM holds.
  void EditValue(HWND owner, int32_t item);
  // Asks for a text in the value dialog with its corner at the screen point; true with a
  // non-empty text confirmed.
  virtual bool AskText(HWND owner, std::string& text, int32_t x, int32_t y);

  /* ===== drawing: each advances x by the cells drawn and answers them ===== */

  // The full-width space shows as a light box; tabs go to the next multiple of 4 cells.
  int32_t DrawCells(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text);
  int32_t DrawColored(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text,
                      COLORREF colour);
  // The text, then spaces up to width cells.
  int32_t DrawPadded(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view text, COLORREF colour,
                     int32_t width);
  // A space and the name in black, padded to width + 1 cells.
  int32_t DrawName(CGdiCanvas& dc, int32_t& x, int32_t y, std::string_view name, int32_t width);
  int32_t DrawSpaces(CGdiCanvas& dc, int32_t& x, int32_t y, int32_t count);
  // " : " in black.
  int32_t DrawColon(CGdiCanvas& dc, int32_t& x, int32_t y);
  // One pixel under the row's cells: red when selected, else when hovered blue for a page (or
  // type -1) and grey for a plain value.
  void DrawRowMark(CGdiCanvas& dc, int32_t x0, int32_t y, int32_t cells, int32_t row, int32_t type);
  // A white row band with a blue line across its middle.
  void DrawRule(CGdiCanvas& dc, int32_t y);

  int32_t Hovered() const { return m_hovered; }
  int32_t Selected() const { return m_selected; }

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDblClk(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnKillFocus(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  CVarDocument* m_document = nullptr;  // set by the viewer before creation; not owned
  CFreeVarWnd* m_freeWnd = nullptr;    // not owned

 protected:
  IVMDebugPage* Pages() const;
  IVMDebugZubFile* Names() const;
  // The row at lParam's y, read as the unsigned high word.
  int32_t RowAt(int64_t lParam) const;
  int32_t VerticalPosition() const;
  // Opens a page in the free-watch view with its history cleared.
  void OpenInFreeWatch(int32_t page, const std::string& name);

  int32_t m_hovered = -1;
  int32_t m_selected = -1;
  int32_t m_columnCount = -1;
  int32_t m_rowCount = -1;

 private:
  // The host reports presses only: a second press soon at the same place is the double click.
  uint64_t m_lastPressMs = 0;
  int32_t m_lastPressX = -100;
  int32_t m_lastPressY = -100;
};

}  // namespace dpvariable
