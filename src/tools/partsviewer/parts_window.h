// CPartsWindow: the parts viewer's detail pane. A header of the three part states over a
// scrolling list of the selected part's detail lines in the chosen state; it also names the
// sprite surface the pixel view shows for the part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/partsviewer/detail_texts.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CPartsWindow : public CWindow {
 public:
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kRowHeight = 12;  // also the font height; characters are half as wide
  static constexpr int32_t kHeaderHeight = 24;
  static constexpr int32_t kWheelRows = 3;

  explicit CPartsWindow(std::string className = "DPPartsPartsWindow");

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  /* Rebuilds the lines of the part in the state picked in the header (which takes effect here,
   * not at the click) and redraws. A number that is not positive or whose part no longer exists
   * shows nothing and names no surface. */
  void RefreshDetail(int32_t number);
  /* The surface the pixel view shows: the only one the detail lists, else the one picked by
   * pressing a "スプライト番号" line (its first non-zero number), else the first listed; 0 when
   * the detail lists none. The pick holds until another such line is pressed or another part is
   * shown. */
  int32_t GetCurrentSurfaceNumber();
  // Three rows per notch of 120 (truncated), then a refresh of the current part.
  void OnMouseWheel(uint64_t wParam);

  // True once the font or a back buffer could not be made; the viewer then closes.
  bool IsFailed() const { return m_failed; }

  // Handed over by the frame before the window is made.
  CWindow** m_lastClickedPane = nullptr;
  CPartsEngineWrapper* m_snapshot = nullptr;

  int32_t m_stateIndex = 0;       // the header item last pressed: the detail shows state + 1
  int32_t m_shownStateIndex = 0;  // the state index of the last refresh
  int32_t m_currentNumber = 0;
  int32_t m_chosenSurface = 0;
  std::string m_clickedLine;  // the line pressed at the last refresh, without its flag
  PartDetail m_detail;        // the lines and the surfaces they list

  CListHeader m_header;
  CListToView m_view;
  CMouse m_mouse;
  CPointer m_pointer;
  CGuiVScrollBar m_vScroll;
  CGuiHScrollBar m_hScroll;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(int64_t lParam);
  int64_t OnLButtonDown(int64_t lParam);
  void DrawLines();

  std::vector<std::string> m_shownLines;  // the lines on screen, kept between refreshes
  bool m_failed = false;
};

}  // namespace dpparts
