// Who has the keyboard, through the X server, with the game window, a tool it owns, and another
// program's window: a person's click on the game gives it the keyboard without a window manager
// (also when nobody had it), and the game comes forward with its tool still above it; a box shown
// while another program has the keyboard leaves it there, so a Return meant for that program does
// not answer the box, and when the box has gone the game neither takes the keyboard nor comes up
// over that program, unless the person clicked the game meanwhile: then the game comes up under
// the box with its tool still above it, and has the keyboard once the box is answered. In full
// screen the tool stays above the game, also after a box. The shots are kept under x11-shots/.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace game_keyboard {

using omrtest::X11Rect;

bool Above(uint64_t upper, uint64_t lower) {
  const int place = omrtest::X11StackPlace(upper);
  return place >= 0 && place > omrtest::X11StackPlace(lower);
}

void SaveScreen(const std::string& name) {
  std::vector<uint8_t> screen;
  int32_t width = 0, height = 0;
  if (omrtest::ReadX11Screen(&screen, &width, &height))
    omrtest::SavePixelsShot(screen, width, height, name);
}

struct Shot {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  bool Read() { return omrtest::ReadX11Screen(&rgba, &width, &height); }
  // The pixels of the area, row by row.
  std::vector<uint8_t> Pixels(const X11Rect& r) const {
    std::vector<uint8_t> out;
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.height, height); ++y)
      for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.width, width); ++x) {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        out.insert(out.end(), p, p + 3);
      }
    return out;
  }
};

class GameKeyboardX11Test : public testing::Test {
 protected:
  void SetUp() override { OMR_SKIP_UNLESS_X11(); }
  void TearDown() override {
    platform::SetDialogFrameHook(nullptr);
    m_tool.reset();
    if (!m_host) return;
    ASSERT_TRUE(m_game.SettingProxy().Set(6, 0));
    m_game.Shutdown();
    for (int i = 0; i < 200 && m_game.PumpMessages(5); ++i) {
    }
  }

  // The game's window (its own activation raises it, as in a run) and a tool it owns over its
  // right edge, which opens with the keyboard.
  void OpenGameAndTool(bool managed) {
    m_managed = managed;
    m_host = platform::CreateSDLHostServices();
    m_game.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_game.UseHost(m_host.get());
    ASSERT_TRUE(m_game.Create(nullptr, 640, 480, "x11", m_dir.Path().string() + "/"));
    platform::Window& game = *m_game.GetPlatformWindow();
    m_gameX = omrtest::XWindowOf(game);
    ASSERT_TRUE(PumpUntil([&] { return Framed(m_gameX, 480); })) << "the game never showed";
    ASSERT_TRUE(game.GetClientPos(&m_gameArea.x, &m_gameArea.y));
    ASSERT_TRUE(game.GetClientSize(&m_gameArea.width, &m_gameArea.height));
    m_tool = m_host->toolWindows->CreateToolWindow();
    platform::WindowParams params;
    params.title = "tool";
    params.clientWidth = 300;
    params.clientHeight = 200;
    params.placed = true;
    params.x = m_gameArea.x + m_gameArea.width - 150;
    params.y = m_gameArea.y + 100;
    params.owner = &game;
    ASSERT_TRUE(m_tool->Create(params));
    m_tool->Show(platform::WindowVisibility::kShown);
    m_toolX = omrtest::XWindowOf(*m_tool);
    ASSERT_TRUE(PumpUntil([&] {
      return Framed(m_toolX, 200) && Above(m_toolX, m_gameX) && omrtest::X11InputFocus() == m_toolX;
    })) << "the tool did not open over the game with the keyboard";
    // The game hears of its activation and its end, as a running game has by then.
    Settle();
  }

  bool Framed(uint64_t x, int32_t clientHeight) {
    X11Rect frame;
    return omrtest::X11Viewable(x) &&
           (!m_managed || (omrtest::X11FrameRect(x, &frame) && frame.height > clientHeight));
  }

