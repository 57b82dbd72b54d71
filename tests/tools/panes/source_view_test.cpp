// The debugger's source view: comment areas and line splitting as drawn, the line colours, the
// cursor from clicks with the status text and the breakpoint command, the context menu, and the
// value tip's lines, size, colour and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes_fixture.h"
#include "platform/codepage.h"
#include "support/fake_vm_debug.h"
#include "tools/debugger/balloon.h"
#include "tools/debugger/bp_window.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/debugger/source_info.h"
#include "tools/debugger/source_wnd.h"

namespace {

using namespace dpanalysis;
using panestest::kBlack;
using panestest::kWhite;
using panestest::PanesTest;
using panestest::SourceText;
using platform::MakeLParam;

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

class SourceViewTest : public PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    m_view.m_debugFile = &m_debug;
    m_view.m_bpWnd = &m_bp;
    m_view.m_status = &m_statusHolder;
    m_view.m_appWindow = &m_app.Window();
    m_bp.m_debugFile = &m_debug;
    m_bp.m_sourceWnd = &m_view;
    m_statusHolder.m_hwnd = m_status.GetHwnd();
    m_app.SetBreakPointList(&m_bp);
    ASSERT_TRUE(m_view.Create(m_inner.GetHwnd()));
    Place(m_view.GetHwnd(), 400, 300);
  }
  // Loads the texts as files 0 and 1 and shows file 0.
  void Load(const std::string& first, const std::string& second = "x") {
    for (const std::string& text : {first, second}) {
      IMemory* memory = SourceText(text);
      ASSERT_TRUE(m_view.AddSource("f", memory));
      memory->Release();
    }
    g_debuggerState.m_followedFile = 0;
    m_view.Relayout();
    win32only::InvalidateRect(m_view.GetHwnd());
  }

  CApp m_app;
  CSourceWnd m_view;
  CBPWnd m_bp;
  CStatusWnd m_statusHolder;
};

TEST(SourceViewComments, AreasFollowTheScanRules) {
  const struct {
    const char* text;   // loaded with its zero byte
    const char* marks;  // per byte: 'c' in a comment
  } cases[] = {
      {"/* a */ b", "ccccccc.."},
      {"/*/ x", "....."},  // the opener's '*' is no closer's: open to the end
      {"/*/ x */y", "cccccccc."},
      {"/* a\n b */c", "cccccccccc."},
      {"a // b\nc", "..ccccc."},         // through the zero that ended the line
      {"a//", ".cc"},                    // the text's own zero closes the last line
      {"s = \"//\"; t", ".....cccccc"},  // quotes are not known
      {"\x81/* x", "....."},             // a double-byte character hides the '/'
  };
  for (const auto& c : cases) {
    IMemory* memory = SourceText(c.text);
    CSourceInfo source;
    ASSERT_TRUE(source.Load("f", memory));
    memory->Release();
    std::string marks;
    for (size_t i = 0; c.text[i]; ++i) marks += source.IsInComment(i) ? 'c' : '.';
    EXPECT_EQ(marks, c.marks) << c.text;
  }
  // A text object of no bytes fails; none at all is an empty source.
  common::CIMemory* empty = new common::CIMemory();
  CSourceInfo source;
  EXPECT_FALSE(source.Load("f", empty));
  empty->Release();
  EXPECT_TRUE(source.Load("f", nullptr));
  EXPECT_TRUE(source.m_memory.m_lines.empty());
}

