// The parts viewer's detail pane in a headless tool window over a small parts engine: the state
// header, the lines of the selected part, and the surface it names for the pixel view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/text_sprite.h"
#include "platform/codepage.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/parts_info_window.h"
#include "tools/partsviewer/parts_window.h"

namespace {

using dpanalysis::RGB;
using dpparts::CPartsEngineWrapper;
using dpparts::CPartsWindow;
using partsengine::CLLParts;
using platform::MakeLParam;
using platform::Sys;

constexpr int32_t kCG = 1, kLoop = 2, kButton = 3, kLayout = 4, kHitArea = 5, kMissing = 77;

uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

class PartsDetail : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_world.m_host.m_surfaceFactory = m_world.m_sprites.m_factory;
    m_world.m_sprites.m_cgs = {{"bg", {32, 16}}, {"f1", {8, 8}}, {"f2", {8, 8}}, {"f3", {8, 8}}};
    // A CG part whose key-down state holds a text.
    Parts(kCG).GetSpriteOfType(CLLParts::kCGSprite, 1);
    static_cast<partsengine::CCGSprite*>(Parts(kCG).GetSprite(1))->LoadCG("bg", 1);
    Parts(kCG).GetSpriteAs<partsengine::CTextSprite>(3)->SetText("pressed");
    Parts(kLoop).GetSpriteAs<partsengine::CLoopCGSprite>(1)->SetCG("f%d", 1, 3, 100);
    m_world.List().Get(kButton)->GetButtonView();
    m_world.List().Get(kLayout)->GetLayoutBoxView();
    Parts(kHitArea).GetSpriteAs<partsengine::CRectangleDetectionSprite>(1);
    m_snapshot.Refresh();

    m_pane = std::make_unique<CPartsWindow>();
    m_pane->m_lastClickedPane = &m_lastClicked;
    m_pane->m_snapshot = &m_snapshot;
    ASSERT_TRUE(m_pane->cleateWindow(
        "DPPartsPartsWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, 400, 360, m_top.GetHwnd()));
    ASSERT_FALSE(m_pane->IsFailed());
  }
  void TearDown() override {
    m_pane.reset();
    KitTest::TearDown();
  }

  CLLParts& Parts(int32_t number) {
    return static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number))
        ->GetLLParts();
  }
  int64_t Send(uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    return win32only::SendMessage(m_pane->GetHwnd(), message, wParam, MakeLParam(x, y));
  }
  // Presses the header item (the header never scrolls) and lets go.
  void PressStateItem(size_t item) {
    const dpparts::CListHeader& header = m_pane->m_header;
    int32_t x = header.m_left;
    for (size_t i = 0; i < item; ++i) x += header.ColumnWidth(i);
    Send(platform::WM_LBUTTONDOWN, x + header.ColumnWidth(item) / 2, 12);
    Send(platform::WM_LBUTTONUP, x + header.ColumnWidth(item) / 2, 12);
  }
  // The pointer's y over the shown line.
  static int32_t LineY(size_t shown) {
    return CPartsWindow::kHeaderHeight + CPartsWindow::kMargin +
           int32_t(shown) * CPartsWindow::kRowHeight + CPartsWindow::kRowHeight / 2;
  }
  const std::vector<std::string>& Lines() const { return m_pane->m_detail.lines; }
  size_t IndexOf(const std::string& line) const {
    return size_t(std::find(Lines().begin(), Lines().end(), line) - Lines().begin());
  }
  std::string SurfaceLine(int32_t surface) const {
    return Sys("スプライト番号   : ") + std::to_string(surface) + "1";
  }

  omrtest::PartsLibraryWorld m_world;
  CPartsEngineWrapper m_snapshot;
  dpparts::CWindow* m_lastClicked = nullptr;
  std::unique_ptr<CPartsWindow> m_pane;
};

TEST_F(PartsDetail, AStatePressedInTheHeaderShowsAtTheNextRefresh) {
  m_pane->RefreshDetail(kCG);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines()[0], Sys("種類             : ＣＧ1"));

  PressStateItem(2);  // " ｷｰﾀﾞｳﾝ "
  EXPECT_EQ(m_lastClicked, m_pane.get());
  EXPECT_EQ(m_pane->m_stateIndex, 2);
  EXPECT_EQ(m_pane->m_shownStateIndex, 0);
  EXPECT_EQ(Lines()[0], Sys("種類             : ＣＧ1")) << "nothing rebuilt at the press";

  m_pane->RefreshDetail(kCG);
  EXPECT_EQ(m_pane->m_shownStateIndex, 2);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines()[0], Sys("種類       : テキスト1"));
  EXPECT_LT(IndexOf(Sys("テキスト　 : pressed1")), Lines().size());

  // A press beside the items keeps the state; " 通常 " brings the CG back.
  Send(platform::WM_LBUTTONDOWN, 390, 12);
  Send(platform::WM_LBUTTONUP, 390, 12);
  m_pane->RefreshDetail(kCG);
  EXPECT_EQ(m_pane->m_shownStateIndex, 2);
  PressStateItem(0);
  m_pane->RefreshDetail(kCG);
  EXPECT_EQ(Lines()[0], Sys("種類             : ＣＧ1"));
}

