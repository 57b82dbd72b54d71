// A scrolling child window of text rows drawn through a back buffer and copied to the window in
// one blit. Rows are the font's height apart (plus one pixel in the debugger's copy); text is
// laid out in cells of half the row height, a byte a cell. Derived windows give the rows
// (GetLineCount, DrawLine) and may colour keywords and comments (IsKeyword, IsInComment).
// Also the status bar holder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

inline constexpr COLORREF kKeywordColour = RGB(0, 0, 255);
inline constexpr COLORREF kCommentColour = RGB(0, 128, 0);

class CTextChildWnd : public CWindow {
 public:
  explicit CTextChildWnd(KitCopy copy = KitCopy::kDebugger);
  ~CTextChildWnd() override;

  // Debugger copy: the font at the row height, PreCreate, then the window in the parent,
  // shown. Viewer copy: class "DPVariable_TextChildWnd<n>", style WS_CHILD | WS_VISIBLE at
  // (0, 0), fitted to the wanted client size, shown.
  bool Create(HWND parent);
  // Sets the class name, title and style before creation.
  virtual void PreCreate();
  virtual int32_t GetLineCount() = 0;
  // The widest row in cells.
  virtual int32_t GetColumnCount() { return 80; }
  // Draws a row at (x, y); answers the cells drawn.
  virtual int32_t DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) = 0;
  // Draws over the finished rows.
  virtual void AfterDraw(CGdiCanvas&) {}
  virtual void FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                                  int32_t y1);
  virtual bool IsKeyword(const std::string&) { return false; }
  // Whether the byte at this offset of the text DrawColoredText draws lies in a comment.
  virtual bool IsInComment(size_t) { return false; }

  // Replaces the font with one of height h, which also becomes the row height.
  void SetFontHeight(int32_t h);
  // Draws a zero-terminated text token by token: keywords blue, bytes in comments green, the
  // rest in the colour set before; tabs become spaces to the next multiple of 4 cells.
  void DrawColoredText(CGdiCanvas& dc, int32_t x, int32_t y, const char* text);
  // Sets the text colour only when it differs from the one last set.
  void SetTextColorCached(CGdiCanvas& dc, COLORREF colour);

  int32_t RowHeight() const { return m_rowHeight; }
  int32_t LineSpacing() const { return m_lineSpacing; }
  int32_t LeftMargin() const { return m_leftMargin; }

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnVScroll(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnHScroll(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

 protected:
  win32only::CFont m_font;
  win32only::CDIBSurface m_back;  // the back buffer, client-sized
  HWND m_parent = nullptr;
  int32_t m_rowHeight = 16;
  int32_t m_lineSpacing;
  int32_t m_leftMargin = 4;
  COLORREF m_cachedColour = RGB(0, 0, 0);
  int32_t m_clientWidth = 0;
  int32_t m_clientHeight = 0;

 private:
  int64_t Scroll(HWND hwnd, int bar, uint64_t wParam);
};

// The holder of a status bar window (the viewer's copy keeps its text too).
struct CStatusWnd {
  HWND m_hwnd = nullptr;
  std::string m_text;
};

}  // namespace dpanalysis

namespace dpvariable {

class CTextChildWnd : public dpanalysis::CTextChildWnd {
 public:
  CTextChildWnd() : dpanalysis::CTextChildWnd(dpanalysis::KitCopy::kVariable) {}
};

}  // namespace dpvariable
