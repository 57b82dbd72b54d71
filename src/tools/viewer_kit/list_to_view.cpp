// Drawing the rows of a viewer list.
#include "tools/viewer_kit/list_to_view.h"

#include <algorithm>

#include "platform/win32only/window_ops.h"

namespace dpparts {

CListToView::CListToView(ViewerCopy copy) : m_copy(copy) { MakeListFont(m_font, 16); }

int32_t CListToView::RowKey(const std::string& row) {
  // Only the first 12 characters count, so digits further along the row never join the key. Ten
  // blanks followed by "42" give 42.
  const size_t end = std::min<size_t>(row.size(), 12);
  size_t i = 0;
  while (i < end && row[i] == ' ') ++i;
  // Unsigned, so a long number wraps instead of overflowing a signed value: "4294967297" gives 1.
  uint32_t key = 0;
  for (; i < end && row[i] >= '0' && row[i] <= '9'; ++i) key = key * 10 + uint32_t(row[i] - '0');
  return int32_t(key);
}

void CListToView::Resize(HWND, int32_t width, int32_t height) {
  if (!m_back.Create(width, height, 32)) m_back.Destroy();
}

std::string CListToView::Draw(const std::vector<std::string>& rows, int32_t scrollX, int32_t mouseY,
                              bool clicked) {
  std::string result;
  if (!m_back.IsCreated()) return result;
  // The sound copy works with line indexes instead of row keys, so it leaves here with an empty
  // result before any key is read.
  if (m_copy == ViewerCopy::kSound) {
    DrawLines(rows, scrollX, mouseY, clicked);
    return result;
  }
  dpanalysis::CGdiCanvas canvas(&m_back);
  canvas.FillRect(0, 0, m_back.GetWidth(), m_back.GetHeight(), RGB(255, 255, 255));
  canvas.SelectFont(&m_font);
  // At least 1, because the next two lines divide by it.
  const int32_t h = std::max(m_font.Height(), 1);
  // Turns a pixel into a row index: with no margin and 16-pixel rows, mouseY 35 is row 2. An index
  // past the last row matches nothing in the loop.
  const int32_t hoverRow = (mouseY - m_margin) / h;
  const int32_t clickedRow = (m_clickY - m_margin) / h;
  std::string& text = m_rowText;  // kept between draws: no allocation per frame
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const int32_t key = RowKey(row);
    COLORREF back = RGB(255, 255, 255);
    // m_selectedKey starts at 0, the key of a row without a number, so such rows take the selected
    // colour until a row with another key is clicked.
    if (key == m_selectedKey) back = m_selectedColour;
    if (clicked && int32_t(i) == clickedRow) {
      back = m_selectedColour;
      m_selectedKey = m_hoverKey = key;
      // Drops the trailing flag. The check keeps size() - 1 from wrapping on an empty row, which
      // answers an empty text just as no click does.
      result = row.substr(0, row.empty() ? 0 : row.size() - 1);
    }
    // Tested after the click, so a clicked row shows the hover colour while the pointer rests on
    // it and the selected colour once it leaves.
    if (int32_t(i) == hoverRow) {
      back = m_hoverColour;
      m_hoverKey = key;
    }
    if (std::find(m_marked.begin(), m_marked.end(), key) != m_marked.end()) back = kMarked;
    const bool grey = !row.empty() && row.back() == '0';
    canvas.SetBkColor(back);
    const COLORREF before = canvas.SetTextColor(grey ? kGrey : RGB(0, 0, 0));
    text = row;
    // The flag becomes a blank instead of being cut off, so the row's background keeps its full
    // width.
    if (!text.empty()) text.back() = ' ';
    canvas.TextOut(m_margin - scrollX, m_margin + int32_t(i) * h, text.data(), text.size());
    canvas.SetBkColor(RGB(255, 255, 255));
    canvas.SetTextColor(before);
  }
  return result;
}

void CListToView::DrawLines(const std::vector<std::string>& lines, int32_t scrollX, int32_t mouseY,
                            bool clicked) {
  dpanalysis::CGdiCanvas canvas(&m_back);
  canvas.FillRect(0, 0, m_back.GetWidth(), m_back.GetHeight(), RGB(255, 255, 255));
  canvas.SelectFont(&m_font);
  canvas.SetTextColor(RGB(0, 0, 0));
  const int32_t h = std::max(m_font.Height(), 1);
  // Holds a line index here, not a key. It is set even when the pointer is below the last line,
  // where it matches nothing.
  m_hoverKey = (mouseY - m_margin) / h;
  const int32_t clickedLine = (m_clickY - m_margin) / h;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int32_t line = int32_t(i);
    COLORREF back = RGB(255, 255, 255);
    if (line == m_selectedKey) back = m_selectedColour;
    if (clicked && line == clickedLine) {
      m_selectedKey = line;
      back = m_selectedColour;
    }
    if (line == m_hoverKey) back = m_hoverColour;
    canvas.SetBkColor(back);
    // The whole line is drawn, since lines in this copy carry no flag at the end.
    canvas.TextOut(m_margin - scrollX, m_margin + line * h, lines[i].data(), lines[i].size());
    canvas.SetBkColor(RGB(255, 255, 255));
  }
}

// Only copies the two buffers to the window, so header.Draw and view.Draw must have run for a
// change to show.
void PaintListWindow(HWND hwnd, CListHeader& header, CListToView& view, int32_t headerHeight) {
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas screen(&surface);
  const dpanalysis::CGdiCanvas top(&header.m_back), rows(&view.m_back);
  screen.BitBlt(0, 0, header.m_back.GetWidth(), header.m_back.GetHeight(), top, 0, 0);
  // Copied second, so the rows cover any part of the header's buffer that reaches below
  // headerHeight.
  screen.BitBlt(0, headerHeight, view.m_back.GetWidth(), view.m_back.GetHeight(), rows, 0, 0);
}

}  // namespace dpparts
