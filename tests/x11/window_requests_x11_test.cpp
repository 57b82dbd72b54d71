// No window manager ends a run: on the bare display, under openbox and under fluxbox (which maps a
// window's frame only after the window itself, and refuses the keyboard to it meanwhile), the
// runtime's boxes, one after another, and the parts viewer opened from the plug-in menu leave the
// run going, and a SIGTERM then ends it with its settings written. A request about one of the
// runtime's own windows that X refuses (the window not yet viewable, or gone) is trapped and said
// on the debug output, and the process goes on; the keyboard asked for a window not yet viewable
// comes to it once it is.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/host/window_owner.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

// Named: the suite shares a unity unit with others that have helpers of the same names.
namespace window_requests {

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class WindowRequestsX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }
  std::string Desktop() const { return omrtest::DesktopName(GetParam()); }

  omrtest::ScopedWindowManager m_manager{GetParam()};
};

void SaveScreen(const std::string& name) {
  std::vector<uint8_t> screen;
  int32_t width = 0, height = 0;
  if (omrtest::ReadX11Screen(&screen, &width, &height))
    omrtest::SavePixelsShot(screen, width, height, name);
}

/* ===== the runtime's own run ===== */

// A box as the run's first window, a box three seconds later, a box at once after it; each is
// answered by a person (the window manager's close) as soon as it shows. Once the game has
// pumped its frames a while after the last, SIGTERM: the run ends as the close command ends it,
// its settings written, no X error on its standard error.
TEST_P(WindowRequestsX11Test, BoxesInARowLeaveTheRunGoingAndASigtermWritesItsSettings) {
  apptest::GameFolder game;
  const std::string name = "Boxes" + Desktop();
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "first");
  w.Emit("PUSH", {3000});
  w.Emit("CALLSYS", {21});  // system.Sleep
  omrtest::EmitMsgBox(w, "second");
  omrtest::EmitMsgBox(w, "third");
  omrtest::EmitPumpForever(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  // The boxes answered so far; each is closed once it has shown for a moment.
  int answered = 0;
  uint64_t shownBox = 0;
  std::chrono::steady_clock::time_point shownAt, lastGoneAt;
  const apptest::SignalOn on{"", SIGTERM, [&] {
                               const auto now = std::chrono::steady_clock::now();
                               if (answered == 3) return now - lastGoneAt > std::chrono::seconds(1);
                               const uint64_t box = omrtest::X11DialogWindow(name);
                               if (box != shownBox && shownBox != 0) {
                                 ++answered;
                                 lastGoneAt = now;
                               }
                               if (box == 0) {
                                 shownBox = 0;
                                 return false;
                               }
                               if (box != shownBox) {
                                 shownBox = box;
                                 shownAt = now;
                                 if (answered == 0) SaveScreen("run_first_box_" + Desktop());
                               } else if (now - shownAt > std::chrono::milliseconds(300)) {
                                 person.Close(box);
                               }
                               return false;
                             }};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 60, &on, apptest::RunDisplay::kX11);
  EXPECT_EQ(answered, 3) << run.errorText;
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_TRUE(run.signalled) << "the run ended before the signal: " << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.errorText.find("X Error"), std::string::npos) << run.errorText;
  EXPECT_TRUE(apptest::WindowSettingsWritten(name));
}

/* ===== the parts viewer ===== */

// The parts viewer, chosen from the game's plug-in menu by a person's clicks, opens with the
// keyboard; a click on the game's menu strip then opens the menu again; the process goes on (an X
// error reaching Xlib's own handler would end this test's process).
TEST_P(WindowRequestsX11Test, ThePartsViewerOpensFromThePlugInMenuAndTheStripTakesClicks) {
  omrtest::TempHome home;
  omrtest::TempDir folder;
  ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(folder.Path(), "RequestsX11"));
  omrtest::MessageCapture boxes;
  omrtest::WithGameInProcess(
      folder.Path(),
      [&](halm0::CMainSystem& system, platform::Window& main) {
        omrtest::XPerson person;
        ASSERT_TRUE(person.Ready());
        const std::string pluginMenu = platform::Sys("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
        omrtest::X11Rect title;
        ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
          return omrtest::X11Viewable(omrtest::XWindowOf(main)) &&
                 omrtest::ItemOnScreen(main, 0, pluginMenu, &title);
        })) << "the strip drew no plug-in menu";
        omrtest::SettleGame(system);
        ASSERT_TRUE(person.PressOnScreen(title.x + title.width / 2, title.y + title.height / 2))
            << "the X server has no XTEST extension";
        omrtest::X11Rect item;
        ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
          return omrtest::ItemOnScreen(main, halm0::kCmdDebugPluginFirst + 3, "", &item);
        })) << "the plug-in menu did not open";
        ASSERT_TRUE(person.PressOnScreen(item.x + item.width / 2, item.y + item.height / 2));
        IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(3);
        ASSERT_NE(plugin, nullptr);
        win32only::HWND viewer;
        ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
          viewer = omrtest::kDebugTools[3].top(plugin);
          return viewer.Get() && omrtest::X11Viewable(omrtest::XWindowOf(*viewer.Get()));
        })) << "the parts viewer did not open";
        const uint64_t viewerX = omrtest::XWindowOf(*viewer.Get());
        EXPECT_TRUE(
            omrtest::PumpGameUntil(system, [&] { return omrtest::X11InputFocus() == viewerX; }))
            << "the viewer opened without the keyboard: it is on " << omrtest::X11InputFocus();
        omrtest::SettleGame(system);
        SaveScreen("parts_viewer_opened_" + Desktop());
        // The next click on the strip.
        ASSERT_TRUE(person.PressOnScreen(title.x + title.width / 2, title.y + title.height / 2));
        omrtest::X11Rect dropdown;
        EXPECT_TRUE(omrtest::PumpGameUntil(system, [&] {
          return omrtest::ItemOnScreen(main, halm0::kCmdDebugPluginFirst, "", &dropdown);
        })) << "the click on the strip opened no menu";
        omrtest::PressKey(main, platform::VK_ESCAPE);
        omrtest::SettleGame(system);
        plugin->Close();
        omrtest::SettleGame(system);
      },
      &boxes);
}

