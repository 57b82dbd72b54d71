// The kit's windows in a headless tool window: the dispatcher, the splitter's drag, the tab
// strip's selection, pixels and remembered width, and the text window's painting and scrolling.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "platform/host/cursor.h"
#include "platform/win32only/registry.h"
#include "tools/kit/split_wnd_lr.h"
#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"
#include "tools/kit/text_memory.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::HWND;
using dpanalysis::KitCopy;
using dpanalysis::RGB;
using kittest::KitTest;
using platform::MakeLParam;

// Each test builds real kit windows under the fixture's top window, drives them with messages or
// pointer input, and checks the handler reached, the child placement, the scroll position or the
// composed pixels. Small subclasses stand in for real content: one records the handlers called,
// the other supplies rows of text and colouring rules. Painted results are read after the frame
// has been presented, and posted messages take effect when the frame is pumped. Several tests run
// as one sequence on a single window, so an expected value often depends on the steps before it.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kLight = RGB(227, 227, 227);

// A plain pane that records which handler each message reached.
class Recorder : public dpanalysis::CWindow {
 public:
  explicit Recorder(KitCopy copy = KitCopy::kDebugger) : CWindow(copy) {}
  // Fills the creation parameters before CreateFromParams uses them. With shown false the pane
  // lacks WS_VISIBLE, so a later visible state must come from the window under test.
  bool Make(HWND parent, int32_t x, int32_t y, int32_t w, int32_t h, bool shown = true) {
    Params().style = platform::WS_CHILD | (shown ? platform::WS_VISIBLE : 0);
    Params().parent = parent;
    Params().x = x;
    Params().y = y;
    Params().width = w;
    Params().height = h;
    return CreateFromParams();
  }
  int64_t OnSetFocus(HWND, uint64_t, int64_t) override { return Note("SetFocus"); }
  int64_t OnKillFocus(HWND, uint64_t, int64_t) override { return Note("KillFocus"); }
  int64_t OnTimer(HWND, uint64_t, int64_t) override { return Note("Timer"); }
  int64_t OnNotify(HWND, uint64_t, int64_t) override { return Note("Notify"); }
  int64_t OnMouseWheel(HWND, uint64_t, int64_t) override { return Note("MouseWheel"); }
  int64_t OnUserMessage(HWND, uint32_t, uint64_t, int64_t) override { return Note("User"); }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return Note("Destroy"); }
  // The answer 7 is nonzero so that a handled message can be told from the default procedure's 0.
  int64_t Note(const char* what) {
    m_seen.push_back(what);
    return 7;
  }
  // Handler names in order of arrival; the dispatcher test reads just the last one.
  std::vector<std::string> m_seen;
};

