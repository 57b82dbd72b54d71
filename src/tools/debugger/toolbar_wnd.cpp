// The debugger's tool bar and its pictures.
#include "tools/debugger/toolbar_wnd.h"

#include "platform/codepage.h"

namespace dpanalysis {

namespace {

// Paints the tool bar's pictures in memory and builds the bar from a fixed table. Create copies
// kRecords into m_buttons, derives the native button entries from them and, once the bar exists,
// registers a tooltip over each command button's rectangle. A record's image number is both a case
// in Draw and a position in Pictures(), so the table and the drawings must change together.
struct Painter {
  CToolPicture picture;
  // Right and bottom are exclusive, so Fill(4, 3, 7, 12) paints 3 by 9 pixels. Pixels outside the
  // picture are dropped, so a shape may overlap its edge.
  void Fill(int left, int top, int right, int bottom, COLORREF colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (x >= 0 && y >= 0 && x < CToolPicture::kWidth && y < CToolPicture::kHeight)
          picture.pixels[size_t(y * CToolPicture::kWidth + x)] = colour;
  }
  // A triangle pointing right with its left edge at x, centred on row cy.
  void Play(int x, int cy, int half, COLORREF colour) {
    // Each row is half - |d| + 1 pixels long: with half 5, the centre row has 6 and the outermost
    // two have 1.
    for (int d = -half; d <= half; ++d)
      Fill(x, cy + d, x + half - (d < 0 ? -d : d) + 1, cy + d + 1, colour);
  }
  // A bent arrow: down from (x, top) to row y, then right to x2.
  void Arrow(int x, int top, int y, int x2, COLORREF colour) {
    Fill(x, top, x + 2, y + 2, colour);
    Fill(x, y, x2, y + 2, colour);
    // The head is two columns, 6 and 4 rows high, centred on the two-row shaft; the second lies at
    // x2 itself, one pixel past the shaft's end.
    Fill(x2 - 1, y - 2, x2, y + 4, colour);
    Fill(x2, y - 1, x2 + 1, y + 3, colour);
  }
};

constexpr COLORREF kBlue = RGB(0, 64, 192);
constexpr COLORREF kGreen = RGB(0, 144, 0);
constexpr COLORREF kRed = RGB(208, 0, 0);
constexpr COLORREF kText = RGB(64, 64, 64);

CToolPicture Draw(int index) {
  Painter p;
  switch (index) {
    case 0:  // pause
      p.Fill(4, 3, 7, 12, kBlue);
      p.Fill(9, 3, 12, 12, kBlue);
      break;
    case 1:  // resume
      p.Play(5, 7, 5, kGreen);
      break;
    case 2:  // one instruction
      p.Fill(2, 2, 14, 3, kText);
      p.Arrow(4, 4, 9, 12, kBlue);
      break;
    case 3:  // one line
      for (int y = 2; y < 14; y += 3) p.Fill(2, y, 14, y + 1, kText);
      p.Arrow(4, 3, 8, 11, kBlue);
      break;
    case 4:  // one line, system calls run through
      for (int y = 2; y < 14; y += 3) p.Fill(2, y, 14, y + 1, kText);
      p.Arrow(4, 3, 8, 11, kGreen);
      break;
    case 5:  // to the function's end
      p.Fill(3, 2, 5, 13, kText);
      p.Fill(3, 11, 13, 13, kText);
      p.Play(7, 6, 4, kBlue);
      break;
    case 6:  // to the next line
      for (int y = 2; y < 14; y += 4) p.Fill(2, y, 14, y + 1, kText);
      p.Play(5, 10, 3, kBlue);
      break;
    case 8:  // breakpoint
      for (int y = 0; y < 10; ++y) {
        // Half widths of 3, 4 and 5 round the square into a disc, with rows 6, 8 and 10 pixels
        // wide.
        const int w = y == 0 || y == 9 ? 3 : y == 1 || y == 8 ? 4 : 5;
        p.Fill(8 - w, 3 + y, 8 + w, 4 + y, kRed);
      }
      break;
    case 9:  // every breakpoint gone
      for (int y = 0; y < 10; ++y) {
        const int w = y == 0 || y == 9 ? 3 : y == 1 || y == 8 ? 4 : 5;
        p.Fill(8 - w, 3 + y, 8 + w, 4 + y, kRed);
      }
      // The white cross has to follow the disc, because later fills overwrite earlier ones.
      for (int d = 0; d < 9; ++d) {
        p.Fill(4 + d, 4 + d, 6 + d, 5 + d, RGB(255, 255, 255));
        p.Fill(11 - d, 4 + d, 13 - d, 5 + d, RGB(255, 255, 255));
      }
      break;
    default:  // 7 and 10 are on no button
      p.Fill(6, 6, 10, 10, kText);
      break;
  }
  return p.picture;
}

struct Record {
  int command;  // 0: a separator
  int image;
  const char* tooltip;
};

// The order here is the order on the bar. A missing entry would be zero-filled and so act as a
// separator.
constexpr Record kRecords[CToolBarWnd::kButtonCount] = {
    {0, 0, ""},
    {40036, 0, "一時停止"},
    {40037, 1, "再開"},
    {40038, 2, "ｽﾃｯﾌﾟ"},
    {40039, 3, "1行ｽﾃｯﾌﾟ"},
    {40041, 4, "1行ｽﾃｯﾌﾟ(System無視)"},
    {40043, 5, "関数終了まで実行"},
    {40045, 6, "次の行まで実行"},
    {0, 0, ""},
    {40049, 8, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄの挿入/削除"},
    {40051, 9, "全てのﾌﾞﾚｰｸﾎﾟｲﾝﾄの削除"},
};

}  // namespace

const std::vector<CToolPicture>& CToolBarWnd::Pictures() {
  static const std::vector<CToolPicture> s_pictures = [] {
    std::vector<CToolPicture> pictures;
    // Unused numbers are drawn too; skipping 7 would shift pictures 8 and 9 away from their image
    // numbers.
    for (int i = 0; i < 11; ++i) pictures.push_back(Draw(i));
    return pictures;
  }();
  return s_pictures;
}

bool CToolBarWnd::Create(HWND parent, void*) {
  for (int i = 0; i < kButtonCount; ++i) {
    Button& button = m_buttons[i];
    button.separator = kRecords[i].command == 0;
    button.present = !button.separator;
    button.command = kRecords[i].command;
    button.image = kRecords[i].image;
    button.tooltip = button.separator ? std::string() : platform::Sys(kRecords[i].tooltip);
  }
  std::vector<TBBUTTON> buttons;
  // Records that are not present are left out, so a position in buttons need not match one in
  // m_buttons. The tooltip loop therefore finds its record by command.
  for (const Button& record : m_buttons) {
    if (record.separator) {
      buttons.push_back({0, 0, TBSTATE_ENABLED, TBSTYLE_SEP});
    } else if (record.present) {
      buttons.push_back({record.image, record.command, TBSTATE_ENABLED, TBSTYLE_BUTTON});
    }
  }
  if (!m_bar.Create(parent, kControlId, buttons, &Pictures())) return false;
  if (!m_bar.CreateToolTips()) return false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Separators get no tooltip but keep their place in the count, since GetItemRect is asked by
    // position on the bar.
    if (buttons[i].style == TBSTYLE_SEP) continue;
    win32only::RECT rect;
    m_bar.GetItemRect(int(i), &rect);
    for (const Button& record : m_buttons)
      if (!record.separator && record.command == buttons[i].command)
        m_bar.AddTool(record.command, rect, record.tooltip);
  }
  return true;
}

}  // namespace dpanalysis
