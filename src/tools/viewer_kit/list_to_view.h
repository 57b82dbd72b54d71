// The row renderer of the viewers' lists. A row is a text line whose first 12 characters hold
// its key (a decimal number, leading blanks allowed) and whose last character is a flag: "0"
// draws the row grey, anything else black; the flag shows as a blank. Backgrounds, later rules
// winning: white, the selected key's colour, the clicked row (which becomes the selected one),
// the row under the pointer, a marked key.
//
// The sound viewer's copy draws every line whole and returns nothing: there m_selectedKey and
// m_hoverKey hold the selected and the hot line's index on the screen, so a selection stays on
// its screen line while the list scrolls or its rows change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/viewer_kit/list_header.h"

namespace dpparts {

class CListToView {
 public:
  static constexpr COLORREF kMarked = RGB(255, 100, 100);
  static constexpr COLORREF kGrey = RGB(200, 200, 200);

  explicit CListToView(ViewerCopy copy = ViewerCopy::kParts);
  virtual ~CListToView() = default;

  // The key of a row: the unsigned decimal in its first 12 characters after leading blanks,
  // up to the first other character; 0 when there is none.
  static int32_t RowKey(const std::string& row);

  void Resize(HWND window, int32_t width, int32_t height);
  // Draws the rows; answers the clicked row's text without its flag, or an empty text (always
  // in the sound copy).
  std::string Draw(const std::vector<std::string>& rows, int32_t scrollX, int32_t mouseY,
                   bool clicked);
  ViewerCopy Copy() const { return m_copy; }

  win32only::CDIBSurface m_back;
  win32only::CFont m_font;
  int32_t m_margin = 0;
  int32_t m_selectedKey = 0;
  int32_t m_hoverKey = 0;
  int32_t m_clickY = 0;
  std::vector<int32_t> m_marked;
  COLORREF m_selectedColour = RGB(255, 200, 200);
  COLORREF m_hoverColour = RGB(255, 230, 230);

 private:
  void DrawLines(const std::vector<std::string>& lines, int32_t scrollX, int32_t mouseY,
                 bool clicked);

  ViewerCopy m_copy;
  std::string m_rowText;
};

// Paints a list window: the header's buffer over its top `headerHeight` pixels, the rows' buffer
// below them.
void PaintListWindow(HWND hwnd, CListHeader& header, CListToView& view, int32_t headerHeight);

}  // namespace dpparts

namespace dpsound {
using dpparts::CListToView;
}  // namespace dpsound