  // Pumps the game and the tool until the condition holds, for at most a minute: the machine may
  // be busy, and a window manager restacks in its own time.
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
    if (!m_tool) return;
    platform::WindowMessage message;
    while (m_tool->PeekMessage(&message)) {
    }
    const std::vector<uint32_t> grey(300 * 200, 0xFF808080u);
    m_tool->PresentImage(reinterpret_cast<const uint8_t*>(grey.data()), 300, 200);
  }
  // Every request made so far has reached the window manager and been handled, and the game and
  // the tool have read what the server told them: what is seen now stays.
  void Settle() {
    if (m_managed) {
      EXPECT_TRUE(omrtest::X11WindowManagerCaughtUp());
    }
    for (int i = 0; i < 20; ++i) Pump();
  }

  // The other program shown and framed, then given the keyboard, and all of it settled.
  void GiveTheKeyboardTo(omrtest::X11OtherProgram& other) {
    const uint64_t otherX = other.Window();
    ASSERT_NE(otherX, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Framed(otherX, 300); }));
    other.TakeKeyboard();
    ASSERT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == otherX; }));
    Settle();
  }

  omrtest::TempDir m_dir;
  omrtest::ScopedOpenbox m_openbox;
  omrtest::MessageCapture m_boxes;
  std::unique_ptr<platform::HostServices> m_host;
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_game;
  std::unique_ptr<platform::Window> m_tool;
  bool m_managed = false;
  std::string m_desktop = "bare";  // the shots' desktop
  uint64_t m_gameX = 0, m_toolX = 0;
  X11Rect m_gameArea;

  void ClickTakesTheKeyboard(bool nobodyHasIt, bool onTheStrip);
  void BoxLeavesAnotherProgramsKeyboard(bool managed, bool clickToAnswer);
  // Answers the next box with Return once it has held the keyboard for a while; false when it
  // never did.
  void ClickOnTheGameUnderABox(bool managed);
  bool AnswerBoxByReturn();
  void ToolStaysAboveInFullScreen(bool managed);
};

/* ===== a click on the game ===== */

// A person clicks the game's picture or an empty part of its menu strip while the tool has the
// keyboard, or while nobody has it (a window that had it went away).
void GameKeyboardX11Test::ClickTakesTheKeyboard(bool nobodyHasIt, bool onTheStrip) {
  ASSERT_NO_FATAL_FAILURE(OpenGameAndTool(false));
  if (nobodyHasIt) {
    std::unique_ptr<platform::Window> gone = m_host->toolWindows->CreateToolWindow();
    platform::WindowParams params;
    params.title = "gone";
    params.clientWidth = 100;
    params.clientHeight = 80;
    ASSERT_TRUE(gone->Create(params));
    gone->Show(platform::WindowVisibility::kShown);
    const uint64_t goneX = omrtest::XWindowOf(*gone);
    ASSERT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == goneX; }));
    gone.reset();
    ASSERT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == 0; }))
        << "the keyboard went to " << omrtest::X11InputFocus();
  }
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(m_game.GetPlatformWindow()->GetDisplayMetrics(&metrics));
  const int32_t y = onTheStrip ? m_gameArea.y - metrics.menuHeight / 2 : m_gameArea.y + 40;
  ASSERT_TRUE(person.PressOnScreen(m_gameArea.x + 400, y)) << "the X server has no XTEST extension";
  platform::Window& game = *m_game.GetPlatformWindow();
  EXPECT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == m_gameX && game.HasFocus(); }))
      << "the click left the keyboard on " << omrtest::X11InputFocus();
  Settle();
  EXPECT_TRUE(Above(m_toolX, m_gameX)) << "the game came up over the tool it owns";
  SaveScreen(std::string("game_click_") + (onTheStrip ? "strip" : "picture") +
             (nobodyHasIt ? "_from_nobody_bare" : "_from_tool_bare"));
}

TEST_F(GameKeyboardX11Test, AClickOnTheGameTakesTheKeyboardFromAToolWithoutAWindowManager) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  ClickTakesTheKeyboard(false, false);
}

TEST_F(GameKeyboardX11Test, AClickOnTheGameTakesTheKeyboardNobodyHadWithoutAWindowManager) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  ClickTakesTheKeyboard(true, false);
}

TEST_F(GameKeyboardX11Test, AClickOnTheGamesStripTakesTheKeyboardWithoutAWindowManager) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  ClickTakesTheKeyboard(false, true);
}

/* ===== a box while another program has the keyboard ===== */