/* ===== a refused request ===== */

// The keyboard asked for a window not yet shown waits for it, and comes once it shows; a
// request about a window of the process's own that is not viewable, or gone, is refused by X:
// made through the runtime's path it is trapped, and made outside it (as a stray request of SDL's
// would be) the process's last defence takes it. Each is said on the debug output, once, and the
// process goes on.
TEST_P(WindowRequestsX11Test, ARefusedRequestAboutAWindowOfOursIsSaidAndTheProcessGoesOn) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->toolWindows->CreateToolWindow();
  platform::WindowParams params;
  params.title = "requests";
  params.clientWidth = 200;
  params.clientHeight = 100;
  ASSERT_TRUE(window->Create(params));
  auto* sdl = static_cast<SDL_Window*>(window->NativeHandle());
  omrtest::DebugCapture debug;

  // Not yet viewable: held back, no request made, and given once the window shows.
  platform::TakeKeyboard(sdl);
  EXPECT_TRUE(platform::KeyboardHeldBack(sdl));
  window->Show(platform::WindowVisibility::kShown);
  const uint64_t windowX = omrtest::XWindowOf(*window);
  EXPECT_TRUE(omrtest::PumpToolWindowsUntil([&] {
    platform::WindowMessage message;
    while (window->PeekMessage(&message)) {
    }
    return omrtest::X11InputFocus() == windowX;
  })) << "the keyboard never came to the window once it showed";
  EXPECT_FALSE(platform::KeyboardHeldBack(sdl));

  // Mapped inside a parent never mapped: the focus is refused (BadMatch).
  const uint64_t unviewable = omrtest::X11UnviewableWindowBeside(sdl);
  ASSERT_NE(unviewable, 0u);
  EXPECT_FALSE(platform::X11Request(sdl, "a focus of the test's",
                                    [&] { omrtest::X11FocusUntrapped(sdl, unviewable); }));
  EXPECT_TRUE(debug.Contains("a focus of the test's of window")) << debug.Text();
  EXPECT_TRUE(debug.Contains("BadMatch")) << debug.Text();
  // The same request outside any trap.
  omrtest::X11FocusUntrapped(sdl, unviewable);
  EXPECT_TRUE(debug.Contains("a request reaching no trap")) << debug.Text();
  // Gone: BadWindow, trapped and untrapped.
  omrtest::X11DestroyBeside(sdl, unviewable);
  debug.Clear();
  EXPECT_FALSE(platform::X11Request(sdl, "a raise of the test's",
                                    [&] { omrtest::X11RaiseUntrapped(sdl, unviewable); }));
  EXPECT_TRUE(debug.Contains("a raise of the test's of window")) << debug.Text();
  EXPECT_TRUE(debug.Contains("BadWindow")) << debug.Text();
  omrtest::X11RaiseUntrapped(sdl, unviewable);
  EXPECT_TRUE(debug.Contains("a request reaching no trap")) << debug.Text();
  // Said once: the same refusal again says nothing new.
  debug.Clear();
  omrtest::X11RaiseUntrapped(sdl, unviewable);
  EXPECT_FALSE(platform::X11Request(sdl, "a raise of the test's",
                                    [&] { omrtest::X11RaiseUntrapped(sdl, unviewable); }));
  EXPECT_EQ(debug.Text(), "");
  window.reset();
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowRequestsX11Test, OMR_DESKTOP_ROWS);

}  // namespace window_requests
