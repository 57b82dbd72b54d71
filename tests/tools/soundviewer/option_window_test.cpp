// The sound viewer's volume pane in a headless tool window: the lines it takes from the list's
// highlighted row, its scroll ranges, where the lines are drawn, the wheel and resizing.
#include "tools/soundviewer/option_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/codepage.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using dpsound::COptionWindow;
using dpsound::CSoundData;
using platform::MakeLParam;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

COLORREF PixelOf(win32only::CDIBSurface& surface, int x, int y) {
  const uint8_t* p = surface.GetPixelAddress(x, y);
  return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
}

// Rows whose chains differ: row i runs from the master group through group 2 to group 10 + i.
std::vector<CSoundData> Rows(int count) {
  std::vector<CSoundData> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows[size_t(i)].m_number = i + 1;
    rows[size_t(i)].m_category = 2;
    rows[size_t(i)].m_groupChain = {10 + i, 2, 0};
  }
  return rows;
}

class OptionWindowTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_window = std::make_unique<COptionWindow>("DPOptionWindow");
    ASSERT_TRUE(m_window->cleateWindow(
        "DPOptionWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, 400, 242, m_top.GetHwnd()));
  }
  void TearDown() override {
    m_window.reset();
    KitTest::TearDown();
  }
  int64_t Send(uint32_t message, uint64_t wParam, int64_t lParam) {
    return win32only::SendMessage(m_window->GetHwnd(), message, wParam, lParam);
  }
  platform::ScrollInfo Bar(int bar) {
    return win32only::PaneOf(m_window->GetHwnd())->GetScrollInfo(bar);
  }

  std::unique_ptr<COptionWindow> m_window;
};

TEST_F(OptionWindowTest, ShowsTheVolumeChainOfTheHighlightedRowOnly) {
  const std::vector<CSoundData> rows = Rows(6);
  const std::string heading = platform::Sys("[ボリューム計算]");
  // The selected row is the list's scroll position plus its highlighted screen line.
  const struct {
    std::vector<CSoundData> rows;
    int32_t selected;
    int shownRow;  // -1: nothing
  } cases[] = {
      {{}, 0, -1},     // no channel rows
      {rows, 3, 3},    // scrolled down three rows, first line highlighted: the fourth row
      {rows, 0, 0},    // the first row
      {rows, 5, 5},    // the last row
      {rows, 6, -1},   // a line below the last row
      {rows, 40, -1},  // far below
      {rows, -1, -1},  // no row above the first
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(m_window->Update(c.rows, c.selected));
    if (c.shownRow < 0) {
      EXPECT_TRUE(m_window->m_lines.empty()) << c.selected;
      EXPECT_EQ(Bar(platform::SB_VERT).max, 0) << "one step";
      EXPECT_EQ(Bar(platform::SB_HORZ).max, 32 - 1) << "32 pixels";
      continue;
    }
    const std::string text = c.rows[size_t(c.shownRow)].GetVolumeText();
    EXPECT_EQ(m_window->m_lines, (std::vector<std::string>{heading, " ", text})) << c.selected;
    EXPECT_EQ(m_window->m_textWidth, int32_t(text.size()));
    EXPECT_EQ(Bar(platform::SB_VERT).max, 3);  // lines + 1 steps
    EXPECT_EQ(Bar(platform::SB_HORZ).max, (int32_t(text.size()) + 4) * 8 - 1);
  }
  // The chain reads from the master group down to the channel's own group.
  EXPECT_EQ(rows[3].GetVolumeText().find(dpsound::GetGroupName(0)), 0u);
  EXPECT_NE(rows[3].GetVolumeText().find(dpsound::GetGroupName(13)), std::string::npos);
}

