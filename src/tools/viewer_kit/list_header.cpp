// Drawing and hit testing of the list header.
#include "tools/viewer_kit/list_header.h"

#include "platform/codepage.h"

namespace dpparts {

// The height set here also drives the layout: column widths and row heights are computed from the
// font's Height().
void MakeListFont(win32only::CFont& font, int32_t height) {
  font.SetFaceName(platform::Sys("黑体"));
  font.SetHeight(height);
  font.SetWeight(400);
  font.Create();
}

CListHeader::CListHeader() { MakeListFont(m_font, 16); }

void CListHeader::Resize(HWND, int32_t width, int32_t height) {
  // After a failure Draw finds no created buffer and returns at once, so the header is simply not
  // drawn.
  if (!m_back.Create(width, height, 32)) m_back.Destroy();
}

void CListHeader::AddColumn(const std::string& name) {
  // The search also finds nothing in an empty name, so that is refused like one made of blanks.
  if (name.find_first_not_of(' ') == std::string::npos) return;
  CListHeaderParts column;
  column.m_name = name;
  m_columns.push_back(column);
}

void CListHeader::SetColumnVisible(const std::string& name, bool visible) {
  // The name must match exactly, blanks included, and every column that bears it changes.
  for (CListHeaderParts& column : m_columns)
    if (column.m_name == name) column.m_visible = visible;
}

int32_t CListHeader::ColumnWidth(size_t index) const {
  if (index >= m_columns.size()) return 0;
  const std::string& name = m_columns[index].m_name;
  // HitTest and Draw both lay out columns with this width, which keeps clicks in line with the
  // picture. At height 16 a 10-byte name is 80 pixels wide.
  return dpanalysis::CGdiCanvas::TextWidth(name.data(), name.size(), m_font.Height());
}

int CListHeader::HitTest(int32_t scrollX, int32_t x, int32_t y) {
  if (y >= m_back.GetHeight()) return -1;
  int32_t start = m_left;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (!m_columns[i].m_visible) continue;
    const int32_t width = ColumnWidth(i);
    // The pointer is moved into unscrolled list coordinates before comparing. Both bounds are
    // exclusive: a column from 0 to 80 answers for 1 to 79. Draw uses the same test for its hover
    // shade, so the two should change together.
    if (start < scrollX + x && scrollX + x < start + width) {
      m_selected = int(i);
      return int(i);
    }
    start += width;
  }
  return -1;
}

void CListHeader::Draw(int32_t scrollX, bool mouseInside, int32_t mouseX, int32_t mouseY) {
  if (!m_back.IsCreated()) return;
  dpanalysis::CGdiCanvas canvas(&m_back);
  const int32_t width = m_back.GetWidth(), height = m_back.GetHeight();
  canvas.FillRect(0, 0, width, height, m_background);
  canvas.SetBkColor(m_background);
  canvas.SelectFont(&m_font);
  // Centres the text by m_textHeight, which is separate from the font's height: a 24-pixel strip
  // with m_textHeight 16 puts the text at 4.
  const int32_t y = (height - m_textHeight) / 2;
  int32_t x = m_left;
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (!m_columns[i].m_visible) continue;
    const int32_t columnWidth = ColumnWidth(i);
    const bool selected = int(i) == m_selected;
    COLORREF back = selected ? kSelected : m_background;
    // Comes after the selected colour and so replaces it. The text colour follows the selection
    // alone, so a selected column stays black on the hover shade.
    if (mouseInside && mouseY < height && x < scrollX + mouseX &&
        scrollX + mouseX < x + columnWidth)
      back = kHover;
    canvas.SetBkColor(back);
    canvas.SetTextColor(selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
    const std::string& name = m_columns[i].m_name;
    // x runs in unscrolled coordinates, and the scroll is taken off only for drawing.
    canvas.TextOut(x - scrollX, y, name.data(), name.size());
    x += columnWidth;
  }
  canvas.MoveTo(0, height - 1);
  canvas.LineTo(width, height - 1, m_bottomLine);
}

}  // namespace dpparts