// The box shows in front; a Return goes to the other program. Then the box is closed, or a person
// clicks its OK button.
void GameKeyboardX11Test::BoxLeavesAnotherProgramsKeyboard(bool managed, bool clickToAnswer) {
  ASSERT_NO_FATAL_FAILURE(OpenGameAndTool(managed));
  // The other program lies over the game's left part.
  omrtest::X11OtherProgram other({m_gameArea.x - 60, m_gameArea.y + 40, 400, 300});
  ASSERT_NO_FATAL_FAILURE(GiveTheKeyboardTo(other));
  const uint64_t otherX = other.Window();
  ASSERT_EQ(omrtest::X11InputFocus(), otherX);
  ASSERT_TRUE(Above(otherX, m_gameX)) << "the other program did not open over the game";

  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  const std::string display = m_desktop;
  int frames = 0, shown = 0, typedAt = 0;
  bool lost = false, covered = false, timedOut = false, clicked = false;
  platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout& layout) {
    ++frames;
    if (frames == 6000) {
      timedOut = true;
      box.PostMessage({platform::WM_CLOSE, 0, 0});
    }
    const uint64_t boxX = omrtest::XWindowOf(box);
    if (!omrtest::X11Viewable(boxX)) return;
    ++shown;
    if (!clicked) lost |= omrtest::X11InputFocus() != otherX;
    if (typedAt == 0 && shown >= 60) {
      covered = !Above(boxX, otherX) || !Above(boxX, m_gameX);
      SaveScreen("box_over_other_program_" + display);
      person.TypeToFocus("\n");
      typedAt = frames;
    }
    // Had the box taken the Return, it would have ended with OK by now.
    if (typedAt == 0 || frames < typedAt + 60) return;
    if (!clickToAnswer) {
      if (frames == typedAt + 60) box.PostMessage({platform::WM_CLOSE, 0, 0});
      return;
    }
    X11Rect client;
    const platform::DialogRect& ok = layout.at(platform::kDialogOk);
    if (!clicked && omrtest::X11ClientOrigin(boxX, &client.x, &client.y)) {
      person.PressOnScreen(client.x + ok.x + ok.width / 2, client.y + ok.y + ok.height / 2);
      clicked = true;
    }
  });
  platform::DialogTemplate dialog = omrtest::SmallBoxTemplate("GameKeyboard");
  omrtest::PlainDialogLogic logic;
  const int end = platform::RunDialogWindow(dialog, logic, m_game.GetPlatformWindow());
  platform::SetDialogFrameHook(nullptr);
  EXPECT_FALSE(timedOut) << (clicked ? "a click on OK did not answer the box"
                                     : "the box never showed");
  EXPECT_FALSE(lost) << "the box took the keyboard from the other program";
  // fluxbox raises a window only into the tree of the one with the keyboard, whoever asks, and
  // leaves the box under the other program (its screen shows it so): there the row checks the
  // rest and is skipped at its end, saying so.
  const bool underOnFluxbox = m_desktop == "fluxbox" && covered;
  if (!underOnFluxbox) {
    EXPECT_FALSE(covered) << "the box did not show in front";
  }
  EXPECT_EQ(end, clickToAnswer ? platform::kDialogOk : platform::kDialogCancel)
      << "a Return meant for the other program answered the box";
  Settle();
  EXPECT_EQ(omrtest::X11InputFocus(), otherX)
      << "the keyboard did not go back to the other program";
  // When fluxbox does raise the box in front (about 1 run in 4 on a loaded machine), it raises
  // the game the box belongs to with it, and the game stays over the other program after the box:
  // the row says so by its skip.
  const bool raisedWithBoxOnFluxbox = m_desktop == "fluxbox" && !covered && !Above(otherX, m_gameX);
  if (!raisedWithBoxOnFluxbox) {
    EXPECT_TRUE(Above(otherX, m_gameX)) << "the game came up over the other program";
  }
  EXPECT_TRUE(Above(m_toolX, m_gameX)) << "the game came up over the tool it owns";
  SaveScreen("box_gone_other_program_" + display + (clickToAnswer ? "_clicked" : ""));
  if (underOnFluxbox)
    GTEST_SKIP() << "whether the box shows in front: fluxbox keeps it under the program with the "
                    "keyboard, whoever asks it to raise the box (the rest of the row was checked)";
  if (raisedWithBoxOnFluxbox)
    GTEST_SKIP() << "whether the game stays under the other program: fluxbox raised the game "
                    "with the box in front of it, and it stayed there after the box (the rest of "
                    "the row was checked)";
}

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class GameKeyboardDesktopX11Test : public GameKeyboardX11Test,
                                   public testing::WithParamInterface<omrtest::Desktop> {
 protected:
  void SetUp() override {
    GameKeyboardX11Test::SetUp();
    if (IsSkipped()) return;
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
    m_desktop = omrtest::DesktopName(GetParam());
  }
  bool Managed() const { return GetParam() != omrtest::Desktop::kBare; }

  omrtest::ScopedWindowManager m_manager{GetParam()};
};

