// The viewer control kit: scroll holders, the column header, the row renderer and the column
// chooser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "tools/viewer_kit/dialog_select_view_item.h"
#include "tools/viewer_kit/list_header.h"
#include "tools/viewer_kit/list_to_view.h"
#include "tools/viewer_kit/scroll_bars.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using kittest::KitTest;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The surface stores each pixel as blue, green, red, so the bytes are swapped into RGB's order. A
// point without an address yields 0xFFFFFFFF, whose set top byte matches none of the colours
// compared here, so a wrong coordinate fails the check.
COLORREF PixelOf(win32only::CDIBSurface& surface, int x, int y) {
  const uint8_t* p = surface.GetPixelAddress(x, y);
  return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
}

// A bare child window to carry the scroll bar. Create takes its style, parent and size from
// Params(), so these must be filled in first.
class ScrollPane : public dpanalysis::CWindow {
 public:
  bool Create() { return CreateFromParams(); }
  int64_t OnDestroy(dpanalysis::HWND, uint64_t, int64_t) override { return 0; }
};

TEST_F(KitTest, ViewerKitScrollHolderMovesByCodeAndStopsBeforeTheMaximum) {
  ScrollPane pane;
  pane.Params().style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL;
  pane.Params().parent = m_top.GetHwnd();
  pane.Params().width = 200;
  pane.Params().height = 100;
  ASSERT_TRUE(pane.Create());
  dpparts::CGuiVScrollBar bar;
  bar.m_hwnd = pane.GetHwnd();
  // Ten entries give the pane's bar a maximum of 9, the index of the last one. Update carries the
  // count over to the window.
  bar.m_count = 10;
  bar.Update();
  auto* host = win32only::PaneOf(pane.GetHwnd());
  EXPECT_EQ(host->GetScrollInfo(platform::SB_VERT).max, 9);

  // The steps run in order, each starting from the position the last one left: 0, then 8 by the
  // thumb, 7 after a line up, 8 after SB_BOTTOM, and so on.
  const struct {
    uint32_t code;
    int32_t track, want;
  } steps[] = {
      {dpparts::SB_TOP, 0, 0},          // raised to the minimum
      {platform::SB_THUMBTRACK, 9, 8},  // the maximum becomes maximum - 1
      {platform::SB_LINEUP, 0, 7},      //
      {dpparts::SB_BOTTOM, 0, 8},       // one step, not to the end
      {platform::SB_ENDSCROLL, 0, 8},   // leaves the position
      {platform::SB_THUMBTRACK, 3, 3},  //
  };
  for (const auto& s : steps) {
    platform::ScrollInfo info = host->GetScrollInfo(platform::SB_VERT);
    // OnScroll receives just the code, so the thumb's place has to be in the pane's scroll info
    // beforehand. Changing a copy of the current info keeps the range and position as they were.
    info.trackPos = s.track;
    host->SetScrollInfo(platform::SB_VERT, info);
    EXPECT_EQ(bar.OnScroll(s.code), s.want) << s.code;
    EXPECT_EQ(bar.Position(), s.want);
  }
  // Nothing to scroll: the bar of the style stays, disabled.
  bar.m_count = 0;
  bar.Update();
  EXPECT_TRUE(host->HasScrollBar(platform::SB_VERT));
  EXPECT_FALSE(host->CanScroll(platform::SB_VERT));
  pane.DestroyAndUnregister();
}

TEST_F(KitTest, ViewerKitHeaderColumnsHitTestAndDraw) {
  dpparts::CListHeader header;
  // A name of blanks alone adds no column, while leading blanks before other text are kept and
  // count towards the width: "  No" is four cells of 8 pixels.
  header.AddColumn("   ");
  EXPECT_TRUE(header.m_columns.empty());
  header.AddColumn("  No");
  ASSERT_EQ(header.m_columns.size(), 1u);
  EXPECT_EQ(header.m_columns[0].m_name, "  No");
  EXPECT_EQ(header.ColumnWidth(0), 4 * 8);

  header.m_columns.clear();
  // Each name is 16 pixels wide. With "ii" hidden, "AA" covers 0 to 16, "ff" 16 to 32 and "xx" 32
  // to 48, yet hits still return the index in m_columns, so "ff" is 2. The scroll is added to x:
  // 10 + 10 lands on "ff" like a plain 20.
  for (const char* name : {"AA", "ii", "ff", "xx"}) header.AddColumn(name);
  header.SetColumnVisible("ii", false);
  header.Resize(nullptr, 200, 20);
  const struct {
    int32_t scroll, x, y;
    int want;
  } hits[] = {{0, 20, 5, 2},   {0, 40, 5, 3},  {10, 10, 5, 2},
              {0, 5, 5, 0},    {0, 16, 5, -1},  // on the edge between two columns
              {0, 20, 20, -1}, {0, 60, 5, -1}};
  for (const auto& h : hits) EXPECT_EQ(header.HitTest(h.scroll, h.x, h.y), h.want) << h.x;

  header.m_background = RGB(10, 20, 30);
  header.m_bottomLine = RGB(1, 2, 3);
  header.HitTest(0, 20, 5);  // "ff" selected
  // The selection comes from the header's own state, left by the hit test, and the hover from the
  // pointer passed in: x 40 lies on "xx".
  header.Draw(0, true, 40, 5);
  const struct {
    int x, y;
    COLORREF colour;
    const char* what;
  } pixels[] = {
      // Text rows start at (20 - text height 0) / 2; ink fills columns 1-6 of a cell.
      {3, 13, kWhite, "unselected text"},
      {16 + 3, 13, kBlack, "selected text"},
      {16, 13, RGB(240, 240, 240), "selected background"},
      {32, 13, RGB(220, 220, 220), "hovered background"},
      {100, 5, RGB(10, 20, 30), "strip"},
      {100, 19, RGB(1, 2, 3), "bottom line"},
  };
  for (const auto& p : pixels) EXPECT_EQ(PixelOf(header.m_back, p.x, p.y), p.colour) << p.what;
}

