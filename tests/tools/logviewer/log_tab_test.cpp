// A log tab: appending, saving, the drawn rows, selection and copying, and following the newest
// line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_fixture.h"
#include "platform/codepage.h"
#include "platform/host/window_messages.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/window_ops.h"
#include "tools/logviewer/log_wnd.h"
#include "tools/logviewer/output_log.h"

namespace {

using dplogviewer::CLogWnd;
using logtest::COLORREF;
using logtest::kBlack;
using logtest::kPink;
using logtest::kWhite;
using platform::MakeLParam;

class LogTabTest : public logtest::LogFixture {};

// A tab's window shown over the top window's client area (no border: cell (r, c) has its
// top-left corner at (4 + 7 c, 16 r)).
class LogTabWindowTest : public logtest::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    ASSERT_TRUE(m_top.Make(400, 160));
    m_tab = std::make_unique<CLogWnd>("t");
    ASSERT_TRUE(m_tab->Create(m_top.GetHwnd()));
    win32only::MoveWindow(m_tab->Window(), 0, 0, 400, 160);
    win32only::ShowWindow(m_tab->Window(), win32only::SW_SHOW);
  }
  void TearDown() override {
    win32only::SetTrackPopupHook(nullptr);
    m_tab.reset();
    m_top.DestroyAndUnregister();
    LogFixture::TearDown();
  }
  void Mouse(uint32_t message, int32_t x, int32_t y) { Input(m_top.GetHwnd(), message, x, y); }
  void CtrlC() {
    Input(m_top.GetHwnd(), platform::WM_KEYDOWN, 0, 0, platform::VK_CONTROL);
    Input(m_top.GetHwnd(), platform::WM_KEYDOWN, 0, 0, 'C');
    Input(m_top.GetHwnd(), platform::WM_KEYUP, 0, 0, platform::VK_CONTROL);
  }
  int32_t VerticalPos() {
    win32only::SCROLLINFO info;
    win32only::GetScrollInfo(m_tab->Window(), platform::SB_VERT, &info);
    return info.pos;
  }
  COLORREF Ink(int32_t row, int32_t column) {
    return Shown(m_tab->Window(), 4 + 7 * column + 3, 16 * row + 5);
  }
  COLORREF Background(int32_t row, int32_t column) {
    return Shown(m_tab->Window(), 4 + 7 * column, 16 * row + 13);
  }

  logtest::TopWindow m_top;
  std::unique_ptr<CLogWnd> m_tab;
};

TEST_F(LogTabTest, TextSplitsIntoLinesAtLineFeedsOnly) {
  const std::string longSegment(20000, 'x');
  const struct {
    std::vector<std::string> appends;
    std::vector<std::string> lines;
    int32_t widest;
  } cases[] = {
      {{"ab", "c\nd"}, {"abc", "d"}, 3},
      {{"\n"}, {"", ""}, 0},
      {{"a\r\tb\n"}, {"a\r\tb", ""}, 4},
      // A two-byte character whose second byte is a LF stays whole.
      {{"\x81\nz"}, {"\x81\nz"}, 3},
      // A lead byte that ends a text stands alone: the next text's LF still ends the line.
      {{"x\x81", "\ny"}, {"x\x81", "y"}, 2},
      // A segment of any length is kept whole.
      {{longSegment + "\nq"}, {longSegment, "q"}, 20000},
      {{}, {}, 0},
  };
  for (const auto& c : cases) {
    CLogWnd tab("t");
    for (const std::string& text : c.appends) tab.AddText(text);
    EXPECT_EQ(tab.Lines(), c.lines) << testing::PrintToString(c.appends).substr(0, 60);
    EXPECT_EQ(tab.GetColumnCount(), c.widest);
  }
}

