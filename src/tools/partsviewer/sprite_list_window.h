// CDPSpriteListWindow: the sprite page's list of every sprite of the sprite engine, one text row a
// sprite under a clickable column header. The rows are read from the engine only when the page's
// changed flag is set (about once a second); between readings the cached rows are sorted,
// formatted and drawn again at every refresh, so hover, selection and scrolling follow the mouse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/partsviewer/sprite_engine_access.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/mouse.h"
#include "tools/viewer_kit/scroll_bars.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

// One listed sprite; a number without a sprite gives its number and zeros.
struct CSpriteRow {
  int32_t number = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t alpha = 0;
  int32_t z = 0;
  int32_t shown = 0;       // 1 when the sprite is shown
  int32_t drawFilter = 0;  // 0 normal, 1 additive, 2 multiply, 3 screen
  bool combined = false;   // never set by this viewer
  bool alphaMap = false;   // the surface has an alpha plane

  // The row text: the number right-aligned in the first 12 bytes, a cell per column as wide as
  // its title, and the shown digit last (the view greys a row ending in "0").
  void Format(std::string& text) const;
};

class CDPSpriteListWindow : public CWindow {
 public:
  static constexpr int32_t kHeaderHeight = 24;
  static constexpr int32_t kMargin = 8;
  static constexpr int32_t kRowHeight = 12;  // also the font height of header and rows
  static constexpr size_t kColumnCount = 10;
  // Sort key bit 31: descending.
  static constexpr uint32_t kDescending = 0x80000000u;
  static constexpr const char* kRegistryKey = "Software\\ZodurUzir\\DPParts";
  static constexpr const char* kHideHiddenValue = "CDPSpriteListWindowIsShowVisibleItem";

  explicit CDPSpriteListWindow(std::string className = "DPSpriteListWindow");
  // Destroys the window first, so that its settings are written.
  ~CDPSpriteListWindow() override;

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  // The page's engine access, whose changed flag says when to read the rows again.
  void SetEngine(CSpriteEngine* engine) { m_engine = engine; }

  void Refresh();
  // Marks the rows of the sprites that the part's states 1 to 3 show.
  void SetHighlightPart(int32_t partNumber);
  // Shown and total sprites and the memory their surfaces take; empty without engine access or
  // sprites.
  std::string GetStatusText();
  // The wheel's wParam: three rows a notch (120), toward the top for a positive delta.
  void OnMouseWheel(uint64_t wParam);
  void LoadSettings();
  void SaveSettings();

  // The steps of Refresh.
  static void BuildRows(const std::vector<int32_t>& numbers, std::vector<CSpriteRow>& rows);
  // Stable, by the column of the key's low bits with the number as the tie; bit 31 reverses.
  static void SortRows(std::vector<CSpriteRow>& rows, uint32_t key);
  // The rows from top on that fit the client height (plus one), formatted into texts.
  static void FormatVisibleRows(const std::vector<CSpriteRow>& rows, int32_t top, int32_t rowHeight,
                                int32_t clientHeight, std::vector<std::string>& texts);

  int32_t GetSelectedKey() const { return m_view.m_selectedKey; }
  void SetSelectedKey(int32_t key) { m_view.m_selectedKey = key; }
  int32_t GetHoverKey() const { return m_view.m_hoverKey; }
  int32_t VerticalPosition() const { return m_vScroll.Position(); }
  const std::vector<CSpriteRow>& Rows() const { return m_rows; }
  const std::vector<std::string>& VisibleTexts() const { return m_texts; }
  uint32_t SortKey() const { return m_sortKey; }

  // The main window's slot naming the pane pressed last, written on a left press; set by the
  // sprite page before the window is made.
  CWindow** m_lastClickedPane = nullptr;
  bool m_hideHidden = false;
  CListToView m_view;
  CListHeader m_header;

 private:
  int64_t OnCreate(HWND hwnd);
  int64_t OnSize(HWND hwnd, int64_t lParam);
  int64_t OnPaint(HWND hwnd);
  int64_t OnLButtonDown();
  // Reads the rows when the changed flag asks for it; false when the engine gave no numbers.
  bool ReadRows();

  std::vector<std::string> m_titles;
  int32_t m_totalTitleLength = 0;
  CSpriteEngine* m_engine = nullptr;
  CMouse m_mouse;
  CPointer m_pointer;
  CGuiVScrollBar m_vScroll;
  CGuiHScrollBar m_hScroll;
  std::vector<std::string> m_texts;
  std::vector<CSpriteRow> m_rows;
  uint32_t m_sortKey = 1;
  // Kept between readings so that a reading does not allocate anew.
  std::vector<int32_t> m_numbers;
  std::vector<CSpriteRow> m_statusRows;
};

}  // namespace dpparts
