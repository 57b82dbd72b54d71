// The variable viewer's tool bar and its three pictures.
#include "tools/variables/var_toolbar.h"

#include "platform/codepage.h"

namespace dpvariable {

namespace {

using dpanalysis::COLORREF;
using dpanalysis::CToolPicture;
using dpanalysis::RGB;

// Draws three small pictures pixel by pixel and builds the tool bar from them. Fill paints a
// rectangle whose right and bottom edges are left out, and Draw composes each picture from such
// rectangles. A button's index picks both its picture and its record, so the two orders must
// match.
void Fill(CToolPicture& picture, int left, int top, int right, int bottom, COLORREF colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      picture.pixels[size_t(y * CToolPicture::kWidth + x)] = colour;
}

CToolPicture Draw(int index) {
  CToolPicture picture;
  switch (index) {
    case 0:  // resume: a green triangle pointing right
      // One strip per row: d = -5 fills one pixel in row 2, d = 0 fills six in row 7, and d = 5 is
      // back to one in row 12.
      for (int d = -5; d <= 5; ++d)
        Fill(picture, 5, 7 + d, 11 - (d < 0 ? -d : d), 8 + d, RGB(0, 144, 0));
      break;
    case 1:  // pause: two blue bars
      Fill(picture, 4, 3, 7, 12, RGB(0, 64, 192));
      Fill(picture, 9, 3, 12, 12, RGB(0, 64, 192));
      break;
    default:  // the type column: a "T" over a rule
      Fill(picture, 3, 2, 13, 4, RGB(64, 64, 64));
      Fill(picture, 7, 4, 9, 11, RGB(64, 64, 64));
      Fill(picture, 2, 12, 14, 13, RGB(0, 64, 192));
      break;
  }
  return picture;
}

struct Record {
  int command;
  const char* tooltip;
};

constexpr Record kRecords[] = {
    {CToolBar::kResume, "ＶＭの再開"},
    {CToolBar::kPause, "ＶＭの一時停止"},
    {CToolBar::kTypeColumn, "グローバルオブジェクトの型名の表示on/off"},
};

}  // namespace

const std::vector<CToolPicture>& CToolBar::Pictures() {
  // Built on the first call and kept until the program ends, so the pointer given to the bar stays
  // valid.
  static const std::vector<CToolPicture> s_pictures = {Draw(0), Draw(1), Draw(2)};
  return s_pictures;
}

bool CToolBar::Create(HWND parent, void*) {
  std::vector<dpanalysis::TBBUTTON> buttons;
  for (int i = 0; i < 3; ++i)
    buttons.push_back(
        {i, kRecords[i].command, dpanalysis::TBSTATE_ENABLED, dpanalysis::TBSTYLE_BUTTON});
  if (!m_bar.Create(parent, kControlId, buttons, &Pictures())) return false;
  if (!m_bar.CreateToolTips()) return false;
  for (int i = 0; i < 3; ++i) {
    win32only::RECT rect;
    // The rectangles come from the finished bar, so the tooltips can only be added after the
    // buttons exist.
    m_bar.GetItemRect(i, &rect);
    m_bar.AddTool(kRecords[i].command, rect, platform::Sys(kRecords[i].tooltip));
  }
  return true;
}

}  // namespace dpvariable