TEST_P(GameKeyboardDesktopX11Test, ABoxLeavesAnotherProgramsKeyboard) {
  BoxLeavesAnotherProgramsKeyboard(Managed(), false);
}

TEST_P(GameKeyboardDesktopX11Test, AClickedBoxGivesTheKeyboardBackToAnotherProgram) {
  BoxLeavesAnotherProgramsKeyboard(Managed(), true);
}

INSTANTIATE_TEST_SUITE_P(Desktops, GameKeyboardDesktopX11Test, OMR_DESKTOP_ROWS);

/* ===== a click on the game while a box is up ===== */

// Another program has the keyboard as a box opens; a person then clicks the game's picture beside
// the box. The game comes up over that program with its tool above it and the box above both, and
// the box takes the keyboard; once the box is answered the keyboard goes to the game, the window
// the person chose last, not back to the other program.
void GameKeyboardX11Test::ClickOnTheGameUnderABox(bool managed) {
  ASSERT_NO_FATAL_FAILURE(OpenGameAndTool(managed));
  const std::string display = managed ? "openbox" : "bare";
  omrtest::X11OtherProgram other({m_gameArea.x - 60, m_gameArea.y + 40, 400, 300});
  ASSERT_NO_FATAL_FAILURE(GiveTheKeyboardTo(other));
  const uint64_t otherX = other.Window();

  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  int frames = 0, shown = 0, holding = 0;
  bool clicked = false, looked = false, timedOut = false;
  bool toolOverGame = false, boxOverTool = false, gameOverOther = false;
  platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
    if (++frames == 6000) {
      timedOut = true;
      box.PostMessage({platform::WM_CLOSE, 0, 0});
    }
    const uint64_t boxX = omrtest::XWindowOf(box);
    if (!omrtest::X11Viewable(boxX) || ++shown < 30) return;
    if (!clicked) {
      // Below the box, right of the other program, left of the tool.
      clicked = person.PressOnScreen(m_gameArea.x + 420, m_gameArea.y + m_gameArea.height - 20);
      return;
    }
    // The box takes the keyboard back from the clicked game, whose activation has come by then.
    holding = omrtest::X11InputFocus() == boxX && box.HasFocus() ? holding + 1 : 0;
    if (looked || holding < 60) return;
    toolOverGame = Above(m_toolX, m_gameX);
    boxOverTool = Above(boxX, m_toolX);
    gameOverOther = Above(m_gameX, otherX);
    SaveScreen("box_game_clicked_" + display);
    person.TypeToFocus("\n");
    looked = true;
  });
  platform::DialogTemplate dialog = omrtest::SmallBoxTemplate("GameKeyboard");
  omrtest::PlainDialogLogic logic;
  const int end = platform::RunDialogWindow(dialog, logic, m_game.GetPlatformWindow());
  platform::SetDialogFrameHook(nullptr);
  ASSERT_TRUE(clicked) << "the X server has no XTEST extension";
  EXPECT_FALSE(timedOut) << "the box did not take the keyboard back from the game";
  EXPECT_TRUE(looked);
  EXPECT_EQ(end, platform::kDialogOk) << "Return did not answer the box";
  EXPECT_TRUE(toolOverGame) << "the clicked game came up over the tool it owns";
  EXPECT_TRUE(boxOverTool) << "the box lies under the tool";
  EXPECT_TRUE(gameOverOther) << "the clicked game stayed under the other program";
  platform::Window& game = *m_game.GetPlatformWindow();
  EXPECT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == m_gameX && game.HasFocus(); }))
      << "the keyboard went to " << omrtest::X11InputFocus() << ", not the clicked game";
  Settle();
  EXPECT_EQ(omrtest::X11InputFocus(), m_gameX);
  EXPECT_TRUE(Above(m_toolX, m_gameX)) << "the tool lies under the game after the box";
  SaveScreen("box_game_clicked_answered_" + display);
}

TEST_F(GameKeyboardX11Test,
       AClickOnTheGameUnderABoxKeepsItsToolAboveAndGetsItTheKeyboardWithoutAWindowManager) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  ClickOnTheGameUnderABox(false);
}

TEST_F(GameKeyboardX11Test,
       AClickOnTheGameUnderABoxKeepsItsToolAboveAndGetsItTheKeyboardUnderOpenbox) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  ClickOnTheGameUnderABox(true);
}