// The table takes both sides of the user message range: 0x0400 and 0x7FFE reach the user handler,
// while 0x03FF and 0x7FFF fall through to the default procedure.
TEST_F(KitTest, DispatchPicksTheHandlerByMessageAndCopy) {
  const struct {
    uint32_t message;
    KitCopy copy;
    const char* handler;  // "" when the default procedure answers (0)
  } cases[] = {
      {platform::WM_TIMER, KitCopy::kDebugger, "Timer"},
      {platform::WM_NOTIFY, KitCopy::kDebugger, "Notify"},
      {platform::WM_MOUSEWHEEL, KitCopy::kVariable, "MouseWheel"},
      {platform::WM_SETFOCUS, KitCopy::kDebugger, "SetFocus"},
      {platform::WM_SETFOCUS, KitCopy::kVariable, ""},  // the viewer's copy has no handler
      {platform::WM_KILLFOCUS, KitCopy::kVariable, "KillFocus"},
      {0x0400, KitCopy::kDebugger, "User"},
      {0x7FFE, KitCopy::kVariable, "User"},
      {0x7FFF, KitCopy::kDebugger, ""},
      {0x03FF, KitCopy::kDebugger, ""},
  };
  for (const auto& c : cases) {
    // A fresh pane for each case keeps the record of one message from passing as the result of the
    // next.
    Recorder pane(c.copy);
    ASSERT_TRUE(pane.Make(m_top.GetHwnd(), 0, 0, 10, 10));
    const int64_t answer = win32only::SendMessage(pane.GetHwnd(), c.message, 0, 0);
    // An expected "" means that nothing at all was recorded, so creating the pane must not reach a
    // recording handler either.
    const std::string seen = pane.m_seen.empty() ? "" : pane.m_seen.back();
    EXPECT_EQ(seen, c.handler) << std::hex << c.message;
    EXPECT_EQ(answer, *c.handler ? 7 : 0) << std::hex << c.message;
  }
  // Closing destroys the window in both copies.
  for (KitCopy copy : {KitCopy::kDebugger, KitCopy::kVariable}) {
    Recorder pane(copy);
    ASSERT_TRUE(pane.Make(m_top.GetHwnd(), 0, 0, 10, 10));
    // Taken before the close, so the check below tests the old handle whatever the pane holds by
    // then.
    HWND hwnd = pane.GetHwnd();
    win32only::SendMessage(hwnd, platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(win32only::IsWindow(hwnd));
    EXPECT_EQ(pane.m_seen.back(), "Destroy");
  }
}

// ===== the splitter =====

class SplitterTest : public KitTest {
 protected:
  // The order matters: the panes need the splitter as their parent, and the final move comes after
  // both are attached so that its size is laid out over them. The left pane's initial width of 200
  // survives that layout; the 10-pixel sizes do not.
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(m_split.Create(m_top.GetHwnd()));
    ASSERT_TRUE(m_left.Make(m_split.GetHwnd(), 0, 0, 200, 10));
    ASSERT_TRUE(m_right.Make(m_split.GetHwnd(), 0, 0, 10, 10));
    m_split.m_left = m_left.GetHwnd();
    m_split.m_right = m_right.GetHwnd();
    win32only::MoveWindow(m_split.GetHwnd(), 0, 0, 640, 400);
  }
  // The right edge serves as the width because the left pane starts at x 0.
  int32_t LeftWidth() { return Place(m_left.GetHwnd()).right; }

  // Declared before the panes, so it is destroyed after them.
  dpanalysis::CSplitWndLR m_split;
  Recorder m_left, m_right;
};

TEST_F(SplitterTest, PanesFollowTheSizeAndTheDragKeepsBothPanesVisible) {
  // rfind with start 0 can match just at the beginning, which makes this a prefix test; the rest
  // of the class name is left open.
  EXPECT_EQ(m_split.Params().className.rfind("DPAnalysis_SplitWndLRClass", 0), 0u);
  win32only::RECT right = Place(m_right.GetHwnd());
  // 200 for the left pane plus 2 for the bar puts the right pane at 202, and it runs to the
  // splitter's far edge at 640.
  EXPECT_EQ(std::vector<int32_t>({LeftWidth(), right.left, right.right, right.bottom}),
            std::vector<int32_t>({200, 202, 640, 400}));
  // The 2-pixel bar shows the face colour.
  m_frame->Present();
  EXPECT_EQ(Shown(200, 50), kFace);
  EXPECT_EQ(Shown(201, 50), kFace);

  Input(platform::WM_LBUTTONDOWN, 201, 50);
  Input(platform::WM_MOUSEMOVE, 0, 50);
  // A pointer at x 0 would leave no left pane; the drag stops at 4 pixels.
  EXPECT_EQ(LeftWidth(), 4);
  // Outside the splitter, the capture still brings the pointer to it.
  Input(platform::WM_MOUSEMOVE, 5000, 50);
  // The 6 pixels are the 2-pixel bar and a right pane of at least 4, so the bar stops at 634 and
  // the right pane spans 636 to 640.
  EXPECT_EQ(LeftWidth(), 640 - 6);
  right = Place(m_right.GetHwnd());
  EXPECT_EQ(std::vector<int32_t>({right.left, right.right}), std::vector<int32_t>({636, 640}));
  // With Shift held too the move is no drag.
  Input(platform::WM_MOUSEMOVE, 300, 50, platform::MK_SHIFT);
  EXPECT_EQ(LeftWidth(), 640 - 6);
  Input(platform::WM_MOUSEMOVE, 300, 50);
  EXPECT_EQ(LeftWidth(), 300);
  // The release is at another x than the last move, which shows that the button-up itself places
  // the bar before the drag ends.
  Input(platform::WM_LBUTTONUP, 250, 50);
  EXPECT_EQ(LeftWidth(), 250);
  EXPECT_FALSE(m_split.m_dragging);
  EXPECT_EQ(m_frame->Capture(), nullptr);
  // Without the button nothing drags.
  Input(platform::WM_MOUSEMOVE, 100, 50);
  EXPECT_EQ(LeftWidth(), 250);
  // The sizing shape is still current although the last move was at x 100, well away from the bar
  // at 250.
  EXPECT_EQ(platform::CurrentCursorShape(), platform::CursorShape::kSizeWE);
}

