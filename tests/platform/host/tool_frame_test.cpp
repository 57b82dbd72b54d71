// Panes of a tool window: the mouse goes to the topmost shown pane under the pointer (or the
// capturing one), a pane the pointer leaves hears of it, clicks move the keyboard focus, and
// clicks on a scroll bar become scroll codes; composition clips panes to their parents.
#include "platform/host/tool_frame.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_services.h"

namespace {

using platform::MakeLParam;
using platform::ToolPane;
using platform::WindowMessage;

// Every message a window got, by window.
std::map<platform::Window*, std::vector<WindowMessage>>& Log() {
  // Record reaches the frame as a plain function with no test object behind it, so the log has to
  // live outside the fixture. The keys are raw window pointers, and a later test's pane may get an
  // address used before, so SetUp must empty the map.
  static std::map<platform::Window*, std::vector<WindowMessage>> s_log;
  return s_log;
}

int64_t Record(platform::Window* window, const WindowMessage& message) {
  Log()[window].push_back(message);
  return 0;
}

// Passing 0 for `only` means no filter. A window that got nothing gains an empty entry through
// operator[] and yields an empty list, so asking about a silent pane is valid.
std::vector<uint32_t> Messages(platform::Window* window, uint32_t only = 0) {
  std::vector<uint32_t> out;
  for (const WindowMessage& m : Log()[window])
    if (only == 0 || m.message == only) out.push_back(m.message);
  return out;
}

class ToolFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    m_host = platform::CreateNullHostServices();
    m_top = m_host->toolWindows->CreateToolWindow();
    platform::WindowParams params;
    params.clientWidth = 200;
    params.clientHeight = 100;
    ASSERT_TRUE(m_top->Create(params));
    m_frame = std::make_unique<platform::ToolFrame>(*m_top, &Record);
  }
  // Input enters at the top window, as from the host, and the frame picks the pane while pumping.
  // Coordinates are those of the top window's client. wParam stays 0 for mouse calls, so a button
  // flag seen in a pane comes from the frame.
  void Input(uint32_t message, int32_t x, int32_t y, uint64_t wParam = 0) {
    m_top->PostMessage({message, wParam, MakeLParam(x, y)});
    m_frame->Pump();
  }

  // The window comes from the host services and the frame is built on the window. Members are
  // destroyed in reverse order, so this order of declaration takes the frame down first and the
  // services last.
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<platform::Window> m_top;
  std::unique_ptr<platform::ToolFrame> m_frame;
};

