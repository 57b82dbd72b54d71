// CDPPartsListWindow: the parts viewer's table of all parts, one text row per part under a
// header whose items sort the rows, with switchable columns kept in the settings. The rows are
// read from the engine when the viewer's snapshot has changed; every refresh sorts them and
// formats only the rows on screen. The list also counts the parts of each kind, shown and hidden.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/partsviewer/parts_list_columns.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_item.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

class CPartsEngineWrapper;

// The parts viewer's settings key under the current user.
inline constexpr char kPartsSettingsKey[] = "Software\\ZodurUzir\\DPParts";

class CDPPartsListWindow : public CWindow {
 public:
  static constexpr int32_t kHeaderHeight = 24;
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kRowHeight = 12;  // also the font height; characters are half as wide

  explicit CDPPartsListWindow(std::string className = "DPPartsListWindow");
  ~CDPPartsListWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // Rebuilds the rows when the snapshot has changed, sorts them, formats and draws the rows on
  // screen and the header, and paints at once.
  void Refresh();
  // A wheel turn (the signed delta in the high word of the wParam): three rows a whole notch
  // up or down, then a refresh.
  void OnMouseWheel(uint64_t wParam);
  // Columns 1-6 shown and the others hidden, then each stored value: 1 shows its column, any
  // other hides it, and a value that cannot be read keeps the default.
  void LoadColumnFlags();
  // All 21 values, 1 or 0.
  void SaveColumnFlags();
  void GetColumnFlags(CListItem& flags) const { flags = m_columnFlags; }
  // Stores the flags and shows or hides each column's header items.
  void SetColumnFlags(const CListItem& flags);
  // The part number of the row clicked last; 0 before any.
  int32_t GetSelectedNumber() const { return m_view.m_selectedKey; }

  bool m_hideHiddenParts = false;
  // Set by the owner before the window is made.
  CWindow** m_lastClickedPane = nullptr;
  CPartsEngineWrapper* m_snapshot = nullptr;

  CMouse m_mouse;
  CPointer m_pointer;
  CGuiVScrollBar m_vScroll;
  CGuiHScrollBar m_hScroll;
  // Parts per kind code at the last rebuild, every part of the snapshot counted.
  std::map<int32_t, int32_t> m_shownCounts;
  std::map<int32_t, int32_t> m_hiddenCounts;
  std::vector<std::string> m_visibleTexts;
  std::vector<CPartsListRow> m_rows;
  CListHeader m_header;
  CListToView m_view;
  uint32_t m_sortKey = 1;  // the number, ascending
  CListItem m_columnFlags;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  int64_t OnLButtonDown();
  void BuildRows();
  void FormatVisibleRows();
};

}  // namespace dpparts
