// The column header strip of the viewers' lists: named columns as wide as their names' bytes
// times half the font height, hidden columns taking no room, the selected column lit and the
// column under the pointer shaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

using dpanalysis::COLORREF;
using dpanalysis::RGB;

// Makes the font the lists' texts use: "黑体" at the height, weight 400.
void MakeListFont(win32only::CFont& font, int32_t height);

class CListHeaderParts {
 public:
  virtual ~CListHeaderParts() = default;
  std::string m_name = "None";
  bool m_visible = true;
};

class CListHeader {
 public:
  static constexpr COLORREF kSelected = RGB(240, 240, 240);
  static constexpr COLORREF kHover = RGB(220, 220, 220);

  CListHeader();
  virtual ~CListHeader() = default;

  // Re-creates the back buffer at the size; a failure leaves none until the next resize.
  void Resize(HWND window, int32_t width, int32_t height);
  // A name of blanks only adds nothing; others are kept as given, blanks included.
  void AddColumn(const std::string& name);
  void SetColumnVisible(const std::string& name, bool visible);
  // The index (over all columns) of the visible column under the point, which becomes the
  // selected one; -1 below the header or off every column.
  int HitTest(int32_t scrollX, int32_t x, int32_t y);
  void Draw(int32_t scrollX, bool mouseInside, int32_t mouseX, int32_t mouseY);
  int32_t ColumnWidth(size_t index) const;

  std::vector<CListHeaderParts> m_columns;
  COLORREF m_background = RGB(255, 255, 255);
  COLORREF m_bottomLine = RGB(255, 255, 255);
  win32only::CDIBSurface m_back;
  int32_t m_textHeight = 0;
  int32_t m_left = 0;
  win32only::CFont m_font;
  int m_selected = 0;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CListHeader;
using dpparts::CListHeaderParts;
}  // namespace dpsound