TEST_F(ToolFrameTest, MouseGoesToTheTopmostShownPaneOrTheCapture) {
  const uint32_t shown = platform::WS_CHILD | platform::WS_VISIBLE;
  // In window x, low covers 0..99, high 50..149 and inner 10..29, which leaves 190 over no shown
  // pane.
  auto low = m_frame->CreatePane(m_top.get(), shown, 0, 0, 100, 100);
  auto high = m_frame->CreatePane(m_top.get(), shown, 50, 0, 100, 100);
  // Created after high and as large as the whole window, this pane would win every point if the
  // search ignored WS_VISIBLE.
  auto hidden = m_frame->CreatePane(m_top.get(), platform::WS_CHILD, 0, 0, 200, 100);
  auto inner = m_frame->CreatePane(low.get(), shown, 10, 10, 20, 20);
  Input(platform::WM_MOUSEMOVE, 60, 5);  // both overlap here: the later one is on top
  Input(platform::WM_MOUSEMOVE, 15, 15);
  Input(platform::WM_LBUTTONDOWN, 15, 15);
  // No shown pane lies at (190, 50), so inner hears that the pointer left but gets no move.
  Input(platform::WM_MOUSEMOVE, 190, 50);
  EXPECT_EQ(Messages(high.get()),
            (std::vector<uint32_t>{platform::WM_MOUSEMOVE, platform::WM_MOUSELEAVE}));
  // Client coordinates of the inner pane; the button's flag rides on later moves.
  const std::vector<WindowMessage>& got = Log()[inner.get()];
  // The four are the move, the focus, the press and the leave. The focus message comes before the
  // click that caused it. Looking up other windows in the map below does not invalidate `got`,
  // since map insertions keep references.
  ASSERT_EQ(got.size(), 4u);
  // The point (15, 15) less the pane's origin (10, 10) gives (5, 5).
  EXPECT_EQ(got[0].lParam, MakeLParam(5, 5));
  EXPECT_EQ(got[1].message, platform::WM_SETFOCUS);
  EXPECT_EQ(got[2].message, platform::WM_LBUTTONDOWN);
  EXPECT_EQ(got[3].message, platform::WM_MOUSELEAVE);
  EXPECT_EQ(Messages(hidden.get()), std::vector<uint32_t>{});
  EXPECT_EQ(m_frame->Focus(), inner.get());
  EXPECT_EQ(Log()[high.get()].size(), 2u);

  inner->SetCapture(true);
  // This destroys the vector that `got` refers to, so `got` must not be read after this line.
  Log().clear();
  Input(platform::WM_MOUSEMOVE, 190, 50);
  ASSERT_EQ(Log()[inner.get()].size(), 1u);
  // With the capture the pane gets (180, 40), far outside its 20 by 20 area: the coordinates are
  // neither clamped nor dropped.
  EXPECT_EQ(Log()[inner.get()][0].lParam, MakeLParam(190 - 10, 50 - 10));
  EXPECT_EQ(Log()[inner.get()][0].wParam, platform::MK_LBUTTON);
  // Keys go to the focused pane; a click elsewhere moves the focus.
  inner->SetCapture(false);
  Input(platform::WM_LBUTTONUP, 190, 50);
  Input(platform::WM_KEYDOWN, 0, 0, 'A');
  EXPECT_EQ(Messages(inner.get(), platform::WM_KEYDOWN).size(), 1u);
  // At x = 120 only high is hit, because low ends at 99.
  Input(platform::WM_LBUTTONDOWN, 120, 50);
  EXPECT_EQ(m_frame->Focus(), high.get());
  EXPECT_EQ(Messages(inner.get(), platform::WM_KILLFOCUS).size(), 1u);
}

TEST_F(ToolFrameTest, ScrollBarClicksBecomeScrollCodes) {
  auto pane = m_frame->CreatePane(m_top.get(),
                                  platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL,
                                  0, 0, 100, 100);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(pane->GetClientSize(&w, &h));
  EXPECT_EQ(w, 100 - platform::kScrollBarSize);
  // A bar that cannot scroll is drawn but takes no clicks.
  Input(platform::WM_LBUTTONDOWN, 90, 5);
  Input(platform::WM_LBUTTONUP, 90, 5);
  EXPECT_EQ(Messages(pane.get(), platform::WM_VSCROLL).size(), 0u);
  m_frame->Present();
  // This pixel lies in the upper arrow. Images store blue first, so index 0 is the blue byte.
  const uint8_t* arrow = m_frame->Image().At(92, 8);
  EXPECT_EQ(arrow[0], 160) << "greyed arrow mark";

  pane->SetScrollInfo(platform::SB_VERT, {0, 99, 10, 0, 0});
  const struct {
    int32_t y;
    uint32_t code;
  } clicks[] = {{5, platform::SB_LINEUP}, {95, platform::SB_LINEDOWN}, {80, platform::SB_PAGEDOWN}};
  // The page down click at y = 80 lies between the thumb at the top and the lower arrow. Each
  // press gives its code and each release SB_ENDSCROLL, and comparing the whole wParam also
  // requires a high word of 0.
  for (const auto& c : clicks) {
    Log().clear();
    Input(platform::WM_LBUTTONDOWN, 90, c.y);
    Input(platform::WM_LBUTTONUP, 90, c.y);
    std::vector<uint64_t> codes;
    for (const WindowMessage& m : Log()[pane.get()])
      if (m.message == platform::WM_VSCROLL) codes.push_back(m.wParam);
    EXPECT_EQ(codes, (std::vector<uint64_t>{c.code, platform::SB_ENDSCROLL})) << c.y;
  }
  // The thumb (at the top of the track) drags: track codes, then the final position.
  pane->SetScrollInfo(platform::SB_VERT, {0, 99, 10, 0, 0});
  Log().clear();
  // The press on the thumb gives no code by itself; the first one comes with the move. The pointer
  // then goes to y = 200, below the 100 high window, and the drag must still follow it.
  Input(platform::WM_LBUTTONDOWN, 90, 18);
  Input(platform::WM_MOUSEMOVE, 90, 200);
  Input(platform::WM_LBUTTONUP, 90, 200);
  std::vector<uint64_t> codes;
  for (const WindowMessage& m : Log()[pane.get()])
    if (m.message == platform::WM_VSCROLL) codes.push_back(m.wParam);
  // The position sits in the high word. It stops at 90 = 99 - 10 + 1, the last place where a page
  // of 10 fits in 0..99.
  EXPECT_EQ(codes, (std::vector<uint64_t>{platform::SB_THUMBTRACK | (90 << 16),
                                          platform::SB_THUMBPOSITION | (90 << 16),
                                          platform::SB_ENDSCROLL}));
}