TEST_F(PartsDetail, NothingToShowClearsThePaneAndNamesNoSurface) {
  m_pane->RefreshDetail(kCG);
  const int32_t cgSurface = m_pane->GetCurrentSurfaceNumber();
  ASSERT_NE(cgSurface, 0);
  m_world.List().Delete(kCG);  // gone since the snapshot, which still lists it
  ASSERT_NE(std::find(m_snapshot.numbers.begin(), m_snapshot.numbers.end(), kCG),
            m_snapshot.numbers.end());
  for (int32_t number : {kCG, kMissing, 0, -5}) {
    m_pane->RefreshDetail(kLoop);
    ASSERT_NE(m_pane->GetCurrentSurfaceNumber(), 0);
    m_pane->RefreshDetail(number);
    EXPECT_TRUE(Lines().empty()) << number;
    EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), 0) << number;
    EXPECT_EQ(m_pane->m_currentNumber, number);
    const platform::ScrollInfo bar =
        win32only::PaneOf(m_pane->GetHwnd())->GetScrollInfo(platform::SB_VERT);
    EXPECT_EQ(bar.max, 0) << "one position for no lines";
  }
}

TEST_F(PartsDetail, ALoopCGShowsItsFirstFrameUntilAnotherFramesLineIsPressed) {
  std::vector<int32_t> surfaces;
  CPartsEngineWrapper::CollectSurfaceNumbers(kLoop, 1, surfaces);
  ASSERT_EQ(surfaces.size(), 3u);
  ASSERT_NE(surfaces[0], surfaces[2]);
  m_pane->RefreshDetail(kLoop);
  EXPECT_EQ(m_pane->m_detail.surfaceCount, 3);
  EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), surfaces[0]);

  // Held on the third frame's line: chosen while held, kept once let go.
  const size_t third = IndexOf(SurfaceLine(surfaces[2]));
  ASSERT_LT(third, Lines().size());
  Send(platform::WM_MOUSEMOVE, 20, LineY(third));
  Send(platform::WM_LBUTTONDOWN, 20, LineY(third));
  m_pane->RefreshDetail(kLoop);
  EXPECT_EQ(m_pane->m_clickedLine, Lines()[third].substr(0, Lines()[third].size() - 1));
  EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), surfaces[2]);
  Send(platform::WM_LBUTTONUP, 20, LineY(third));
  for (int i = 0; i < 2; ++i) {
    m_pane->RefreshDetail(kLoop);
    EXPECT_TRUE(m_pane->m_clickedLine.empty());
    EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), surfaces[2]);
  }
  // Pressing a line that names no surface keeps the pick.
  Send(platform::WM_LBUTTONDOWN, 20, LineY(0));
  m_pane->RefreshDetail(kLoop);
  EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), surfaces[2]);
  Send(platform::WM_LBUTTONUP, 20, LineY(0));

  // Another part in between: back to the first frame.
  m_pane->RefreshDetail(kButton);
  m_pane->RefreshDetail(kLoop);
  EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), surfaces[0]);
}

TEST_F(PartsDetail, APressedSurfaceLineSetsItsFirstNonZeroNumber) {
  m_pane->RefreshDetail(kLoop);
  const int32_t first = m_pane->GetCurrentSurfaceNumber();
  // In order: each case starts from the pick the one before left.
  const struct {
    const char* line;
    int32_t chosen;
  } cases[] = {
      {"スプライト番号   : 0", first},  // 0 leaves the choice
      {"スプライト番号   : 42", 42},
      {"スプライト番号", 42},                         // nothing after the words
      {"スプライト番号 : 00 7 9", 7},                 // the first parse that is not 0
      {"ＣＧ名           : f2", 7},                   // another line
      {" スプライト番号   : 5", 7},                   // not at the line's start
      {"スプライト番号   : -3", 3},                   // no sign: the digits alone
      {"スプライト番号   : 99999999999", 999999999},  // past an int: the longest tail that fits
  };
  for (const auto& c : cases) {
    m_pane->m_clickedLine = Sys(c.line);
    EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), c.chosen) << c.line;
  }
}

TEST_F(PartsDetail, PartsNameTheSurfaceOfTheirKind) {
  const int32_t buttonSurface = CPartsEngineWrapper::GetFirstSurfaceNumber(kButton, 1);
  ASSERT_NE(buttonSurface, 0);
  const struct {
    int32_t number;
    int32_t surface;
  } cases[] = {
      {kButton, buttonSurface},  // its controllers' first surface
      {kLayout, 0},              // lists none
      {kHitArea, 0},
      {kCG, CPartsEngineWrapper::GetFirstSurfaceNumber(kCG, 1)},
  };
  for (const auto& c : cases) {
    m_pane->RefreshDetail(c.number);
    EXPECT_FALSE(Lines().empty()) << c.number;
    EXPECT_EQ(m_pane->GetCurrentSurfaceNumber(), c.surface) << c.number;
  }
}

