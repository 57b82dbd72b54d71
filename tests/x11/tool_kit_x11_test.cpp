// A kit window on a real X11 tool window: a splitter with a tab strip of two tabs on the left
// and a text window of coloured rows on the right. The pointer over tab 1 lights its face
// after a timer tick, in the frame the host shows; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "platform/win32only/menu.h"
#include "support/bdf_font_writer.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/kit/split_wnd_lr.h"
#include "tools/kit/tab_window.h"
#include "tools/kit/text_child_wnd.h"
#include "tools/kit/text_memory.h"
#include "x11/x11_display.h"

namespace {

using dpanalysis::HWND;

class TopWindow : public dpanalysis::CWindow {
 public:
  bool Make() {
    Params().title = "kit";
    Params().width = 640;
    Params().height = 400;
    return CreateFromParams();
  }
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }
};

// Rows with the keyword "if" in blue and "//" comments in green.
class Rows : public dpanalysis::CTextChildWnd {
 public:
  int32_t GetLineCount() override { return int32_t(m_rows.size()); }
  int32_t DrawLine(dpanalysis::CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) override {
    m_drawing = m_rows[size_t(row)];
    DrawColoredText(dc, x, y, m_drawing.c_str());
    return dpanalysis::CountColumns(m_drawing.c_str());
  }
  bool IsKeyword(const std::string& word) override { return word == "if"; }
  bool IsInComment(size_t at) override {
    const size_t comment = m_drawing.find("//");
    return comment != std::string::npos && at >= comment;
  }
  int64_t OnCommand(HWND, uint64_t wParam, int64_t) override {
    m_commands.push_back(wParam);
    return 0;
  }
  std::vector<std::string> m_rows{"if x", "x//if", "Aif"};
  std::vector<uint64_t> m_commands;
  std::string m_drawing;
};

TEST(ToolKitX11Test, TheHoveredTabLightsInThePresentedFrame) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts;
  omrtest::BdfFontWriter font;
  font.family = "Kit Test";
  font.pixelSize = 16;
  font.ascent = 14;
  for (char c : std::string("Aifx/"))
    font.glyphs.push_back({uint32_t(uint8_t(c)), 8, 1, 14, std::vector<std::string>(14, "######")});
  const std::string file = (fonts.Path() / "kit.bdf").string();
  ASSERT_TRUE(font.Save(file));
  win32only::SetFontFileOverride(file, font.family);
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  {
    TopWindow top;
    ASSERT_TRUE(top.Make());
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    dpanalysis::CSplitWndLR split;
    ASSERT_TRUE(split.Create(top.GetHwnd()));
    dpanalysis::CTabWindow tabs;
    ASSERT_TRUE(tabs.Create(split.GetHwnd()));
    Rows one, two, right;
    ASSERT_TRUE(one.Create(tabs.GetHwnd()));
    ASSERT_TRUE(two.Create(tabs.GetHwnd()));
    win32only::ShowWindow(two.GetHwnd(), win32only::SW_HIDE);
    tabs.AddTab(one.GetHwnd(), "AA");
    tabs.AddTab(two.GetHwnd(), "AA");
    ASSERT_TRUE(right.Create(split.GetHwnd()));
    split.m_left = tabs.GetHwnd();
    split.m_right = right.GetHwnd();
    win32only::MoveWindow(split.GetHwnd(), 0, 0, 640, 400);
    platform::ToolFrame* frame = win32only::FrameOf(top.GetHwnd());
    ASSERT_NE(frame, nullptr);
    // A menu bar above the client leaves the client its size.
    platform::MenuItem file;
    file.kind = platform::MenuItem::Kind::kPopup;
    file.text = "File";
    platform::MenuItem follow;
    follow.id = 40001;
    follow.text = "Follow";
    follow.checked = true;
    file.items.push_back(follow);
    frame->SetMenuBar({file});

    // The pointer over tab 1 (x 24 to 43 of the strip, right of the selected tab's wider bold
    // text), then one tick of the strip's timer.
    auto pump = [] {
      for (int i = 0; i < 20; ++i) {
        platform::PumpToolFrames();
        SDL_Delay(10);
      }
    };
    pump();
    int32_t clientWidth = 0, clientHeight = 0;
    ASSERT_TRUE(top.GetHwnd()->GetClientSize(&clientWidth, &clientHeight));
    EXPECT_EQ(std::vector<int32_t>({clientWidth, clientHeight}), std::vector<int32_t>({640, 400}));
    platform::WarpCursorInWindow(*top.GetHwnd(), 30, 10);
    platform::HostEvent move;
    move.kind = platform::HostEventKind::kMouseMove;
    move.x = 30;
    move.y = 10;
    ASSERT_TRUE(top.GetHwnd()->InjectEvent(move));
    pump();
    tabs.GetHwnd()->PostMessage({platform::WM_TIMER, 1, 0});
    pump();
    EXPECT_EQ(tabs.Hovered(), 1);

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    auto pixel = [&](int32_t x, int32_t y) {
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(42, 10), (std::vector<int>{255, 255, 192})) << "hovered tab's face";
    EXPECT_EQ(pixel(22, 10), (std::vector<int>{240, 240, 240})) << "selected tab's face";
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0})) << "the strip's top row";
    // The right pane's first row: "if" in blue, past the 160-pixel strip, the bar and a border.
    const int32_t rowLeft = 160 + 2 + 1 + 4;
    EXPECT_EQ(pixel(rowLeft + 2, 1 + 2), (std::vector<int>{0, 0, 255})) << "keyword";
    EXPECT_EQ(pixel(rowLeft + 8 + 2, 1 + 17 + 2), (std::vector<int>{0, 128, 0})) << "comment";
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "tool_kit").empty());

    // A pop-up over the right pane: a click on its first item reaches the pane as WM_COMMAND.
    win32only::CMenu menu;
    ASSERT_TRUE(menu.CreatePopup());
    ASSERT_TRUE(menu.AppendItem(-1, "Follow", 40002));
    ASSERT_TRUE(menu.TrackPopup(right.GetHwnd(), 20, 100));
    pump();
    const int32_t itemX = 160 + 2 + 1 + 20 + 20, itemY = 1 + 100 + 14;
    for (platform::HostEventKind kind :
         {platform::HostEventKind::kMouseMove, platform::HostEventKind::kButtonDown,
          platform::HostEventKind::kButtonUp}) {
      platform::HostEvent click;
      click.kind = kind;
      click.virtualKey = platform::VK_LBUTTON;
      click.x = itemX;
      click.y = itemY;
      ASSERT_TRUE(top.GetHwnd()->InjectEvent(click));
      pump();
    }
    EXPECT_EQ(right.m_commands, std::vector<uint64_t>{40002});
    top.DestroyAndUnregister();
  }
  win32only::SetFontFileOverride("", "");
}

}  // namespace
