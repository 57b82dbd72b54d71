// One tab of the log viewer: an unbounded list of text lines shown in a scrolling child window
// that paints every character from a glyph-mask cache, with mouse selection, copying, clearing
// and saving to text files. Text is system code page bytes; a lead byte 0x81-0xFE takes the
// next byte with it (a four-byte character stays one character), even when that byte is a LF.
//
// Cells: characters 14 pixels high, rows 16 apart (a 2-pixel gap below each), a 4-pixel left
// margin, a byte 7 pixels wide. Each row ends with a hidden 7-pixel end-of-line cell that
// selection and copying treat as a character standing for the line break.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"
#include "tools/logviewer/char_surface_manager.h"

namespace dplogviewer {

using dpanalysis::COLORREF;
using dpanalysis::HWND;
using dpanalysis::RGB;

inline constexpr COLORREF kSelectedBackground = RGB(255, 200, 200);

// The log viewer's text child window: the back buffer, the scroll bars and the glyph cache.
class CTextChildWnd : public dpanalysis::CWindow {
 public:
  static constexpr int32_t kCharHeight = 14;
  static constexpr int32_t kLeftMargin = 4;
  static constexpr int32_t kLineGap = 2;
  static constexpr int32_t kRowHeight = kCharHeight + kLineGap;
  static constexpr int32_t kByteWidth = kCharHeight / 2;

  CTextChildWnd();
  ~CTextChildWnd() override;

  virtual int32_t GetLineCount() = 0;
  // The widest line in bytes.
  virtual int32_t GetColumnCount() { return 80; }
  // Renders the visible rows into the back buffer and paints the window.
  virtual void Redraw() = 0;

  // With a window: the vertical bar's range 0 .. lines - 1 with this page, position kept.
  void SetVerticalPage(int32_t page);
  // With a window: the horizontal bar's range 0 .. widest + 1 with this page, position kept.
  void SetHorizontalPage(int32_t page);
  // Page = client width / 7, range 0 .. widest + 1, position 0.
  void ResetHorizontalScroll();
  // Scrolls so that the line sits mid-page; with onlyWhenHidden nothing happens while it is
  // inside the page already.
  void EnsureVisible(int32_t line, bool onlyWhenHidden);
  CCharSurfaceManager& Glyphs() { return m_glyphs; }
  // The window while it exists (null otherwise).
  HWND Window() { return Params().handle; }

  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnVScroll(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnHScroll(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseWheel(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

 protected:
  // The client size; 0 × 0 without a window.
  void ClientSize(int32_t* width, int32_t* height);
  // Destroys the window, clears the glyph cache and forgets the class.
  void DestroyTabWindow();

  int32_t m_backWidth = 0;
  int32_t m_backHeight = 0;
  win32only::CDIBSurface m_back;
  CCharSurfaceManager m_glyphs;

 private:
  int64_t Scroll(HWND hwnd, int bar, uint64_t wParam);
};

class CLogWnd : public CTextChildWnd {
 public:
  // The log folder comes from the main system's save folder (empty without one).
  explicit CLogWnd(std::string name);
  // Saves a tab marked for it, then destroys the window.
  ~CLogWnd() override;

  // Appends the text: a LF ends the line, CR and TAB are ordinary bytes. With a window the view
  // follows the newest line when it is out of sight.
  void AddText(std::string_view text);
  // Removes every line and the widest-line value.
  void Clear();
  // Every line with CR LF. Relative names go into the log folder, which is made first; the
  // caller checks a relative name (IsSafeRelativeName). False when the file was not written.
  bool SaveText(const std::string& name, bool absolute);
  bool SetSaveOnClose(const std::string& name);
  void CancelSaveOnClose() { m_saveOnClose = false; }
  // The tab's hidden child window in the parent (the tab strip), 600 × 400.
  bool Create(HWND parent);
  // The selection (or, with none, the whole tab) to the clipboard.
  void CopyToClipboard();

  int32_t GetLineCount() override { return int32_t(m_lines.size()); }
  int32_t GetColumnCount() override { return m_widest; }
  void Redraw() override;

  int64_t OnLButtonDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnRButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnCommand(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  const std::vector<std::string>& Lines() const { return m_lines; }
  const std::string& Name() const { return m_name; }
  const std::string& LogFolder() const { return m_logFolder; }
  bool SavesOnClose() const { return m_saveOnClose; }

 private:
  // Whether the cell at x (w wide) of the row whose top is at top lies in the selection.
  bool IsSelected(int32_t x, int32_t w, int32_t top) const;
  void DrawCell(const std::string& character, int32_t x, int32_t w, int32_t top, bool selected);
  // The rows the back buffer shows: first and last (inclusive) line indexes, and x of byte 0.
  void VisibleRows(int32_t* first, int32_t* last, int32_t* x0);
  void AppendToLast(std::string_view segment);

  std::vector<std::string> m_lines;
  int32_t m_widest = 0;
  std::string m_name;
  std::string m_logFolder;
  bool m_saveOnClose = false;
  std::string m_saveOnCloseName;
  int32_t m_anchorX = 0, m_anchorY = 0;
  int32_t m_currentX = 0, m_currentY = 0;
  bool m_dragging = false;
};

// A name a script may save under: relative to the log folder, with no drive, no root, no UNC
// prefix and no ".." element (either separator).
bool IsSafeRelativeName(std::string_view name);

}  // namespace dplogviewer