TEST_F(SourceViewTest, LinesCommentsAndKeywordsAreDrawnInTheirColours) {
  Load("int a; /* int */ b\r\nx\r\na\rzz\r\n/*/ x\r\ny */ q\r\n");
  const struct {
    int row, column;
    COLORREF ink;
    const char* what;
  } cells[] = {
      {0, 0, kBlue, "keyword"},
      {0, 4, kBlack, "plain word"},
      {0, 7, kGreen, "comment opener"},
      {0, 10, kGreen, "keyword inside the comment"},
      {0, 15, kGreen, "comment closer"},
      {0, 17, kBlack, "after the comment"},
      {1, 0, kBlack, "CR LF leaves no empty line"},
      {2, 0, kBlack, "before a lone CR"},
      {2, 1, kWhite, "a lone CR hides the rest of its line"},
      {2, 2, kWhite, "a lone CR hides the rest of its line"},
      {3, 0, kGreen, "an opener whose '*' closes nothing"},
      {3, 4, kGreen, "still open"},
      {4, 0, kGreen, "open until the next line's closer"},
      {4, 5, kBlack, "after the closer"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(Ink(c.row, c.column), c.ink) << c.what << " at " << c.row << ", " << c.column;
}

TEST_F(SourceViewTest, CurrentSelectedAndBreakpointLinesHaveTheirBackgrounds) {
  Load("a\nb\nc\nd\ne\n", "a\nb\n");
  g_debuggerState.m_currentFile = 0;
  g_debuggerState.m_currentLine = 1;
  m_bp.Toggle(0, 3, 0x103);
  m_bp.Toggle(0, 1, 0x101);   // the current line wins over a breakpoint
  m_view.ShowFileLine(0, 3);  // selects line 2
  const struct {
    int row;
    COLORREF background, ink;
  } rows[] = {
      {0, kWhite, kBlack},
      {1, kCurrentLineColour, kWhite},
      {2, kSelectedLineColour, kBlack},
      {3, kBreakLineColour, kWhite},
      {4, kWhite, kBlack},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Background(r.row, 0), r.background) << r.row;
    EXPECT_EQ(Shown(300, 1 + r.row * 17 + 8), r.background) << "rest of row " << r.row;
    EXPECT_EQ(Ink(r.row, 0), r.ink) << r.row;
  }
  // The VM stops in file 1, which is hidden: the view stays on file 0 and marks nothing there.
  g_debuggerState.m_currentFile = 1;
  win32only::InvalidateRect(m_view.GetHwnd());
  EXPECT_EQ(Background(1, 0), kBreakLineColour);
  g_debuggerState.m_currentLine = 4;
  win32only::InvalidateRect(m_view.GetHwnd());
  EXPECT_EQ(Background(4, 0), kWhite);
}

TEST_F(SourceViewTest, ClicksSetTheCursorOnlyWhilePaused) {
  std::string text;
  for (int i = 0; i < 15; ++i) text += "line\n";
  Load(text);
  HWND view = m_view.GetHwnd();
  // Running: the click takes the focus and nothing else; the breakpoint command finds no line.
  win32only::SetFocus(m_status.GetHwnd());
  win32only::SendMessage(view, platform::WM_LBUTTONUP, 0, MakeLParam(20, 9 * 17 + 5));
  EXPECT_EQ(win32only::GetFocus(view), view);
  EXPECT_EQ(m_view.m_cursorLine, -1);
  m_app.OnCommand(&m_app.Window(), kCmdToggleBreakPoint, 0);
  EXPECT_TRUE(m_bp.m_records.empty());
  EXPECT_TRUE(m_status.m_parts.empty());
  // Paused: the tenth line.
  g_debuggerState.m_paused = true;
  win32only::SendMessage(view, platform::WM_LBUTTONUP, 0, MakeLParam(20, 9 * 17 + 5));
  EXPECT_EQ(m_view.m_cursorLine, 9);
  EXPECT_EQ(m_status.m_parts[1], platform::Sys("10行"));
  EXPECT_EQ(Shown(200, 1 + 16 + 17 * 9 - 1), kBlack) << "the cursor line";
  m_app.OnCommand(&m_app.Window(), kCmdToggleBreakPoint, 0);
  ASSERT_EQ(m_bp.m_records.size(), 1u);
  EXPECT_EQ(m_bp.m_records[0].m_line, 9);
  EXPECT_EQ(m_bp.m_records[0].m_address, 0x109u);
}

TEST_F(SourceViewTest, RightClickOffersTheBreakpointAndIDECommandsOnlyWhilePaused) {
  Load("a\nb\nc\n");
  HWND view = m_view.GetHwnd();
  win32only::SendMessage(view, platform::WM_RBUTTONUP, 0, MakeLParam(20, 2 * 17 + 5));
  EXPECT_TRUE(m_menus.empty());
  EXPECT_EQ(g_debuggerState.m_handOffFile, -1);
  g_debuggerState.m_paused = true;
  win32only::SendMessage(view, platform::WM_RBUTTONUP, 0, MakeLParam(20, 2 * 17 + 5));
  ASSERT_EQ(m_menus.size(), 1u);
  EXPECT_EQ(MenuTexts(0), (std::vector<std::string>{platform::Sys("ﾌﾞﾚｲｸﾎﾟｲﾝﾄの挿入/削除(&I)"),
                                                    platform::Sys("ﾌﾞﾚｲｸﾎﾟｲﾝﾄを挿入して実行(&R)"),
                                                    "-", platform::Sys("ｿｰｽﾌｧｲﾙを開く(&F)")}));
  EXPECT_EQ(m_menus[0][0].id, 40049u);
  EXPECT_EQ(m_menus[0][1].id, 40052u);
  EXPECT_EQ(m_menus[0][3].id, 40203u);
  EXPECT_EQ(g_debuggerState.m_handOffFile, 0);
  EXPECT_EQ(g_debuggerState.m_handOffLine, 3);
}

TEST_F(SourceViewTest, ADoubleClickWhilePausedHandsAStoredValueToTheVariableViewer) {
  // A global "g" in the VM's global page; a const "k", whose value is computed, not stored.
  omrtest::FakeVMDebug vm;
  vm.AddGlobal(omrtest::DebugVar("g", 10));
  const int32_t globals = vm.AddGlobalPage({7});
  CDebugVM debugVM;
  debugVM.m_vm = &vm, debugVM.m_debug = &vm, debugVM.m_setTraceCallback = &vm;
  debugVM.m_page = &vm, debugVM.m_zubFile = &vm;
  m_view.m_vm = &debugVM;
  Load("k = 1; g\n");
  panestest::VarPlace constant, global;
  constant.scope = 2, constant.column = 1, constant.line = 0, constant.endColumn = 2;
  global.scope = 0, global.column = 8, global.line = 0, global.endColumn = 9;
  m_debug.m_places[0] = {constant, global};
  std::vector<std::pair<int32_t, int32_t>> shown;
  m_view.m_showVariable = [&](int32_t page, int32_t cell) {
    shown.emplace_back(page, cell);
    return true;
  };
  HWND view = m_view.GetHwnd();
  const int64_t overK = MakeLParam(5, 5), overG = MakeLParam(62, 5), elsewhere = MakeLParam(100, 5);
  win32only::SendMessage(view, platform::WM_LBUTTONDBLCLK, 0, overG);
  EXPECT_TRUE(shown.empty()) << "running";
  EXPECT_EQ(m_view.m_cursorLine, -1);
  g_debuggerState.m_paused = true;
  for (int64_t at : {elsewhere, overK})
    win32only::SendMessage(view, platform::WM_LBUTTONDBLCLK, 0, at);
  EXPECT_TRUE(shown.empty()) << "no variable, or a computed value";
  EXPECT_EQ(m_view.m_cursorLine, 0);
  win32only::SendMessage(view, platform::WM_LBUTTONDBLCLK, 0, overG);
  EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{globals, 0}}));
  EXPECT_TRUE(m_status.m_parts.empty()) << "a double click sets no status text";
  m_view.m_vm = nullptr;
}

