// The group the runtime's windows name in their WM_HINTS, read from the X server: the game
// window, a tool window and a message box each name the game window as their group's leader, a
// window the server knows (a group hint may also be left out, but never name something else).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"
#include "support/temp_home.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_stacking.h"

namespace {

// The window's group as a failure names it; empty when it is the game window or none.
std::string GroupFault(uint64_t window, uint64_t game) {
  uint64_t leader = 0;
  if (!omrtest::X11GroupLeader(window, &leader)) return {};
  if (!omrtest::X11WindowExists(leader))
    return "the group leader " + std::to_string(leader) + " is no window";
  if (leader != game) return "the group leader " + std::to_string(leader) + " is not the game";
  return {};
}

TEST(WindowGroupX11Test, TheGameAToolAndABoxNameTheGameWindowAsTheirGroup) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(game.Path(), "GroupX11"));
  omrtest::WithGameInProcess(game.Path(), [&](halm0::CMainSystem& system, platform::Window& main) {
    platform::ScopedHostMessageBoxes hostBoxes(*platform::ProcessHostServices());
    const uint64_t gameX = omrtest::X11WindowOfSDL(main.NativeHandle());
    ASSERT_NE(gameX, 0u);
    uint64_t leader = 0;
    EXPECT_TRUE(omrtest::X11GroupLeader(gameX, &leader)) << "the game window names no group";
    EXPECT_EQ(GroupFault(gameX, gameX), "") << "the game window";

    const omrtest::DebugTool& tool = omrtest::kDebugTools[4];
    IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(tool.slot);
    ASSERT_NE(plugin, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
    win32only::HWND top = tool.top(plugin);
    ASSERT_TRUE(win32only::IsWindow(top));
    EXPECT_EQ(GroupFault(omrtest::X11WindowOfSDL(top->NativeHandle()), gameX), "") << tool.name;

    std::string boxFault = "no box showed";
    platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
      boxFault = GroupFault(omrtest::X11WindowOfSDL(box.NativeHandle()), gameX);
      box.PostMessage({platform::WM_CLOSE, 0, 0});
    });
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, "GroupX11", "group");
    platform::SetDialogFrameHook(nullptr);
    EXPECT_EQ(boxFault, "") << "the box";
    plugin->Close();
    omrtest::SettleGame(system);
  });
}

}  // namespace