/* ===== full screen ===== */

bool GameKeyboardX11Test::AnswerBoxByReturn() {
  omrtest::XPerson person;
  int frames = 0, holding = 0;
  bool typed = false;
  platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
    if (++frames == 6000) box.PostMessage({platform::WM_CLOSE, 0, 0});
    holding =
        omrtest::X11InputFocus() == omrtest::XWindowOf(box) && box.HasFocus() ? holding + 1 : 0;
    if (typed || holding < 30) return;
    person.TypeToFocus("\n");
    typed = true;
  });
  platform::DialogTemplate dialog = omrtest::SmallBoxTemplate("GameKeyboard");
  omrtest::PlainDialogLogic logic;
  const int end = platform::RunDialogWindow(dialog, logic, m_game.GetPlatformWindow());
  platform::SetDialogFrameHook(nullptr);
  return typed && end == platform::kDialogOk;
}

// The game, with the keyboard, goes to full screen by Alt+Enter while its tool is open, and a box
// is answered over it: the tool stays above the game's picture throughout, as over a window.
void GameKeyboardX11Test::ToolStaysAboveInFullScreen(bool managed) {
  ASSERT_NO_FATAL_FAILURE(OpenGameAndTool(managed));
  const std::string display = managed ? "openbox" : "bare";
  platform::Window& game = *m_game.GetPlatformWindow();
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  person.Focus(m_gameX);
  ASSERT_TRUE(PumpUntil([&] { return game.HasFocus(); }));
  Settle();
  ASSERT_TRUE(Above(m_toolX, m_gameX)) << "the game's activation put it over its tool";
  Shot screen;
  ASSERT_TRUE(screen.Read());
  const auto fullScreen = [&] {
    X11Rect client;
    return game.GetClientPos(&client.x, &client.y) &&
           game.GetClientSize(&client.width, &client.height) && client.x == 0 && client.y == 0 &&
           client.width == screen.width && client.height == screen.height;
  };
  platform::HostEvent altEnter;
  altEnter.kind = platform::HostEventKind::kKeyDown;
  altEnter.virtualKey = platform::VK_RETURN;
  altEnter.alt = true;
  ASSERT_TRUE(game.InjectEvent(altEnter));
  ASSERT_TRUE(PumpUntil(fullScreen)) << "Alt+Enter gave no full screen";
  Settle();
  X11Rect tool;
  ASSERT_TRUE(m_tool->GetClientPos(&tool.x, &tool.y));
  ASSERT_TRUE(m_tool->GetClientSize(&tool.width, &tool.height));
  // The tool's grey picture shows over the game's.
  const std::vector<uint8_t> grey(size_t(tool.width) * size_t(tool.height) * 3, 0x80);
  const auto toolShown = [&](const std::string& name) {
    Shot now;
    if (!now.Read()) return false;
    omrtest::SavePixelsShot(now.rgba, now.width, now.height, name);
    return now.Pixels(tool) == grey;
  };
  EXPECT_TRUE(Above(m_toolX, m_gameX)) << "Alt+Enter put the game over its tool";
  EXPECT_TRUE(toolShown("full_screen_tool_" + display))
      << "the tool's picture is not on the screen";

  EXPECT_TRUE(AnswerBoxByReturn()) << "Return did not answer the box";
  EXPECT_TRUE(PumpUntil([&] { return omrtest::X11InputFocus() == m_gameX && game.HasFocus(); }))
      << "the keyboard did not go back to the game";
  Settle();
  EXPECT_TRUE(fullScreen()) << "the game left full screen";
  EXPECT_TRUE(Above(m_toolX, m_gameX)) << "after the box the game lies over its tool";
  EXPECT_TRUE(toolShown("full_screen_tool_after_box_" + display))
      << "the tool's picture is not on the screen after the box";
  EXPECT_TRUE(m_game.LeaveFullScreen());
  EXPECT_TRUE(PumpUntil([&] { return !fullScreen(); }));
}

TEST_F(GameKeyboardX11Test, TheToolStaysAboveTheGameInFullScreenAndAfterABoxWithoutAWindowManager) {
  OMR_SKIP_IF_A_MANAGER_RUNS();
  ToolStaysAboveInFullScreen(false);
}

TEST_F(GameKeyboardX11Test, TheToolStaysAboveTheGameInFullScreenAndAfterABoxUnderOpenbox) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  ToolStaysAboveInFullScreen(true);
}

}  // namespace game_keyboard