// The process-wide pump (the main window's) takes every frame's messages, paints and composes.
TEST_F(ToolFrameTest, ThePumpServesEveryFrame) {
  auto pane =
      m_frame->CreatePane(m_top.get(), platform::WS_CHILD | platform::WS_VISIBLE, 0, 0, 10, 10);
  // Posted straight to the pane, without the top window's routing. Both posted messages must
  // arrive ahead of the paint.
  pane->PostMessage({platform::WM_TIMER, 1, 0});
  m_top->PostMessage({platform::WM_COMMAND, 5, 0});
  platform::PumpToolFrames();
  EXPECT_EQ(Messages(pane.get()), (std::vector<uint32_t>{platform::WM_TIMER, platform::WM_PAINT}));
  EXPECT_EQ(Messages(m_top.get()),
            (std::vector<uint32_t>{platform::WM_COMMAND, platform::WM_PAINT}));
  // Nobody called Present, so an image as wide as the client shows that the pump composed it.
  EXPECT_EQ(m_frame->Image().width, 200);
  // Painted once until something needs painting again.
  platform::PumpToolFrames();
  EXPECT_EQ(Messages(pane.get(), platform::WM_PAINT).size(), 1u);
}

TEST_F(ToolFrameTest, PanesComposeClippedToTheirParents) {
  // The pane covers 10..59 of the window and its border takes column 59, so the inner pane, though
  // 100 wide, shows only up to 58.
  auto outer = m_frame->CreatePane(
      m_top.get(), platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER, 10, 10, 50, 50);
  auto inner =
      m_frame->CreatePane(outer.get(), platform::WS_CHILD | platform::WS_VISIBLE, 30, 30, 100, 100);
  // Resizing to the same size with a colour serves as a fill.
  inner->Pixels().Resize(inner->Pixels().width, inner->Pixels().height, {1, 2, 3});
  m_frame->Present();
  // The image is looked up on each call, so the lambda also sees the result of a later Present. It
  // turns the stored blue, green, red into red, green, blue.
  auto at = [&](int32_t x, int32_t y) {
    const uint8_t* p = m_frame->Image().At(x, y);
    return std::vector<int>{p[2], p[1], p[0]};
  };
  EXPECT_EQ(at(5, 5), (std::vector<int>{240, 240, 240})) << "the window's face";
  EXPECT_EQ(at(10, 10), (std::vector<int>{0, 0, 0})) << "the border";
  EXPECT_EQ(at(20, 20), (std::vector<int>{255, 255, 255})) << "the outer pane's client";
  EXPECT_EQ(at(45, 45), (std::vector<int>{1, 2, 3})) << "the inner pane";
  EXPECT_EQ(at(58, 58), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(at(59, 58), (std::vector<int>{0, 0, 0})) << "clipped at the outer client";
  EXPECT_EQ(at(70, 70), (std::vector<int>{240, 240, 240}));
  // The inner pane keeps its own visible style; only its parent is hidden.
  outer->Show(platform::WindowVisibility::kHidden);
  m_frame->Present();
  EXPECT_EQ(at(45, 45), (std::vector<int>{240, 240, 240})) << "hidden with its parent";
}

}  // namespace
