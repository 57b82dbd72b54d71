// Boxes in a row over the game while a tool it owns has the keyboard, through the X server, over
// the desktops: each box takes the keyboard and is answered by Return, and once the last has gone
// the keyboard is back on the tool, as after one box. The second box opens before the runtime has
// heard where the first gave the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "support/dialog_templates.h"
#include "support/temp_home.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_stacking.h"

namespace boxes_in_a_row {

// A table over every desktop (omrtest::kEveryDesktop): each row starts its window manager and ends
// it.
class BoxesInARowX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }
  void TearDown() override {
    platform::SetDialogFrameHook(nullptr);
    m_tool.reset();
    if (!m_host) return;
    ASSERT_TRUE(m_game.SettingProxy().Set(6, 0));
    m_game.Shutdown();
    for (int i = 0; i < 200 && m_game.PumpMessages(5); ++i) {
    }
  }

  // The game's window and a tool it owns, with the keyboard.
  void OpenGameAndTool() {
    m_host = platform::CreateSDLHostServices();
    m_game.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_game.UseHost(m_host.get());
    ASSERT_TRUE(m_game.Create(nullptr, 640, 480, "x11", m_dir.Path().string() + "/"));
    m_gameX = omrtest::XWindowOf(*m_game.GetPlatformWindow());
    ASSERT_TRUE(PumpUntil([&] { return omrtest::X11Viewable(m_gameX); }));
    m_tool = m_host->toolWindows->CreateToolWindow();
    platform::WindowParams params;
    params.title = "tool";
    params.clientWidth = 300;
    params.clientHeight = 200;
    params.owner = m_game.GetPlatformWindow();
    ASSERT_TRUE(m_tool->Create(params));
    m_tool->Show(platform::WindowVisibility::kShown);
    m_toolX = omrtest::XWindowOf(*m_tool);
    ASSERT_TRUE(PumpUntil([&] { return omrtest::X11Viewable(m_toolX); })) << "no tool shown";
    Settle();
    // A window manager may hand the keyboard to the game as it settles (fluxbox does, at times):
    // the person gives it to the tool, as a click does. Which window has it as the boxes open is
    // what matters here.
    if (!ToolHasTheKeyboard()) {
      omrtest::XPerson person;
      person.Focus(m_toolX);
      ASSERT_TRUE(PumpUntil([&] { return ToolHasTheKeyboard(); }));
      Settle();
    }
    ASSERT_TRUE(ToolHasTheKeyboard()) << "the keyboard went to " << omrtest::X11InputFocus();
  }

  bool ToolHasTheKeyboard() { return omrtest::X11InputFocus() == m_toolX && m_tool->HasFocus(); }

  // Pumps the game and the tool until the condition holds; false after a generous while.
  bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump();
    }
    return true;
  }
  void Pump() {
    m_game.PumpMessages(5);
    platform::WindowMessage message;
    while (m_tool && m_tool->PeekMessage(&message)) {
    }
  }
  // What was asked has been handled by the window manager and heard by the windows.
  void Settle() {
    if (GetParam() != omrtest::Desktop::kBare) {
      EXPECT_TRUE(omrtest::X11WindowManagerCaughtUp());
    }
    for (int i = 0; i < 20; ++i) Pump();
  }

  omrtest::ScopedWindowManager m_manager{GetParam()};
  omrtest::TempDir m_dir;
  std::unique_ptr<platform::HostServices> m_host;
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_game;
  std::unique_ptr<platform::Window> m_tool;
  uint64_t m_gameX = 0, m_toolX = 0;
};

// One box, then two in a row: each is answered by Return once it has held the keyboard a while.
TEST_P(BoxesInARowX11Test, TheKeyboardGoesBackToTheToolThatHadIt) {
  ASSERT_NO_FATAL_FAILURE(OpenGameAndTool());
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  for (const int boxes : {1, 2}) {
    SCOPED_TRACE(std::to_string(boxes) + " boxes in a row");
    int answered = 0;
    for (int box = 0; box < boxes; ++box) {
      int frames = 0, holding = 0;
      bool typed = false, timedOut = false;
      platform::SetDialogFrameHook([&](platform::Window& window, const platform::DialogLayout&) {
        if (++frames == 6000) {
          timedOut = true;
          window.PostMessage({platform::WM_CLOSE, 0, 0});
        }
        const bool has =
            omrtest::X11InputFocus() == omrtest::XWindowOf(window) && window.HasFocus();
        holding = has ? holding + 1 : 0;
        if (typed || holding < 20) return;
        person.TypeToFocus("\n");
        typed = true;
      });
      platform::DialogTemplate dialog = omrtest::SmallBoxTemplate("BoxesInARow");
      omrtest::PlainDialogLogic logic;
      answered += platform::RunDialogWindow(dialog, logic, m_game.GetPlatformWindow()) ==
                  platform::kDialogOk;
      platform::SetDialogFrameHook(nullptr);
      EXPECT_FALSE(timedOut) << "box " << box << (typed ? " took no Return" : " had no keyboard");
    }
    EXPECT_EQ(answered, boxes);
    EXPECT_TRUE(PumpUntil([&] { return ToolHasTheKeyboard(); }))
        << "the keyboard went to " << omrtest::X11InputFocus() << " (the game is " << m_gameX
        << ", the tool " << m_toolX << ")";
    Settle();
    EXPECT_TRUE(ToolHasTheKeyboard()) << "the keyboard went on to " << omrtest::X11InputFocus();
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, BoxesInARowX11Test, OMR_EVERY_DESKTOP_ROWS);

}  // namespace boxes_in_a_row