TEST_F(OptionWindowTest, LinesAreDrawnAtTheMarginLessTheScrollPositions) {
  dpsound::CVolumeView& view = m_window->m_view;
  ASSERT_EQ(view.m_margin, 15);
  ASSERT_TRUE(view.m_back.IsCreated());
  // Ink letters: a character's ink starts one pixel into its 8 × 16 cell.
  const std::vector<std::string> lines = {"A", "x", "f"};
  const struct {
    int32_t scrollX, scrollY;
    int line;  // the line drawn at the margin's top
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {7, 0, 0}, {12, 1, 1}};
  for (const auto& c : cases) {
    view.Draw(lines, c.scrollX, c.scrollY);
    const int32_t x = 15 - c.scrollX + 2, y = 15 + 2;
    EXPECT_EQ(PixelOf(view.m_back, x, y), kBlack) << c.scrollX << "," << c.scrollY;
    EXPECT_EQ(PixelOf(view.m_back, x + 8, y), kWhite);  // one character per line
    EXPECT_EQ(PixelOf(view.m_back, x, y + 16 * (3 - c.line)), kWhite) << "past the last line";
  }
  view.Draw(lines, 0, 0);
  EXPECT_EQ(PixelOf(view.m_back, 17, 15 + 16 * 2 + 2), kBlack);  // the third line
  EXPECT_EQ(PixelOf(view.m_back, 5, 5), kWhite);
}

TEST_F(OptionWindowTest, WheelScrollsOnlyWhileThePointerIsInside) {
  std::vector<CSoundData> rows = Rows(1);
  ASSERT_TRUE(m_window->Update(rows, 0));
  Send(platform::WM_SIZE, 0, MakeLParam(400, 16));  // a page of one line: room to scroll
  ASSERT_TRUE(m_window->Update(rows, 0));
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);  // never inside yet
  EXPECT_EQ(m_window->m_vScroll.Position(), 0);
  Send(platform::WM_MOUSEMOVE, 0, MakeLParam(10, 10));
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);  // three lines down, held at the range
  EXPECT_EQ(m_window->m_vScroll.Position(), 3);
  Send(platform::WM_MOUSEWHEEL, Wheel(119), 0);  // less than a notch
  EXPECT_EQ(m_window->m_vScroll.Position(), 3);
  Send(platform::WM_MOUSEWHEEL, Wheel(240), 0);
  EXPECT_EQ(m_window->m_vScroll.Position(), 0);
  Send(platform::WM_MOUSELEAVE, 0, 0);
  Send(platform::WM_MOUSEWHEEL, Wheel(-120), 0);
  EXPECT_EQ(m_window->m_vScroll.Position(), 0);
}

TEST_F(OptionWindowTest, ResizeWithoutWidthOrHeightIsIgnoredAndAFailedBufferFailsUpdate) {
  win32only::CDIBSurface& back = m_window->m_view.m_back;
  const int32_t width = back.GetWidth(), height = back.GetHeight();
  const int32_t page = m_window->m_vScroll.m_page;
  EXPECT_EQ(page, height / 16);
  for (const auto& size : {MakeLParam(0, 200), MakeLParam(300, 0), MakeLParam(0, 0)}) {
    Send(platform::WM_SIZE, 0, size);
    EXPECT_EQ(back.GetWidth(), width);
    EXPECT_EQ(back.GetHeight(), height);
    EXPECT_EQ(m_window->m_vScroll.m_page, page);
  }
  Send(platform::WM_SIZE, 0, MakeLParam(300, 50));
  EXPECT_EQ(back.GetWidth(), 300);
  EXPECT_EQ(m_window->m_vScroll.m_page, 3);
  EXPECT_EQ(m_window->m_hScroll.m_page, 300);
  EXPECT_TRUE(m_window->Update({}, 0));

  // A back buffer that cannot be made fails the window for good, without a message.
  Send(platform::WM_SIZE, 0, MakeLParam(30000, 30000));
  EXPECT_TRUE(m_window->IsFailed());
  EXPECT_FALSE(m_window->Update(Rows(2), 0));
  Send(platform::WM_SIZE, 0, MakeLParam(300, 200));
  EXPECT_FALSE(m_window->Update(Rows(2), 0));
}

}  // namespace