// The number is read as decimal, ends at the first other character and is 0 when there is none. In
// the fourth row twelve blanks fill the key field, so the 99 behind them is not seen.
TEST(ViewerKitRows, KeyComesFromTheFirstTwelveCharacters) {
  const struct {
    const char* row;
    int32_t key;
  } cases[] = {{"         123 abc1", 123},
               {"7x", 7},
               {"abc1", 0},
               {"            99 1", 0},
               {"000000000042", 42}};
  for (const auto& c : cases) EXPECT_EQ(dpparts::CListToView::RowKey(c.row), c.key) << c.row;
}

TEST_F(KitTest, ViewerKitRowsDrawFlagClickHoverAndMarks) {
  dpparts::CListToView view;
  view.Resize(nullptr, 200, 80);
  // A row is a twelve-character key, a blank, the text and a closing flag digit. The "A" therefore
  // sits in cell 13, where ink looks, and the flag in cell 16.
  const std::vector<std::string> rows = {"         123 Aif1", "         124 Aif0",
                                         "         125 Aif1", "         126 Aif1"};
  const auto back = [&](int row) { return PixelOf(view.m_back, 2, row * 16 + 2); };
  const auto ink = [&](int row) { return PixelOf(view.m_back, 13 * 8 + 2, row * 16 + 2); };

  view.m_clickY = 40;  // row 2
  // The click at y 40 falls in row 40 / 16 = 2, while the pointer at 50 is over row 3. The clicked
  // row comes back without its flag, and the selection is remembered by key, not by row number.
  EXPECT_EQ(view.Draw(rows, 0, 50, true), "         125 Aif");
  EXPECT_EQ(view.m_selectedKey, 125);
  EXPECT_EQ(ink(0), kBlack);
  EXPECT_EQ(ink(1), RGB(200, 200, 200));
  EXPECT_EQ(PixelOf(view.m_back, 16 * 8 + 2, 2), kWhite);  // the flag shows as a blank
  EXPECT_EQ(back(2), RGB(255, 200, 200));

  // Without a click the row stays selected; under the pointer it shows the hover colour.
  EXPECT_EQ(view.Draw(rows, 0, 50, false), "");
  EXPECT_EQ(back(2), RGB(255, 200, 200));
  EXPECT_EQ(back(3), RGB(255, 230, 230));
  EXPECT_EQ(view.m_hoverKey, 126);
  view.Draw(rows, 0, 40, false);
  EXPECT_EQ(back(2), RGB(255, 230, 230));
  // Marks go by key too and win over the other backgrounds: row 2 is selected and under the
  // pointer here, and still shows the mark's colour.
  view.m_marked = {125};
  view.Draw(rows, 0, 40, false);
  EXPECT_EQ(back(2), RGB(255, 100, 100));
  EXPECT_EQ(back(0), kWhite);
}

TEST(ViewerKitColumnChooser, CancelKeepsTheSwitchesAndOkTakesTheBoxes) {
  dpparts::CDialogSelectViewItem dialog;
  // Switch 3 belongs to the box with id 1001, the one box that must start unchecked.
  dialog.m_item.m_items[3] = false;
  platform::DialogTemplate layout = dpparts::CDialogSelectViewItem::Template();
  dialog.InitDialog(layout.items);
  EXPECT_TRUE(dialog.m_initialised);
  size_t boxes = 0;
  for (platform::DialogItem& item : layout.items) {
    if (item.type != platform::DialogItem::Type::kCheckBox) continue;
    ++boxes;
    EXPECT_EQ(item.checked, item.id != 1001) << item.id;
    // Clearing the boxes makes them differ from the switches, so the cancel and OK checks below
    // can tell whether the boxes were taken over.
    item.checked = false;
  }
  EXPECT_EQ(boxes, 21u);

  EXPECT_EQ(dialog.OnCommand(dpparts::CDialogSelectViewItem::kIdCancel, layout.items), 0);
  EXPECT_EQ(dialog.DoModal(nullptr), 0);  // headless: as cancel
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(dialog.m_item.m_items[i], i != 3) << i;
  EXPECT_EQ(dialog.OnCommand(40155, layout.items), platform::kDialogStaysOpen);

  EXPECT_EQ(dialog.OnCommand(dpparts::CDialogSelectViewItem::kIdOk, layout.items), 0);
  for (bool on : dialog.m_item.m_items) EXPECT_FALSE(on);
}

}  // namespace