// ===== the tab strip =====

class TabTest : public KitTest {
 protected:
  // Two tabs named "AA" (16 pixels of text, 20-pixel tabs; the selected one's bold text 18
  // pixels, its tab 22) over two recorder panes, hidden until their tab shows them.
  void MakeTabs() {
    // The strip gets its size before the tabs are added. The order of the AddTab calls gives the
    // indices: m_one is tab 0 and m_two is tab 1.
    ASSERT_TRUE(m_tabs.Create(m_top.GetHwnd()));
    win32only::MoveWindow(m_tabs.GetHwnd(), 0, 0, 300, 200);
    ASSERT_TRUE(m_one.Make(m_tabs.GetHwnd(), 0, 0, 10, 10, false));
    ASSERT_TRUE(m_two.Make(m_tabs.GetHwnd(), 0, 0, 10, 10, false));
    m_tabs.AddTab(m_one.GetHwnd(), "AA");
    m_tabs.AddTab(m_two.GetHwnd(), "AA");
  }
  bool Visible(Recorder& pane) { return win32only::IsWindowVisible(pane.GetHwnd()); }

  dpanalysis::CTabWindow m_tabs;
  Recorder m_one, m_two;
};

// With tab 0 selected, the tabs lie after the 2-pixel border: tab 0 covers x 2 to 23 (22 pixels)
// and tab 1 covers 24 to 43 (20 pixels), so 44 is the first column past them.
TEST_F(TabTest, TheFirstTabIsSelectedAndClicksOutsideTheTabsSelectNothing) {
  MakeTabs();
  EXPECT_EQ(m_tabs.Selected(), 0);
  EXPECT_TRUE(Visible(m_one));
  EXPECT_FALSE(Visible(m_two));
  win32only::RECT place = Place(m_one.GetHwnd());
  // The strip takes the top 23 rows and the shown pane fills the rest of the 300 × 200 window.
  EXPECT_EQ(std::vector<int32_t>({place.left, place.top, place.right, place.bottom}),
            std::vector<int32_t>({0, 23, 300, 200}));
  EXPECT_EQ(m_frame->Focus(), m_one.GetHwnd().Get());
  // Right of the last tab, on the 2-pixel border, below the strip: nothing.
  for (int32_t x : {44, 60, 0, 1}) {
    Input(platform::WM_LBUTTONUP, x, 10);
    EXPECT_EQ(m_tabs.Selected(), 0) << x;
  }
  // By its x this point would hit tab 1; y 30 is what rules it out.
  Input(platform::WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(m_tabs.Selected(), 0);
  // The last column of tab 1, one pixel left of the miss at 44 above.
  Input(platform::WM_LBUTTONUP, 43, 10);
  EXPECT_EQ(m_tabs.Selected(), 1);
  EXPECT_FALSE(Visible(m_one));
  EXPECT_TRUE(Visible(m_two));
  place = Place(m_two.GetHwnd());
  EXPECT_EQ(std::vector<int32_t>({place.left, place.top, place.right, place.bottom}),
            std::vector<int32_t>({0, 23, 300, 200}));
  // Selecting tab 1 moved the boundary: tab 0 is now 20 pixels wide and covers 2 to 21, and tab 1
  // starts at 22. Row 22 is the strip's last, so row 23 gives -1.
  EXPECT_EQ(std::vector<int32_t>({m_tabs.HitTest(2, 0), m_tabs.HitTest(21, 22),
                                  m_tabs.HitTest(22, 5), m_tabs.HitTest(5, 23)}),
            std::vector<int32_t>({0, 0, 1, -1}));
}

TEST_F(TabTest, TheStripShowsTheSystemColoursTheHoverAndTheTabTexts) {
  MakeTabs();
  Input(platform::WM_MOUSEMOVE, 30, 10);  // over tab 1
  EXPECT_EQ(m_tabs.Hovered(), 1);
  m_frame->Present();
  // S is the strip's height, 23, so rows 21 and 22 are its last two. The unselected tab starts a
  // row lower than the selected one: its highlight is in row 3, and row 2 above it still shows the
  // strip.
  const struct {
    int32_t x, y;
    COLORREF colour;
    const char* what;
  } cases[] = {
      {50, 0, kBlack, "top row"},
      {0, 10, kBlack, "left column"},
      {299, 10, kLight, "right column"},
      {150, 21, kLight, "row S - 2"},
      {150, 22, kLight, "row S - 1"},
      {150, 10, kShadow, "strip right of the tabs"},
      {22, 10, kFace, "selected tab's face"},
      {10, 2, kWhite, "selected tab's top highlight"},
      {2, 10, kWhite, "selected tab's left highlight"},
      {23, 10, kBlack, "selected tab's right edge"},
      {6, 8, kBlack, "selected tab's bold text"},
      {42, 10, RGB(255, 255, 192), "hovered tab's face"},
      {32, 3, kWhite, "unselected tab's top highlight"},
      {32, 2, kShadow, "above the unselected tab"},
      {43, 10, kBlack, "unselected tab's right edge"},
      {37, 20, kShadow, "line under the unselected tab"},
      {29, 8, kShadow, "unselected tab's text"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.x, c.y), c.colour) << c.what;
  // The hover goes when the timer finds the pointer off the strip.
  Input(platform::WM_MOUSEMOVE, 200, 150);
  // Posting the timer message by hand spares the test a wait for the real timer; the pump then
  // delivers it.
  m_tabs.GetHwnd()->PostMessage({platform::WM_TIMER, 1, 0});
  m_frame->Pump();
  m_frame->Present();
  EXPECT_EQ(m_tabs.Hovered(), -1);
  EXPECT_EQ(Shown(42, 10), kFace);
}

// Each of the first two messages has one zero dimension, so either alone must be enough to leave
// strip and pane as they were. The last, with both nonzero, proves that the handler does act on a
// size message sent this way.
TEST_F(TabTest, AZeroSizeChangesNothing) {
  MakeTabs();
  win32only::SendMessage(m_tabs.GetHwnd(), platform::WM_SIZE, 0, MakeLParam(0, 120));
  win32only::SendMessage(m_tabs.GetHwnd(), platform::WM_SIZE, 0, MakeLParam(120, 0));
  EXPECT_EQ(m_tabs.Strip().GetWidth(), 300);
  EXPECT_EQ(Place(m_one.GetHwnd()).bottom, 200);
  win32only::SendMessage(m_tabs.GetHwnd(), platform::WM_SIZE, 0, MakeLParam(120, 90));
  EXPECT_EQ(m_tabs.Strip().GetWidth(), 120);
  EXPECT_EQ(Place(m_one.GetHwnd()).right, 120);
  EXPECT_EQ(Place(m_one.GetHwnd()).bottom, 90);
}

// The stored value is taken as signed: 0xFFFFFFFF ends at the lower limit of 4, not at the
// desktop's width. Without a stored value the default depends on the copy, 160 or 600.
TEST_F(KitTest, TheTabWidthComesFromTheSettingsAndIsWrittenBack) {
  const struct {
    KitCopy copy;
    bool stored;
    uint32_t value;
    int32_t width;
  } cases[] = {
      {KitCopy::kDebugger, false, 0, 160},
      {KitCopy::kVariable, false, 0, 600},
      {KitCopy::kDebugger, true, 333, 333},
      // Kept within 4 and the desktop's width (1920 on the null display).
      {KitCopy::kDebugger, true, 0xFFFFFFFF, 4},
      {KitCopy::kVariable, true, 2, 4},
      {KitCopy::kVariable, true, 100000, 1920},
  };
  for (const auto& c : cases) {
    dpanalysis::CTabWindow tabs(c.copy);
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, tabs.SettingsKey()));
    // The cases without a stored width still write another value, so they test a key that exists
    // but lacks the width.
    if (c.stored)
      ASSERT_TRUE(key.WriteDword("TabWndWidth", c.value));
    else
      ASSERT_TRUE(key.WriteString("Other", "x"));
    // Another letter case names the same key.
    std::string path = tabs.SettingsKey();
    // The cast to uint8_t keeps a negative char out of toupper, whose behaviour would be undefined
    // for it.
    for (char& ch : path) ch = char(std::toupper(uint8_t(ch)));
    if (!c.stored) {
      win32only::CRegistry upper;
      ASSERT_TRUE(upper.Open(win32only::RegistryRoot::kCurrentUser, path));
      uint32_t none = 0;
      if (upper.ReadDword("TabWndWidth", &none)) {
        // An earlier case wrote the width back: start again without it.
        std::filesystem::remove(win32only::CRegistry::StorePath());
        // The key went with the removed store, so it is made again before the window is created.
        ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, tabs.SettingsKey()));
      }
    }
    ASSERT_TRUE(tabs.Create(m_top.GetHwnd()));
    EXPECT_EQ(Place(tabs.GetHwnd()).right, c.width) << c.value;
    EXPECT_EQ(Place(tabs.GetHwnd()).bottom, 400);
    // 250 differs from each width in the table, so finding it afterwards proves that the resized
    // width was written and not the one read at creation.
    win32only::MoveWindow(tabs.GetHwnd(), 0, 0, 250, 400);
    win32only::DestroyWindow(tabs.GetHwnd());
    uint32_t written = 0;
    win32only::CRegistry read;
    // Reading through the upper-case path also checks that the window's own write is found under
    // another letter case.
    ASSERT_TRUE(read.Open(win32only::RegistryRoot::kCurrentUser, path));
    EXPECT_TRUE(read.ReadDword("TabWndWidth", &written));
    EXPECT_EQ(written, 250u);
    std::filesystem::remove(win32only::CRegistry::StorePath());
  }
}