TEST_F(LogTabTest, SavingWritesEveryLineWithCrLfIntoTheLogFolder) {
  ASSERT_FALSE(std::filesystem::exists(LogFolder()));
  CLogWnd tab("t");
  tab.AddText("ab");
  tab.AddText("c\nd");
  ASSERT_TRUE(tab.SaveText("a.txt", false));
  EXPECT_EQ(logtest::ReadFile(LogFolder() / "a.txt"), "abc\r\nd\r\n");
  // Absolute names are taken as they are.
  const std::string absolute = platform::HostToGamePath((m_save.Path() / "b.txt").string());
  ASSERT_TRUE(tab.SaveText(absolute, true));
  EXPECT_EQ(logtest::ReadFile(m_save.Path() / "b.txt"), "abc\r\nd\r\n");

  CLogWnd empty("e");
  ASSERT_TRUE(empty.SaveText("e.txt", false));
  ASSERT_TRUE(std::filesystem::exists(LogFolder() / "e.txt"));
  EXPECT_EQ(std::filesystem::file_size(LogFolder() / "e.txt"), 0u);
}

TEST_F(LogTabTest, ScriptNamesStayInsideTheLogFolder) {
  dplogviewer::COutputLog log;
  const int32_t tab = log.AddTab("s");
  log.AddText(tab, "text\n");
  for (const char* name : {"..\\x.txt", "../x.txt", "a\\..\\..\\x.txt", "/tmp/x", "\\x.txt",
                           "C:\\x", "C:x", "\\\\server\\share\\x", "//server/x", ""}) {
    EXPECT_FALSE(log.SaveText(tab, name)) << name;
    EXPECT_FALSE(log.SetSaveOnClose(tab, name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(LogFolder())) << "nothing written";
  EXPECT_FALSE(std::filesystem::exists(m_save.Path() / "x.txt"));
  for (const char* name : {"x.txt", "..x.txt", "x..txt", "a.b"})
    EXPECT_TRUE(log.SaveText(tab, name));
  std::filesystem::create_directories(LogFolder() / "sub");
  EXPECT_TRUE(log.SaveText(tab, "sub/y.txt"));
  EXPECT_TRUE(log.SaveText(tab, "sub\\z.txt"));
  EXPECT_EQ(logtest::ReadFile(LogFolder() / "sub" / "z.txt"), "text\r\n\r\n");
}

TEST_F(LogTabTest, WithoutASaveFolderRelativeSavesFail) {
  mainsystem::DestroyGUIDRegistry();
  CLogWnd tab("t");
  tab.AddText("a");
  EXPECT_EQ(tab.LogFolder(), "");
  EXPECT_FALSE(tab.SaveText("x.txt", false));
}

TEST_F(LogTabTest, GlyphMasksAreMadeOnceAndAlignedForTheirSize) {
  dplogviewer::CCharSurfaceManager glyphs;
  dplogviewer::CSurface* a = glyphs.GetCharSurface("a", 14);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(glyphs.GetCharSurface("a", 14), a);
  EXPECT_NE(glyphs.GetCharSurface("a\x81", 14), a);
  EXPECT_EQ(glyphs.Count(), 2u);
  EXPECT_EQ(a->GetAlphaPitch(), 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a->GetAlphaAddress(0, 0)) % 8, 0u);
  EXPECT_FALSE(a->HasPixel());
  EXPECT_EQ(a->GetPixelAddress(0, 0), nullptr);
  // White ink on black: the block over columns 1-5 and rows 0-11.
  EXPECT_NE(*a->GetAlphaAddress(3, 5), 0);
  EXPECT_EQ(*a->GetAlphaAddress(0, 5), 0);
  EXPECT_EQ(*a->GetAlphaAddress(3, 13), 0);
  glyphs.Clear();
  EXPECT_EQ(glyphs.Count(), 0u);
}

TEST_F(LogTabWindowTest, RowsDrawFromGlyphsWithWhiteMarginGapAndEnds) {
  m_tab->AddText("ab\tc\n\nd\n" + std::string(70, 'x'));
  EXPECT_EQ(Ink(0, 0), kBlack);
  EXPECT_EQ(Ink(0, 1), kBlack);
  EXPECT_EQ(Ink(0, 2), kWhite) << "a tab is one blank cell";
  EXPECT_EQ(Ink(0, 3), kBlack);
  EXPECT_EQ(Ink(0, 4), kWhite) << "past the line's end";
  EXPECT_EQ(Ink(1, 0), kWhite) << "an empty line";
  EXPECT_EQ(Ink(2, 0), kBlack);
  EXPECT_EQ(Ink(4, 0), kWhite) << "below the last line";
  EXPECT_EQ(Shown(m_tab->Window(), 2, 5), kWhite) << "margin";
  EXPECT_EQ(Shown(m_tab->Window(), 4 + 3, 14), kWhite) << "line gap";
  // Scrolled one byte right: 'b' moves into column 0 and 'a' under the margin is not shown.
  win32only::SendMessage(m_tab->Window(), platform::WM_HSCROLL, platform::SB_LINEDOWN, 0);
  EXPECT_EQ(Ink(0, 0), kBlack);
  EXPECT_EQ(Shown(m_tab->Window(), 1, 5), kWhite);
  EXPECT_EQ(Ink(0, 1), kWhite);
  EXPECT_EQ(Ink(0, 2), kBlack);
}

TEST_F(LogTabWindowTest, AClickWithoutDragCopiesTheWholeTab) {
  m_tab->AddText("abc\nde\nf");
  Mouse(platform::WM_LBUTTONDOWN, 12, 20);
  Mouse(platform::WM_LBUTTONUP, 12, 20);
  CtrlC();
  EXPECT_EQ(Clipboard(), "abc\r\nde\r\nf\r\n");
  // Ctrl is needed.
  m_host->clipboard->SetText("x");
  Input(m_top.GetHwnd(), platform::WM_KEYDOWN, 0, 0, 'C');
  EXPECT_EQ(Clipboard(), "x");
}

TEST_F(LogTabWindowTest, ADragSelectsFromTheAnchorToThePointerAndCopiesThat) {
  m_tab->AddText("abcdef\nghijkl\nmnopqr\nstu");
  // From the middle of row 0's third cell to the middle of row 2's third cell.
  Mouse(platform::WM_LBUTTONDOWN, 4 + 7 * 2 + 3, 7);
  Mouse(platform::WM_MOUSEMOVE, 4 + 7 * 2 + 3, 16 * 2 + 7);
  EXPECT_EQ(Background(0, 1), kWhite);
  EXPECT_EQ(Background(0, 2), kPink);
  EXPECT_EQ(Ink(0, 2), kBlack) << "ink stays black";
  EXPECT_EQ(Background(1, 0), kPink);
  EXPECT_EQ(Background(2, 1), kPink);
  EXPECT_EQ(Background(2, 2), kWhite);
  EXPECT_EQ(Background(3, 0), kWhite);
  EXPECT_EQ(Shown(m_tab->Window(), 4 + 7 * 6 + 2, 16 * 0 + 13), kWhite) << "hidden line end";
  EXPECT_EQ(Shown(m_tab->Window(), 4 + 7 * 2, 15), kWhite) << "the gap stays white";
  Mouse(platform::WM_LBUTTONUP, 4 + 7 * 2 + 3, 16 * 2 + 7);
  EXPECT_EQ(Background(1, 3), kPink) << "the selection stays after the release";
  CtrlC();
  EXPECT_EQ(Clipboard(), "cdef\r\nghijkl\r\nmn");

  // Upwards, and the six rules' cell boundary: a cell counts from 80% of its width.
  const struct {
    int32_t ax, ay, cx, cy;
    std::string copied;
  } cases[] = {
      {4 + 7 * 2 + 5, 7, 4 + 7 * 4, 7, "cd"},            // anchor at T: the cell counts
      {4 + 7 * 2 + 6, 7, 4 + 7 * 4, 7, "d"},             // past T: it does not
      {4 + 7 * 4, 7, 4 + 7 * 1 + 5, 7, "bcd"},           // leftwards on one row, back to T
      {4 + 7 * 1, 16 + 7, 4 + 7 * 4 + 5, 7, "ef\r\ng"},  // upwards: rules 4 and 6
      {4 + 7 * 1 + 3, 16 * 3 + 7, 4 + 7 * 3, 16 * 3 + 7, "tu"},
      {4 + 7 * 3, 16 * 3 + 7, 4 + 7 * 4, 16 * 3 + 7, "\r\n"},  // the line end alone
  };
  for (const auto& c : cases) {
    Mouse(platform::WM_LBUTTONDOWN, c.ax, c.ay);
    Mouse(platform::WM_MOUSEMOVE, c.cx, c.cy);
    Mouse(platform::WM_LBUTTONUP, c.cx, c.cy);
    m_tab->CopyToClipboard();
    EXPECT_EQ(Clipboard(), c.copied) << c.ax << "," << c.ay << " to " << c.cx << "," << c.cy;
  }
}

TEST_F(LogTabWindowTest, CopiedLoneLineFeedsGetACarriageReturn) {
  m_tab->AddText("a\x81\nb\r\nc");  // a two-byte character ending in LF, then a CR that stays
  Mouse(platform::WM_LBUTTONDOWN, 4, 7);
  Mouse(platform::WM_MOUSEMOVE, 4 + 7 * 6, 7);
  Mouse(platform::WM_LBUTTONUP, 4 + 7 * 6, 7);
  m_tab->CopyToClipboard();
  EXPECT_EQ(Clipboard(), "a\x81\r\nb\r\r\n");
}

TEST_F(LogTabWindowTest, TheViewFollowsTheNewestLineOnlyWhenItIsHidden) {
  // 160 pixels: a page of 10 rows (no horizontal bar: the lines are short).
  for (int i = 0; i < 40; ++i) m_tab->AddText(("line" + std::to_string(i) + "\n").c_str());
  const int32_t last = m_tab->GetLineCount() - 1;
  EXPECT_GE(last - VerticalPos(), 0);
  EXPECT_LT(last - VerticalPos(), 10) << "the newest line shows";
  // The wheel: three lines a notch, up for a positive delta.
  const int32_t bottom = VerticalPos();
  win32only::SendMessage(m_tab->Window(), platform::WM_MOUSEWHEEL, uint64_t(120) << 16, 0);
  EXPECT_EQ(VerticalPos(), bottom - 3);
  win32only::SendMessage(m_tab->Window(), platform::WM_VSCROLL, platform::SB_THUMBTRACK, 0);
  ASSERT_EQ(VerticalPos(), 0);
  m_tab->AddText("x");
  const int32_t shown = m_tab->GetLineCount() - 1 - VerticalPos();
  EXPECT_GE(shown, 5) << "in the lower half";
  EXPECT_LT(shown, 10);
  // Visible: appending leaves the view where it is.
  const int32_t before = VerticalPos();
  m_tab->AddText("y");
  EXPECT_EQ(VerticalPos(), before);
  // One row out of sight is enough to follow.
  win32only::SendMessage(m_tab->Window(), platform::WM_VSCROLL, platform::SB_LINEUP, 0);
  ASSERT_EQ(VerticalPos(), before - 1);
  m_tab->AddText("z");
  EXPECT_EQ(VerticalPos(), before);
}

TEST_F(LogTabWindowTest, ThePopupCopiesAndClearsKeepingTheWidestLine) {
  m_tab->AddText("abcdef\nxy");
  uint32_t choice = 1;
  std::vector<std::string> texts;
  win32only::SetTrackPopupHook([&](const platform::MenuBar& items, int32_t, int32_t) {
    texts.clear();
    for (const platform::MenuItem& item : items) texts.push_back(item.text);
    return choice;
  });
  Mouse(platform::WM_RBUTTONUP, 20, 5);
  win32only::FrameOf(m_top.GetHwnd())->Pump();
  EXPECT_EQ(texts, (std::vector<std::string>{platform::Sys("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&C)"),
                                             platform::Sys("ｸﾘｱ(&L)")}));
  EXPECT_EQ(Clipboard(), "abcdef\r\nxy\r\n");
  choice = 2;
  Mouse(platform::WM_RBUTTONUP, 20, 5);
  win32only::FrameOf(m_top.GetHwnd())->Pump();
  EXPECT_TRUE(m_tab->Lines().empty());
  EXPECT_EQ(m_tab->GetColumnCount(), 6);
  EXPECT_EQ(Ink(0, 0), kWhite);
  m_tab->AddText("a");
  m_tab->Clear();
  EXPECT_EQ(m_tab->GetColumnCount(), 0);
}

}  // namespace
