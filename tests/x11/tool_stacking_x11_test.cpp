// The tool windows belong to the main window on a real X server: each one's WM_TRANSIENT_FOR
// names the main window, and once opened it lies above the main window in the server's stacking
// order, without a window manager and under openbox (started by the test when it is installed),
// where it also stays above the main window when the main window is activated.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/host/host_services.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/soundviewer/main_window.h"
#include "tools/variables/dpvariable_app.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_stacking.h"

namespace {

// Pumps the tools until the condition holds, for at most about five seconds.
bool PumpUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    omrtest::PumpToolWindows();
  }
  return condition();
}

class ToolStackingX11Test : public testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "StackX11"));
  }
  // Opens each tool from the plug-in menu and checks its owner and its place above the main
  // window; under a window manager also after the main window is activated.
  void CheckEachTool(bool managed) {
    omrtest::MessageCapture boxes;
    omrtest::WithGameInProcess(
        m_game.Path(),
        [&](halm0::CMainSystem& system, platform::Window& main) {
          CheckEachTool(system, main, managed);
        },
        &boxes);
  }
  void CheckEachTool(halm0::CMainSystem& system, platform::Window& main, bool managed) {
    const uint64_t mainX = omrtest::X11WindowOfSDL(main.NativeHandle());
    ASSERT_NE(mainX, 0u);
    omrtest::PumpToolWindows();
    for (const omrtest::DebugTool& tool : omrtest::kDebugTools) {
      // The log viewer's window has tests of its own.
      if (tool.slot == omrtest::kLogViewerSlot) continue;
      SCOPED_TRACE(tool.name);
      IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(tool.slot);
      ASSERT_NE(plugin, nullptr);
      system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
      win32only::HWND top = tool.top(plugin);
      ASSERT_TRUE(win32only::IsWindow(top));
      const uint64_t toolX = omrtest::X11WindowOfSDL(top->NativeHandle());
      ASSERT_NE(toolX, 0u);
      EXPECT_EQ(omrtest::X11TransientFor(toolX), mainX) << "WM_TRANSIENT_FOR names another window";
      auto above = [&] {
        const int toolPlace = omrtest::X11StackPlace(toolX);
        return toolPlace >= 0 && toolPlace > omrtest::X11StackPlace(mainX);
      };
      EXPECT_TRUE(PumpUntil(above)) << "the tool window opened below the main window";
      if (managed) {
        // A person clicks the game's window: the tool stays in front of it.
        main.Raise();
        omrtest::PumpToolWindows();
        EXPECT_TRUE(PumpUntil(above)) << "the tool window went behind the main window";
      }
      plugin->Close();
      omrtest::PumpToolWindows();
    }
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
  omrtest::ScopedOpenbox m_openbox;
};

TEST_F(ToolStackingX11Test, ToolWindowsAreOwnedByTheMainWindowAndOpenAboveIt) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  SCOPED_TRACE("without a window manager");
  CheckEachTool(false);
}

TEST_F(ToolStackingX11Test, UnderOpenboxToolWindowsStayAboveTheActivatedMainWindow) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  CheckEachTool(true);
}

}  // namespace
