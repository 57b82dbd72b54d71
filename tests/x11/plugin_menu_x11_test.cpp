// The main window's plug-in menu on a real X server while the debugger holds the VM paused: no
// script frame comes, yet a person's clicks sent through the server, at the places the strip
// reports for its items, open the menu and choose the variable viewer, which opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/win32only/window_ops.h"
#include "support/message_capture.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/variables/dpvariable_app.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"

namespace {

struct ItemPlace {
  int32_t x = 0, y = 0;  // the centre, in the main window's pixels
};

// Where the strip last drew the item (a command by id, or a pop-up by label with command 0).
bool FindItem(platform::Window& window, uint32_t command, const std::string& label,
              ItemPlace* place) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (!window.GetMenuItemRect(command, label, &left, &top, &right, &bottom)) return false;
  if (right <= left || bottom <= top) return false;
  place->x = (left + right) / 2;
  place->y = (top + bottom) / 2;
  return true;
}

TEST(PluginMenuX11Test, WhileTheDebuggerHoldsTheVMTheMenuOpensTheVariableViewer) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(game.Path(), "MenuX11"));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  std::unique_ptr<omrtest::FirstTrace> trace;
  bool pausedFirst = false, menuShown = false, viewerOpen = false, pausedThroughout = false;
  int exitCode = -1;
  {
    halm0::CMainSystem system;
    system.MainWindow().UseHost(host.get());
    ASSERT_TRUE(system.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    auto* debugger = dynamic_cast<dpanalysis::CApp*>(system.DebugPlugin().GetPlugin(0));
    auto* viewer = dynamic_cast<dpvariable::CApp*>(system.DebugPlugin().GetPlugin(1));
    ASSERT_NE(debugger, nullptr);
    ASSERT_NE(viewer, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);  // the debugger
    dpanalysis::CAppWindow& window = debugger->Window();
    ASSERT_TRUE(window.IsOpen());
    platform::Window& main = *system.MainWindow().GetPlatformWindow();
    const omrtest::XWindowId mainX = omrtest::XWindowOf(main);
    ASSERT_NE(mainX, 0u);

    // While paused, the VM does nothing but the main window's idle pumps: so does this.
    auto pumpUntil = [&](const std::function<bool()>& condition) {
      for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        system.MainWindow().PumpMessages(10);
      }
      return condition();
    };
    auto settle = [&] {
      for (int i = 0; i < 20; ++i) system.MainWindow().PumpMessages(10);
    };
    const std::string pluginMenu = platform::Sys("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
    const uint32_t viewerItem = halm0::kCmdDebugPluginFirst + 1;
    auto play = [&] {
      ASSERT_FALSE(win32only::IsWindow(viewer->GetHwnd())) << "the viewer was open before";
      debugger->OnCommand(&window, dpanalysis::kCmdPause, 0);
      pausedFirst = dpanalysis::g_debuggerState.m_paused;
      settle();
      ItemPlace place;
      // The bar as the window's last drawn frame showed it.
      ASSERT_TRUE(pumpUntil([&] { return FindItem(main, 0, pluginMenu, &place); }))
          << "the strip drew no plug-in menu";
      person.Click(mainX, place.x, place.y);
      menuShown = pumpUntil([&] { return FindItem(main, viewerItem, "", &place); });
      ASSERT_TRUE(menuShown) << "the plug-in menu did not open";
      settle();  // an opened menu is measured in one frame and shown in the next
      ASSERT_TRUE(FindItem(main, viewerItem, "", &place));
      person.Click(mainX, place.x, place.y);
      viewerOpen = pumpUntil([&] {
        win32only::HWND top = viewer->GetHwnd();
        return win32only::IsWindow(top) && win32only::IsWindowVisible(top);
      });
      pausedThroughout = dpanalysis::g_debuggerState.m_paused;
    };
    auto step = [&] {
      play();
      debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);  // lets the script end
    };
    trace = std::make_unique<omrtest::FirstTrace>(debugger, step);
    debugger->VM().m_setTraceCallback->SetTraceCallback(trace.get());
    // "Break.Inf" holds the VM at its start; the debugger lets it go, and its trace looks at every
    // instruction, so the step runs at the first.
    debugger->OnCommand(&window, dpanalysis::kCmdPause, 0);
    debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);
    ASSERT_NE(debugger->VM().m_traceFilter, nullptr);
    debugger->VM().m_traceFilter->SetTraceEveryInstruction(true);
    exitCode = system.Run();
  }
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  ASSERT_NE(trace, nullptr);
  EXPECT_TRUE(trace->m_ran);
  EXPECT_TRUE(pausedFirst) << "the debugger did not pause the VM";
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(viewerOpen) << "the variable viewer did not open from the menu";
  if (viewerOpen) {
    EXPECT_TRUE(pausedThroughout) << "the VM ran on while the menu was used";
  }
}

}  // namespace
