// CSoundListWindow: the sound viewer's list of channels, one fixed-width line per channel under a
// clickable column header. A click on a column sorts by it (again: the other way round), six
// category switches filter the rows, and a selected line stays on its screen line. The data is
// reloaded from the sound engine at the first refresh and then at every second one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundviewer/sound_data.h"
#include "tools/soundviewer/sound_engine_reader.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpsound {

using CHScrollBar = dpparts::CGuiHScrollBar;
using CVScrollBar = dpparts::CGuiVScrollBar;
using CListView = dpparts::CListToView;

class CSoundListWindow : public CWindow {
 public:
  static constexpr int32_t kHeaderHeight = 24;
  static constexpr int32_t kMargin = 15;
  static constexpr int32_t kFontHeight = 16;  // the line height; characters are half as wide
  static constexpr int32_t kReloadDivider = 1;
  static constexpr int32_t kLineWidth = 92;  // characters
  // The placement the main window starts from before LoadPlacement.
  static constexpr int32_t kDefaultWidth = 400;
  static constexpr int32_t kDefaultHeight = 242;

  // Reads the category switches under the key (HKEY_CURRENT_USER).
  CSoundListWindow(std::string className, std::string registryKey);
  ~CSoundListWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Reloads when due, rebuilds and draws the lines and the header, and paints; false once the
  // window has failed (a font or back buffer could not be made).
  bool Refresh();
  /* The six switches, read in order into one value that starts at 1: each switch is on exactly
   * when the value holds 1 after its read, so a value that cannot be read takes the state of
   * the one before it, and every switch is on without the key. */
  void LoadSwitches();
  // Replaces each of the four with its stored value where one can be read.
  void LoadPlacement(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  // The window's place in its parent (when it has one) and the switches as 1 or 0.
  void SaveSettings(HWND hwnd);

  int32_t VerticalPosition() const { return m_vScroll.Position(); }
  int32_t SelectedLine() const { return m_view.m_selectedKey; }
  bool IsFailed() const { return m_failed; }

  std::string m_registryKey;
  std::vector<CSoundData> m_lowLevelRows;
  std::vector<CSoundData> m_setRows;
  std::vector<CSoundData> m_visibleRows;
  std::vector<std::string> m_lines;
  CMouse m_mouse;
  CPointer m_pointer;
  CListItem m_switches;
  CVScrollBar m_vScroll;
  CHScrollBar m_hScroll;
  CSoundEngine m_reader;
  CListHeader m_header;
  CListView m_view{dpparts::ViewerCopy::kSound};
  int m_sortKey = 0;
  int32_t m_reloadCounter = 10000;  // so that the first refresh reloads
  bool m_failed = false;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  int64_t OnLButtonDown();
  int64_t OnMouseWheel(uint64_t wParam);
  void Reload();
  void BuildLines(HWND hwnd);
};

}  // namespace dpsound