TEST_F(PartsDetail, WheelScrollsThreeRowsPerNotchAndRefreshes) {
  ASSERT_TRUE(win32only::MoveWindow(m_pane->GetHwnd(), 0, 0, 400, 100));
  m_pane->RefreshDetail(kLoop);
  ASSERT_EQ(Lines().size(), 15u);  // a few more than the page
  // Held on the top shown line: the press reads the line the wheel brought there.
  Send(platform::WM_LBUTTONDOWN, 20, LineY(0));
  const struct {
    int delta;
    int32_t top;
  } cases[] = {{-120, 3}, {-60, 3}, {-240, 9}, {119, 9}, {120, 6}, {360, 0}, {120, 0}};
  for (const auto& c : cases) {
    m_pane->OnMouseWheel(Wheel(c.delta));
    EXPECT_EQ(m_pane->m_vScroll.Position(), c.top) << c.delta;
    const std::string& line = Lines()[size_t(c.top)];
    EXPECT_EQ(m_pane->m_clickedLine, line.substr(0, line.size() - 1)) << c.delta;
  }
}

// The frame: the detail pane above the tree pane, a border of 8 between them.
TEST_F(PartsDetail, TheFrameSplitsItsAreaBetweenTheDetailAndTheTreePane) {
  m_pane.reset();  // the frame makes its own, of the same class
  auto frame = std::make_unique<dpparts::CPartsInfoWindow>();
  frame->m_lastClickedPane = &m_lastClicked;
  frame->m_snapshot = &m_snapshot;
  ASSERT_TRUE(frame->cleateWindow(
      "DPPartsInfoWindow", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN, 0,
      0, 400, 292, m_top.GetHwnd()));
  CPartsWindow* detail = frame->GetPartsWindow();
  dpparts::CChildWindow* tree = frame->GetChildWindow();
  ASSERT_TRUE(detail && tree && frame->GetSplitWindow());
  EXPECT_EQ(detail->ClassName(), "DPPartsPartsWindow");
  EXPECT_EQ(tree->ClassName(), "DPPartsChildWindow");
  const win32only::RECT upper = Place(detail->GetHwnd()), lower = Place(tree->GetHwnd());
  EXPECT_EQ(upper.left, 0);
  EXPECT_EQ(upper.top, 0);
  EXPECT_EQ(upper.bottom, 142);
  EXPECT_EQ(lower.top, 142 + 8);
  EXPECT_EQ(lower.bottom, 292) << "the last row takes the rest";
  EXPECT_EQ(lower.right, 400);
  m_frame->Present();
  EXPECT_EQ(Shown(200, 146), RGB(210, 210, 210)) << "the border between them";

  // Each pane names itself in the viewer's slot when pressed; both read the one snapshot.
  for (dpparts::CWindow* pane :
       {static_cast<dpparts::CWindow*>(tree), static_cast<dpparts::CWindow*>(detail)}) {
    const win32only::RECT place = Place(pane->GetHwnd());
    Input(platform::WM_LBUTTONDOWN, 100, place.top + 40);
    Input(platform::WM_LBUTTONUP, 100, place.top + 40);
    EXPECT_EQ(m_lastClicked, pane);
  }
  tree->Refresh();
  EXPECT_FALSE(tree->m_rows.empty());
  detail->RefreshDetail(kLoop);
  EXPECT_NE(detail->GetCurrentSurfaceNumber(), 0);

  // Resized by its owner, the last row follows, not below its minimum.
  ASSERT_TRUE(win32only::MoveWindow(frame->GetHwnd(), 0, 0, 300, 200));
  EXPECT_EQ(Place(tree->GetHwnd()).bottom, 200);
  EXPECT_EQ(Place(tree->GetHwnd()).right, 300);
  ASSERT_TRUE(win32only::MoveWindow(frame->GetHwnd(), 0, 0, 300, 100));
  EXPECT_GE(Place(tree->GetHwnd()).bottom - Place(tree->GetHwnd()).top, 20);

  // Taken down with the window: the panes and their classes go, so a new frame can be made.
  win32only::DestroyWindow(frame->GetHwnd());
  EXPECT_EQ(frame->GetPartsWindow(), nullptr);
  EXPECT_EQ(frame->GetChildWindow(), nullptr);
  EXPECT_EQ(frame->GetSplitWindow(), nullptr);
  frame.reset();
  auto again = std::make_unique<dpparts::CPartsInfoWindow>();
  EXPECT_TRUE(again->cleateWindow("DPPartsInfoWindow", platform::WS_CHILD | platform::WS_VISIBLE, 0,
                                  0, 400, 292, m_top.GetHwnd()));
  EXPECT_NE(again->GetPartsWindow(), nullptr);
}

}  // namespace