// ===== the text window =====

// Rows of text; "if" is a keyword and "//" starts a comment to the row's end.
class SourceWindow : public dpanalysis::CTextChildWnd {
 public:
  int32_t GetLineCount() override { return int32_t(m_rows.size()); }
  // The row is copied to m_drawing before the drawing call because IsInComment gets just an offset
  // and looks it up there. The row index is not checked, so it must be below GetLineCount.
  int32_t DrawLine(dpanalysis::CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override {
    m_drawing = m_rows[size_t(row)];
    DrawColoredText(dc, x, y, m_drawing.c_str());
    return dpanalysis::CountColumns(m_drawing.c_str());
  }
  bool IsKeyword(const std::string& word) override { return word == "if"; }
  // The offset counts bytes in the row being drawn. For "x//if" the comment starts at 1, so offset
  // 0 is outside it and 1 to 4 are inside, the keyword included.
  bool IsInComment(size_t at) override {
    const size_t comment = m_drawing.find("//");
    return comment != std::string::npos && at >= comment;
  }
  // The low word of wParam is the scroll code. The base class still does the scrolling, so the
  // recorder does not change the positions.
  int64_t OnVScroll(HWND hwnd, uint64_t wParam, int64_t lParam) override {
    m_scrollCodes.push_back(uint32_t(wParam & 0xFFFF));
    return CTextChildWnd::OnVScroll(hwnd, wParam, lParam);
  }
  int32_t Position() {
    win32only::SCROLLINFO info;
    win32only::GetScrollInfo(m_hwnd, platform::SB_VERT, &info);
    return info.pos;
  }

  std::vector<std::string> m_rows;
  std::string m_drawing;
  std::vector<uint32_t> m_scrollCodes;
};

TEST_F(KitTest, TextRowsAreColouredAndAnEmptyWindowIsWhite) {
  SourceWindow source;
  ASSERT_TRUE(source.Create(m_top.GetHwnd()));
  win32only::MoveWindow(source.GetHwnd(), 0, 0, 300, 200);
  m_frame->Present();
  // The client starts inside the 1-pixel border.
  for (auto [x, y] : {std::pair{1, 1}, {150, 100}, {298, 2}, {2, 180}})
    EXPECT_EQ(Shown(x, y), kWhite) << x << ", " << y;

  source.m_rows = {"if x", "x//if", "\tA"};
  // Assigning m_rows directly tells the window nothing, so the size message and the invalidation
  // are sent by hand before the next present.
  win32only::SendMessage(source.GetHwnd(), platform::WM_SIZE, 0, MakeLParam(298, 182));
  win32only::InvalidateRect(source.GetHwnd());
  m_frame->Present();
  // A cell's ink at 2 right and 2 down of the cell; rows 17 pixels apart, 4-pixel margin.
  auto ink = [&](int32_t row, int32_t column) {
    // The leading 1 is the border and the cells are 8 pixels wide: row 1, column 3 is read at x 1
    // + 4 + 24 + 2 = 31 and y 1 + 17 + 2 = 20.
    return Shown(1 + 4 + column * 8 + 2, 1 + row * 17 + 2);
  };
  EXPECT_EQ(ink(0, 0), RGB(0, 0, 255)) << "keyword";
  EXPECT_EQ(ink(0, 1), RGB(0, 0, 255)) << "keyword";
  EXPECT_EQ(ink(0, 3), kBlack) << "plain word";
  EXPECT_EQ(ink(1, 0), kBlack) << "before the comment";
  EXPECT_EQ(ink(1, 1), RGB(0, 128, 0)) << "comment";
  EXPECT_EQ(ink(1, 3), RGB(0, 128, 0)) << "keyword inside the comment";
  // The tab fills columns 0 to 3, which puts the letter in column 4.
  EXPECT_EQ(ink(2, 4), kBlack) << "after a tab";
  EXPECT_EQ(ink(2, 1), kWhite) << "the tab's blanks";
  // x 7 is the ink column of the first cell, and y 17 is the last of row 0's 17 pixel rows, below
  // its glyphs.
  EXPECT_EQ(Shown(5 + 2, 1 + 16), kWhite) << "the row gap";
  EXPECT_EQ(Shown(100, 1 + 3 * 17 + 5), kWhite) << "below the rows";
}

TEST_F(KitTest, ScrollCodesAreClampedAndTheWheelSendsThreeLines) {
  SourceWindow source;
  source.m_rows.assign(100, "x");
  ASSERT_TRUE(source.Create(m_top.GetHwnd()));
  // A client 20 pixels high shows one row: the bar alone would allow position 99. Wide enough
  // for the 80 columns, so no horizontal bar takes rows.
  win32only::MoveWindow(source.GetHwnd(), 0, 0, 700, 22);
  HWND hwnd = source.GetHwnd();
  // The thumb position travels in the high word of wParam. The steps run in order on one window:
  // 98 is the furthest it goes, a page up from there moves one row to 97, and a line up at 0 stays
  // at 0.
  const struct {
    uint64_t wParam;
    int32_t position;
  } steps[] = {
      {platform::SB_THUMBTRACK | (uint64_t(99) << 16), 98},
      {platform::SB_THUMBTRACK | (uint64_t(500) << 16), 98},
      {platform::SB_LINEDOWN, 98},
      {platform::SB_PAGEUP, 97},
      {platform::SB_THUMBTRACK | (uint64_t(10) << 16), 10},
      {platform::SB_LINEUP, 9},
      {platform::SB_ENDSCROLL, 9},
      {platform::SB_THUMBTRACK, 0},
      {platform::SB_LINEUP, 0},
  };
  for (const auto& s : steps) {
    win32only::SendMessage(hwnd, platform::WM_VSCROLL, s.wParam, 0);
    EXPECT_EQ(source.Position(), s.position) << (s.wParam & 0xFFFF);
  }
  // Drops the codes recorded by the steps above, leaving just those the wheel causes.
  source.m_scrollCodes.clear();
  // The cast to uint16_t turns -120 into 0xFF88 before the shift, so the sign does not spread into
  // the bits above the high word.
  win32only::SendMessage(hwnd, platform::WM_MOUSEWHEEL, uint64_t(uint16_t(-120)) << 16, 0);
  EXPECT_EQ(source.m_scrollCodes, std::vector<uint32_t>(3, platform::SB_LINEDOWN));
  // The steps ended at position 0, so three lines down give 3, and the opposite notch below
  // returns to 0.
  EXPECT_EQ(source.Position(), 3);
  source.m_scrollCodes.clear();
  win32only::SendMessage(hwnd, platform::WM_MOUSEWHEEL, uint64_t(120) << 16, 0);
  EXPECT_EQ(source.m_scrollCodes, std::vector<uint32_t>(3, platform::SB_LINEUP));
  EXPECT_EQ(source.Position(), 0);
}

}  // namespace