TEST(SourceViewTip, LinesAndSize) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\n\nb", {"a", "", "b"}},   {"a\n", {"a"}}, {"\n", {""}}, {"", {}},
      {"\x81\x61\n", {"\x81\x61"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitBalloonLines(c.text), c.lines) << c.text;
  // A line longer than a fixed line buffer would hold stays whole.
  const std::string longLine(20000, 'x');
  EXPECT_EQ(SplitBalloonLines(longLine + "\nz"), (std::vector<std::string>{longLine, "z"}));

  CBalloonWindow tip;
  tip.m_lines = {"abc", "abcde"};
  int32_t width = 0, height = 0;
  tip.MeasureSize(&width, &height);
  EXPECT_EQ(std::pair(width, height), std::pair(34, 28));
  tip.m_lines.clear();
  tip.MeasureSize(&width, &height);
  EXPECT_EQ(std::pair(width, height), std::pair(0, 4));
}

TEST_F(SourceViewTest, ATipShowsOverAnUnderlinedVariableAndAClickClosesIt) {
  Load("ab cd ef\n");
  // A member "cd" at 1-based columns 4 to 6 of line 0, and a local "ef" further on.
  panestest::VarPlace member;
  member.scope = 3, member.column = 4, member.line = 0, member.endColumn = 6;
  panestest::VarPlace local;
  local.scope = 1, local.column = 7, local.line = 0, local.endColumn = 9;
  m_debug.m_places[0] = {member, local};
  win32only::InvalidateRect(m_view.GetHwnd());
  // The red underline spans the name's cells, one pixel below the characters.
  EXPECT_EQ(Shown(1 + 4 + 3 * 8 + 1, 1 + 16), RGB(255, 0, 0));
  EXPECT_EQ(Shown(1 + 4 + 1 * 8 + 1, 1 + 16), kWhite);

  // Also while the VM runs; the pointer over "cd" in the top window's coordinates.
  Input(platform::WM_MOUSEMOVE, 1 + 4 + 3 * 8 + 3, 1 + 5);
  CBalloonWindow& tip = m_view.m_balloon.Window();
  ASSERT_TRUE(tip.IsShown());
  EXPECT_EQ(tip.m_lines.size(), 1u);
  int32_t x = 0, y = 0, w = 0, h = 0;
  win32only::PaneOf(tip.Handle())->GetPlace(&x, &y, &w, &h);
  EXPECT_EQ(h, 12 + 4);
  // Inside the frame, below the text: the member colour.
  EXPECT_EQ(Shown(1 + x + 1, 1 + y + h - 2), RGB(224, 255, 224));
  EXPECT_EQ(Shown(1 + x, 1 + y + h - 2), kBlack) << "the frame";

  // Over the local the tip changes colour in place.
  Input(platform::WM_MOUSEMOVE, 1 + 4 + 6 * 8 + 3, 1 + 5);
  ASSERT_TRUE(tip.IsShown());
  EXPECT_EQ(Shown(1 + x + 1, 1 + y + h - 2), RGB(255, 224, 224));

  // A click on the tip closes it.
  Input(platform::WM_LBUTTONDOWN, 1 + x + 2, 1 + y + 2);
  EXPECT_FALSE(tip.IsShown());
  EXPECT_EQ(Shown(1 + x + 1, 1 + y + h - 2), kWhite);

  // Leaving the names closes a tip too.
  Input(platform::WM_MOUSEMOVE, 1 + 4 + 3 * 8 + 3, 1 + 5);
  ASSERT_TRUE(tip.IsShown());
  Input(platform::WM_MOUSEMOVE, 1 + 4 + 1, 1 + 5);
  EXPECT_FALSE(tip.IsShown());
}

}  // namespace
