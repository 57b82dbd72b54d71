// COptionWindow: the pane under the sound list that shows how the highlighted channel's volume is
// composed: a heading, a blank line and the chain of volume groups from the master group down to
// the channel's own group. CVolumeView draws the lines into a back buffer that WM_PAINT copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/soundviewer/sound_data.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpsound {

class CVolumeView {
 public:
  virtual ~CVolumeView() = default;

  // Re-creates the back buffer at the size; a failure leaves none.
  void Resize(int32_t width, int32_t height);
  // White, then each line in black at (margin - scrollX, margin + 16 × (i - scrollY)).
  void Draw(const std::vector<std::string>& lines, int32_t scrollX, int32_t scrollY);

  win32only::CDIBSurface m_back;
  win32only::CFont m_font;
  int32_t m_margin = 0;
  uint32_t m_background = 0xFFFFFF;
};

class COptionWindow : public CWindow {
 public:
  static constexpr int32_t kMargin = 15;
  static constexpr int32_t kFontHeight = 16;  // the line height; characters are half as wide
  static constexpr int32_t kWheelLines = 3;

  explicit COptionWindow(std::string className);

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  /* Rebuilds the lines from the row on the list's highlighted line: the selected row counts the
   * rows above the list's scroll position, so it indexes the visible rows directly. A selected
   * row past the last one shows nothing. False once the window has failed. */
  bool Update(const std::vector<CSoundData>& visibleRows, int32_t selectedRow);

  bool IsFailed() const { return m_failed; }

  CMouse m_mouse;
  CPointer m_pointer;
  CGuiHScrollBar m_hScroll;
  CGuiVScrollBar m_vScroll;
  CVolumeView m_view;
  int32_t m_textWidth = 0;  // bytes of the volume text
  std::vector<std::string> m_lines;
  bool m_failed = false;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  void Redraw();
};

}  // namespace dpsound
