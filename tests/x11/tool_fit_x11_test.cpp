// Tools with no stored place on a desktop, through the X server, without a window manager and
// under openbox: each opens wholly inside the screen's work area, its frame included, and the
// tools opened one after another do not open at the same spot, each hiding the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

// Each test hands over to Check, which runs a generated game in this process, opens the
// kDebugTools one by one through the main window's menu command and measures each frame as the X
// server has it. The tools stay open together until the last one is measured, because each new
// frame is compared with the ones before it.
class ToolFitX11Test : public testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    // A fatal failure or a skip in SetUp keeps gtest from running the test body, so Check can
    // count on the game being there.
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "ToolFitX11"));
  }

  // The desktop argument only names the shot, as in "tools_fit_bare"; it does not start or choose
  // a window manager.
  void Check(const std::string& desktop) {
    omrtest::MessageCapture boxes;
    omrtest::WithGameInProcess(
        m_game.Path(),
        [&](halm0::CMainSystem& system, platform::Window& main) {
          omrtest::SettleGame(system, 30);
          platform::DisplayMetrics metrics;
          ASSERT_TRUE(main.GetDisplayMetrics(&metrics));
          const platform::DisplayRect& work = metrics.usable;
          std::vector<omrtest::X11Rect> opened;
          for (const omrtest::DebugTool& tool : omrtest::kDebugTools) {
            SCOPED_TRACE(tool.name);
            IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(tool.slot);
            ASSERT_NE(plugin, nullptr);
            system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
            win32only::HWND top = tool.top(plugin);
            ASSERT_TRUE(win32only::IsWindow(top));
            // A window manager adds its frame some time after the window is mapped, so the frame
            // is read only after this wait.
            omrtest::SettleGame(system, 30);
            omrtest::X11Rect frame;
            ASSERT_TRUE(
                omrtest::X11FrameRect(omrtest::X11WindowOfSDL(top->NativeHandle()), &frame));
            // The work area need not start at 0,0, so far edges are compared: from y 30 and 700
            // high it ends at 730, and a frame at y 40, 690 high, just fits.
            EXPECT_TRUE(frame.x >= work.x && frame.y >= work.y &&
                        frame.x + frame.width <= work.x + work.width &&
                        frame.y + frame.height <= work.y + work.height)
                << "the frame " << frame.x << "," << frame.y << " " << frame.width << "x"
                << frame.height << " leaves the work area " << work.x << "," << work.y << " "
                << work.width << "x" << work.height;
            // Only the top left corners count: tools may overlap, and sharing just x or just y
            // passes.
            for (const omrtest::X11Rect& other : opened)
              EXPECT_FALSE(other.x == frame.x && other.y == frame.y)
                  << "opens at " << frame.x << "," << frame.y << " over a tool opened before";
            opened.push_back(frame);
          }
          std::vector<uint8_t> screen;
          int32_t width = 0, height = 0;
          if (omrtest::ReadX11Screen(&screen, &width, &height))
            omrtest::SavePixelsShot(screen, width, height, "tools_fit_" + desktop);
          for (const omrtest::DebugTool& tool : omrtest::kDebugTools)
            system.DebugPlugin().GetPlugin(tool.slot)->Close();
          omrtest::SettleGame(system, 30);
        },
        &boxes);
  }

  // Members are destroyed in reverse order, so the home outlasts the game folder and openbox.
  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
  omrtest::ScopedOpenbox m_openbox;
};

TEST_F(ToolFitX11Test, ToolsFromAFreshHomeFitTheWorkAreaApartWithoutAWindowManager) {
  Check("bare");
}

TEST_F(ToolFitX11Test, ToolsFromAFreshHomeFitTheWorkAreaApartUnderOpenbox) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  Check("openbox");
}

}  // namespace
