// The debugger's source view: one script source at a time with keywords and comments coloured,
// the VM's current line, the selected line and breakpoint lines marked, a cursor line for the
// breakpoint commands, red underlines under the variables the debug information knows, and a
// value tip for the variable under the pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/debugger/balloon.h"
#include "tools/debugger/source_info.h"
#include "tools/kit/text_child_wnd.h"

class IDebugFile;
class IDebugFileVarSource;
class IMemory;

namespace dpanalysis {

class CAppWindow;
class CBPWnd;
class CDebugVM;

inline constexpr COLORREF kCurrentLineColour = RGB(128, 128, 255);
inline constexpr COLORREF kSelectedLineColour = RGB(192, 192, 255);
inline constexpr COLORREF kBreakLineColour = RGB(128, 0, 0);
inline constexpr COLORREF kHighlightTextColour = RGB(255, 255, 255);

class CSourceWnd : public CTextChildWnd {
 public:
  CSourceWnd();
  ~CSourceWnd() override;

  // Forgets the loaded sources and makes the window in the parent.
  bool Create(HWND parent);
  // Loads the next source (its index is the next source-file index); false for a text object
  // of no bytes.
  bool AddSource(const std::string& name, IMemory* text);
  // Selects the 1-based line of the file, follows the file and scrolls the line into view.
  void ShowFileLine(int32_t file, int32_t lineNumber);
  // Recomputes the back buffer and scroll ranges for the followed file.
  void Relayout();
  // Centres the 0-based line when it lies outside the rows shown.
  void ScrollToLine(int32_t line);
  // The followed file's variable record whose name lies under the client point; null when none.
  IDebugFileVarSource* FindVarSourceAt(int32_t x, int32_t y);
  size_t SourceCount() const { return m_sources.size(); }

  void PreCreate() override;
  int32_t GetLineCount() override;
  int32_t GetColumnCount() override;
  int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override;
  void FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                          int32_t y1) override;
  void AfterDraw(CGdiCanvas& dc) override;
  bool IsKeyword(const std::string& token) override;
  bool IsInComment(size_t offset) override;

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDblClk(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  // The value tip goes when the pointer leaves the view.
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  // Set by the owner.
  CBPWnd* m_bpWnd = nullptr;
  CStatusWnd* m_status = nullptr;
  IDebugFile* m_debugFile = nullptr;
  CDebugVM* m_vm = nullptr;
  CAppWindow* m_appWindow = nullptr;  // takes the cursor for the breakpoint commands
  // The variable viewer's ShowVariable (page, cell) once its tool is there; answers whether the
  // viewer opened.
  std::function<bool(int32_t page, int32_t cell)> m_showVariable;

  CBalloonHelp m_balloon;
  int32_t m_cursorColumn = -1;
  int32_t m_cursorLine = -1;
  int32_t m_selectedFile = -1;
  int32_t m_selectedLine = -1;

 private:
  CSourceInfo* Followed();
  // The colours of a row of the followed file: false for a plain row; text stays unchanged
  // when *text is not set.
  bool LineColours(int32_t row, COLORREF* background, COLORREF* text, bool* textSet);
  // The cursor from a client point; also the debugger window's cursor.
  void SetCursorAt(HWND hwnd, int64_t lParam);
  int32_t LineHeight() const { return m_rowHeight + m_lineSpacing; }
  int32_t ColumnWidth() const { return m_rowHeight / 2; }
  void ScrollOffsets(int32_t* x, int32_t* y);

  std::vector<std::unique_ptr<CSourceInfo>> m_sources;
  std::set<std::string> m_keywords;
  size_t m_lineOffset = 0;  // the drawn line's first byte in its source's split text
};

}  // namespace dpanalysis
