// CChildWindow: the parts viewer's pane that shows, for each controller of the parts engine, the
// tree of its root part as indented text rows. The rows are rebuilt from the engine whenever the
// viewer's snapshot has changed; every refresh only redraws the rows on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CPartsEngineWrapper;

class CChildWindow : public CWindow {
 public:
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kRowHeight = 12;  // also the font height; characters are half as wide

  explicit CChildWindow(std::string className = "DPPartsChildWindow");
  ~CChildWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Rebuilds the rows when the snapshot has changed, then draws the rows on screen and paints.
  void Refresh();
  // The wheel turn of a WM_MOUSEWHEEL wParam (signed delta in the high word): three rows a
  // whole notch, then a refresh.
  void OnWheel(uint64_t wParam);

  /* The rows of every controller's tree in stack order: "%s%s %10d1" of the indentation (one
   * full-width blank of the code page a level), the branch mark ("├" before a later sibling,
   * "└" for the last child, none for a root) and the number (-1 for a controller without a
   * root). Children follow in the engine's order; only an existing part has children. */
  static void CollectTreeRows(std::vector<std::string>& rows);

  // Set by the owner after the window is made.
  CWindow** m_lastClickedPane = nullptr;
  CPartsEngineWrapper* m_snapshot = nullptr;

  CListToView m_view;
  CMouse m_mouse;
  bool m_pressed = false, m_prevPressed = false;
  CPointer m_pointer;
  CGuiVScrollBar m_vScroll;
  CGuiHScrollBar m_hScroll;
  std::vector<std::string> m_rows;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  void Rebuild();

  std::vector<std::string> m_visible;  // the rows on screen, kept between refreshes
};

}  // namespace dpparts
