// Message boxes leave the game as it was, through the X server, without a window manager and under
// openbox: the keyboard goes back to the game when a box is answered; a game in full screen stays
// so under a box and after it, its picture kept; the first box of a run lies above the game
// window; the game's and a tool's pictures are drawn again where a box uncovers them; a minimised
// tool dialog brings back what it took with it. A long box keeps its buttons below a scrolling
// text inside the screen, a shorter one is sized to its text, and Tab, Space and Return work its
// buttons with a visible focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"
#include "support/dialog_templates.h"
#include "support/graph_engine_frame.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/viewer_parts.h"  // the red of the pictures
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

// Named: the suite shares a unity unit with others that have helpers of the same names.
namespace box_state {

using omrtest::X11Rect;

bool Holds(const X11Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

bool Moved(const X11Rect& now, const X11Rect& before) {
  return now.x != before.x || now.y != before.y;
}

struct Shot {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  bool Read() { return omrtest::ReadX11Screen(&rgba, &width, &height); }
  const uint8_t* At(int32_t x, int32_t y) const {
    return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
  // Pixels of the area within 2 a channel of the colour.
  int Count(const X11Rect& area, const uint8_t colour[3]) const {
    int count = 0;
    for (int32_t y = std::max(area.y, 0); y < std::min(area.y + area.height, height); ++y)
      for (int32_t x = std::max(area.x, 0); x < std::min(area.x + area.width, width); ++x) {
        const uint8_t* p = At(x, y);
        count += std::abs(p[0] - colour[0]) <= 2 && std::abs(p[1] - colour[1]) <= 2 &&
                 std::abs(p[2] - colour[2]) <= 2;
      }
    return count;
  }
};

// The pixels of the area that differ between the two screens, outside the rectangles left out.
int Differences(const Shot& a, const Shot& b, const X11Rect& area,
                const std::vector<X11Rect>& out) {
  int count = 0;
  for (int32_t y = std::max(area.y, 0); y < std::min(area.y + area.height, a.height); ++y)
    for (int32_t x = std::max(area.x, 0); x < std::min(area.x + area.width, a.width); ++x) {
      if (std::any_of(out.begin(), out.end(), [&](const X11Rect& r) { return Holds(r, x, y); }))
        continue;
      count += !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
    }
  return count;
}

// The client area of a window on the screen.
X11Rect ClientOnScreen(platform::Window& window) {
  X11Rect r;
  window.GetClientPos(&r.x, &r.y);
  window.GetClientSize(&r.width, &r.height);
  return r;
}

// The server gives the box the keys, and SDL has heard so (keys name the window it last heard of).
bool HasKeyboard(platform::Window& box) {
  return omrtest::X11InputFocus() == omrtest::XWindowOf(box) && box.HasFocus();
}

bool HasState(platform::Window& window, const char* state) {
  const std::vector<std::string> states =
      omrtest::X11AtomProperty(omrtest::XWindowOf(window), "_NET_WM_STATE");
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Pumps the game until the condition holds; false once a generous while has passed without it
// (the machine may be loaded: only a state that never comes is a fault).
bool PumpUntilState(halm0::CMainSystem& system, const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    system.MainWindow().PumpMessages(10);
  }
  return true;
}

/* Drives the box shown next from the frame hook: once it has the keyboard and `ready` says so,
 * calls `look` and then types the keys to it. A box that stays is closed after a generous while,
 * and that is a failure of its own. */
class BoxPerson {
 public:
  BoxPerson(omrtest::XPerson& person, const char* keys) : m_person(person), m_keys(keys) {
    platform::SetDialogFrameHook(
        [this](platform::Window& box, const platform::DialogLayout& l) { Frame(box, l); });
  }
  ~BoxPerson() { platform::SetDialogFrameHook(nullptr); }
  BoxPerson(const BoxPerson&) = delete;
  BoxPerson& operator=(const BoxPerson&) = delete;

  std::function<bool(platform::Window&, int frame)> m_ready;  // may be empty
  std::function<void(platform::Window&, const platform::DialogLayout&)> m_look;
  int m_frames = 0;
  bool m_typed = false;
  bool m_timedOut = false;
  int m_losses = 0;  // times the box had the keyboard and lost it
  int Holding() const { return m_holding; }

 private:
  void Frame(platform::Window& box, const platform::DialogLayout& layout) {
    ++m_frames;
    // A generous while, and less once the keys have gone (they did nothing).
    if (m_frames == 6000 || (m_typed && m_frames == m_typedFrame + 600)) {
      m_timedOut = true;
      box.PostMessage({platform::WM_CLOSE, 0, 0});
    }
    // A window manager may still be handing the keyboard round (to a game just made): the box
    // holds it for a while first.
    const bool has = HasKeyboard(box);
    m_losses += m_holding > 0 && !has;
    m_holding = has ? m_holding + 1 : 0;
    if (m_typed || m_holding < 20) return;
    if (m_ready && !m_ready(box, m_frames)) return;
    if (m_look) m_look(box, layout);
    m_person.TypeToFocus(m_keys);
    m_typed = true;
    m_typedFrame = m_frames;
  }

  omrtest::XPerson& m_person;
  const char* m_keys;
  int m_typedFrame = 0;
  int m_holding = 0;
};

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class BoxStateX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "BoxStateX11"));
  }
  std::string Desktop() const { return omrtest::DesktopName(GetParam()); }
  void TearDown() override { platform::SetDialogFrameHook(nullptr); }

  // The game with its picture drawn (red), on the boxes a person gets; the body runs once the
  // game has settled, unless it asks to come first.
  void InGame(
      const std::function<void(halm0::CMainSystem&, platform::Window&, omrtest::XPerson&)>& body,
      bool settle = true) {
    omrtest::WithGameInProcess(
        m_game.Path(), [&](halm0::CMainSystem& system, platform::Window& main) {
          platform::ScopedHostMessageBoxes hostBoxes(*platform::ProcessHostServices());
          omrtest::XPerson person;
          ASSERT_TRUE(person.Ready());
          if (!settle) {
            body(system, main, person);
            return;
          }
          omrtest::SettleGame(system);
          IGraphEngine* engine = system.MainWindow().GetGraphEngine();
          ASSERT_NE(engine, nullptr);
          omrtest::ClearingListener picture(0xFF000000u | uint32_t(omrtest::kViewerRed[0]) << 16 |
                                            uint32_t(omrtest::kViewerRed[1]) << 8 |
                                            omrtest::kViewerRed[2]);
          picture.Use(engine);
          engine->AddListener(&picture);
          system.MainWindow().Present();
          omrtest::SettleGame(system);
          body(system, main, person);
          engine->RemoveListener(&picture);
          engine->Release();
        });
  }

  // The game's picture shows the red part: the comparisons below compare a drawn picture.
  static void ExpectRedIn(const Shot& shot, const X11Rect& area) {
    EXPECT_GT(shot.Count(area, omrtest::kViewerRed), 500) << "the game's picture is not drawn";
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
  omrtest::ScopedWindowManager m_manager{GetParam()};

  void KeyboardComesBack();
  void BoxKeepsTheKeyboard();
  void FullScreenStays();
  void FirstBoxOnTop();
  void UncoveredPicturesRepaint();
  void LongBoxKeepsItsButtons();
  void BoxesFitTheirTexts();
  void KeysWorkTheButtons();
  void MinimisedToolDialog(const std::vector<int>& slots, bool answerAtOnce, bool search = false);
  void MinimisedSearchThenEscape(int escapeAfterMs);
};

/* ===== the keyboard after a box ===== */

void BoxStateX11Test::KeyboardComesBack() {
  InGame([&](halm0::CMainSystem& system, platform::Window& main, omrtest::XPerson& person) {
    BoxPerson box(person, "\n");
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                             platform::Sys("answered by Return"));
    EXPECT_TRUE(box.m_typed) << "the box never had the keyboard";
    EXPECT_FALSE(box.m_timedOut) << "Return did not answer the box";
    EXPECT_TRUE(omrtest::PumpGameUntil(
        system, [&] { return omrtest::X11InputFocus() == omrtest::XWindowOf(main); }))
        << "the keyboard went to " << omrtest::X11InputFocus() << ", not the game";
  });
}

TEST_P(BoxStateX11Test, TheKeyboardGoesBackToTheGameAfterABox) { KeyboardComesBack(); }

/* ===== the keyboard while a box is up ===== */

// The game window takes the keyboard while a box is up (a person's click, a window manager's
// choice): the box takes it back and keeps it, the game no longer asking for it.
void BoxStateX11Test::BoxKeepsTheKeyboard() {
  InGame([&](halm0::CMainSystem&, platform::Window& main, omrtest::XPerson& person) {
    BoxPerson box(person, "\n");
    int lossesBefore = -1;
    box.m_ready = [&](platform::Window&, int) {
      if (lossesBefore < 0) {
        lossesBefore = box.m_losses;
        person.Focus(omrtest::XWindowOf(main));
        return false;
      }
      return box.Holding() >= 120;
    };
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                             platform::Sys("the game takes the keyboard"));
    EXPECT_TRUE(box.m_typed) << "the box did not keep the keyboard";
    EXPECT_FALSE(box.m_timedOut);
    EXPECT_LE(box.m_losses - lossesBefore, 1)
        << "the box and the game traded the keyboard " << box.m_losses - lossesBefore << " times";
  });
}

TEST_P(BoxStateX11Test, TheBoxTakesBackTheKeyboardFromTheGame) { BoxKeepsTheKeyboard(); }

/* ===== full screen under a box ===== */

void BoxStateX11Test::FullScreenStays() {
  InGame([&](halm0::CMainSystem& system, platform::Window& main, omrtest::XPerson& person) {
    const bool managed = omrtest::X11WindowManagerRuns();
    Shot screen;
    ASSERT_TRUE(screen.Read());
    const X11Rect whole{0, 0, screen.width, screen.height};
    // The screen less a manager's own bars (fluxbox's, which it may stack over full screen).
    platform::DisplayMetrics metrics;
    ASSERT_TRUE(main.GetDisplayMetrics(&metrics));
    const X11Rect work{metrics.usable.x, metrics.usable.y, metrics.usable.width,
                       metrics.usable.height};
    // Away from the top edge, where full screen shows its menu.
    ASSERT_TRUE(person.MoveOnScreen(whole.width / 2, whole.height - 10));
    const auto fullScreen = [&] {
      const X11Rect client = ClientOnScreen(main);
      return client.width == whole.width && client.height == whole.height &&
             (!managed || HasState(main, "_NET_WM_STATE_FULLSCREEN"));
    };
    platform::HostEvent altEnter;
    altEnter.kind = platform::HostEventKind::kKeyDown;
    altEnter.virtualKey = platform::VK_RETURN;
    altEnter.alt = true;
    // The game has the keyboard, as a person's click or a window manager gives it.
    person.Focus(omrtest::XWindowOf(main));
    ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] { return main.HasFocus(); }));
    ASSERT_TRUE(main.InjectEvent(altEnter));
    bool full = false;
    for (int wait = 0; wait < 6 && !full; ++wait) full = omrtest::PumpGameUntil(system, fullScreen);
    const X11Rect client = ClientOnScreen(main);
    ASSERT_TRUE(full) << "Alt+Enter gave no full screen: " << client.width << "x" << client.height;
    omrtest::SettleGame(system);
    system.MainWindow().Present();
    omrtest::SettleGame(system);
    Shot before;
    ASSERT_TRUE(before.Read());
    ExpectRedIn(before, whole);

    bool fullUnderBox = false;
    int changed = -1;
    BoxPerson box(person, "\n");
    box.m_ready = [&](platform::Window&, int frames) { return frames >= 30; };
    box.m_look = [&](platform::Window& boxWindow, const platform::DialogLayout&) {
      fullUnderBox = fullScreen();
      X11Rect frame;
      Shot now;
      if (omrtest::X11FrameRect(omrtest::XWindowOf(boxWindow), &frame) && now.Read()) {
        changed = Differences(before, now, work, {frame});
        omrtest::SavePixelsShot(now.rgba, now.width, now.height,
                                "box_over_full_screen_" + Desktop());
      }
    };
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                             platform::Sys("over the full screen"));
    EXPECT_TRUE(box.m_typed) << "the box never had the keyboard";
    EXPECT_TRUE(fullUnderBox) << "the game left full screen under the box";
    EXPECT_EQ(changed, 0) << "the picture around the box is not the game's last";
    omrtest::SettleGame(system);
    EXPECT_TRUE(omrtest::PumpGameUntil(system, fullScreen)) << "the game left full screen";
    omrtest::SettleGame(system);
    EXPECT_TRUE(fullScreen()) << "the game left full screen after the box";
  });
}

// The rows with a window manager only: without one nobody answers a minimise.
class BoxStateManagedX11Test : public BoxStateX11Test {};

// Under openbox only: fluxbox shows more than the game's picture around a box over full screen,
// a matter of full screen without the tools' stacking in hand.
class BoxStateFullScreenX11Test : public BoxStateX11Test {};

TEST_P(BoxStateFullScreenX11Test, AGameInFullScreenStaysSoUnderABox) { FullScreenStays(); }

/* ===== the first box of a run ===== */

// The box comes before the game has taken anything the X server sends it, as a box of the
// start-up does; it lies above the game window once the game has had its activation.
void BoxStateX11Test::FirstBoxOnTop() {
  InGame(
      [&](halm0::CMainSystem&, platform::Window& main, omrtest::XPerson& person) {
        int boxPlace = -1, gamePlace = -1;
        BoxPerson box(person, "\n");
        box.m_ready = [&](platform::Window& boxWindow, int frames) {
          boxPlace = omrtest::X11StackPlace(omrtest::XWindowOf(boxWindow));
          gamePlace = omrtest::X11StackPlace(omrtest::XWindowOf(main));
          return frames >= 60;
        };
        platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                                 platform::Sys("the first box"));
        EXPECT_TRUE(box.m_typed) << "the box never had the keyboard";
        EXPECT_GE(gamePlace, 0);
        EXPECT_GT(boxPlace, gamePlace) << "the box lies under the game window";
        EXPECT_LE(box.m_losses, 2) << "the box and the game traded the keyboard";
      },
      false);
}

TEST_P(BoxStateX11Test, TheFirstBoxOfARunLiesAboveTheGame) { FirstBoxOnTop(); }

/* ===== pictures uncovered while a box is up ===== */

// The box, centred over the parts viewer's pixel view, is moved onto the game's picture, and then
// back onto the tool: each place it leaves shows what lay under it again, drawn by the tool and by
// the game while the box is still up.
void BoxStateX11Test::UncoveredPicturesRepaint() {
  const std::string desktop = Desktop();
  InGame([&](halm0::CMainSystem& system, platform::Window& main, omrtest::XPerson& person) {
    auto* viewer = dynamic_cast<dpparts::DPParts*>(system.DebugPlugin().GetPlugin(3));
    ASSERT_NE(viewer, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 3);
    ASSERT_NE(viewer->MainWindow(), nullptr);
    platform::Window* tool = viewer->MainWindow()->GetHwnd().Get();
    ASSERT_NE(tool, nullptr);
    // The screen as it shows both pictures, once it shows them drawn where the windows lie and
    // the same in two reads running.
    X11Rect game, toolArea;
    Shot before, previous;
    const uint8_t black[3] = {0, 0, 0};
    const bool drawn = PumpUntilState(system, [&] {
      game = ClientOnScreen(main);
      toolArea = ClientOnScreen(*tool);
      previous = std::move(before);
      if (!before.Read()) return false;
      const bool shown = before.Count(game, omrtest::kViewerRed) > 500 &&
                         before.Count(toolArea, black) < toolArea.width * toolArea.height / 2;
      return shown && previous.width == before.width && previous.height == before.height &&
             Differences(previous, before, game, {}) == 0 &&
             Differences(previous, before, toolArea, {}) == 0;
    });
    omrtest::SavePixelsShot(before.rgba, before.width, before.height,
                            "box_uncover_before_" + desktop);
    ASSERT_TRUE(drawn) << "the game's picture or the tool's is not drawn";

    int onTool = -1, onGame = -1;
    X11Rect last;
    BoxPerson box(person, "\n");
    int step = 0;
    // Each place is looked at once the box has moved, until it shows what lay under it again.
    box.m_ready = [&](platform::Window& boxWindow, int) {
      const uint64_t x = omrtest::XWindowOf(boxWindow);
      X11Rect frame;
      if (!omrtest::X11FrameRect(x, &frame)) return false;
      int32_t w = 0, h = 0;
      boxWindow.GetClientSize(&w, &h);
      Shot now;
      if (step == 0) {
        last = frame;
        boxWindow.SetWindowRect(game.x + game.width - w - 20, game.y + game.height - h - 40, w, h);
        step = 1;
      } else if (step == 1 && Moved(frame, last) && now.Read()) {
        onTool = Differences(before, now, last, {frame});
        if (onTool != 0) return false;
        omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_uncover_mid_" + desktop);
        last = frame;
        boxWindow.SetWindowRect(toolArea.x + toolArea.width - w - 40,
                                toolArea.y + toolArea.height - h - 40, w, h);
        step = 2;
      } else if (step == 2 && Moved(frame, last) && now.Read()) {
        onGame = Differences(before, now, last, {frame});
        if (onGame != 0) return false;
        omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_uncover_after_" + desktop);
        return true;
      }
      return false;
    };
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                             platform::Sys("moved across the windows"));
    EXPECT_TRUE(box.m_typed) << "the box was not moved over both windows";
    EXPECT_EQ(onTool, 0) << "the tool was not drawn again where the box left it";
    EXPECT_EQ(onGame, 0) << "the game's picture was not drawn again where the box left it";
    viewer->Close();
    omrtest::SettleGame(system);
  });
}

TEST_P(BoxStateX11Test, WhatABoxUncoversIsDrawnAgain) { UncoveredPicturesRepaint(); }

/* ===== a minimised tool dialog ===== */

// A person minimises a dialog of a tool (the last one opened): the game and the tools, which the
// window manager takes with it, come back with it and show their pictures, and nothing is left
// minimised once it is answered.
void BoxStateX11Test::MinimisedToolDialog(const std::vector<int>& slots, bool answerAtOnce,
                                          bool search) {
  InGame([&](halm0::CMainSystem& system, platform::Window& main, omrtest::XPerson& person) {
    std::vector<platform::Window*> tools;
    for (int slot : slots) {
      system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(slot));
      const win32only::HWND top =
          omrtest::kDebugTools[slot].top(system.DebugPlugin().GetPlugin(slot));
      ASSERT_NE(top.Get(), nullptr) << omrtest::kDebugTools[slot].name;
      tools.push_back(top.Get());
    }
    platform::Window* tool = tools.back();
    omrtest::SettleGame(system, 60);
    const uint64_t gameX = omrtest::XWindowOf(main);
    std::vector<uint64_t> toolsX;
    for (platform::Window* each : tools) toolsX.push_back(omrtest::XWindowOf(*each));
    auto allShown = [&] {
      return omrtest::X11Viewable(gameX) &&
             std::all_of(toolsX.begin(), toolsX.end(),
                         [](uint64_t x) { return omrtest::X11Viewable(x); });
    };
    const X11Rect game = ClientOnScreen(main), toolArea = ClientOnScreen(*tool);
    Shot before;
    ASSERT_TRUE(before.Read());
    ExpectRedIn(before, game);

    int frames = 0, iconifiedAt = 0, backAt = 0;
    bool tookOthers = false, escaped = false, timedOut = false;
    int toolChanged = -1, gameRed = -1;
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      ++frames;
      const uint64_t x = omrtest::XWindowOf(dialog);
      if (frames == 6000) {
        timedOut = true;
        dialog.PostMessage({platform::WM_CLOSE, 0, 0});
      }
      if (iconifiedAt == 0) {
        if (frames >= 10 && omrtest::X11InputFocus() == x) {
          person.Iconify(x);
          iconifiedAt = frames;
        }
        return;
      }
      tookOthers |= !allShown();
      if (backAt == 0 && omrtest::X11Viewable(x) && allShown() && frames > iconifiedAt + 10)
        backAt = frames;
      if (answerAtOnce && !escaped && omrtest::X11Viewable(x) && omrtest::X11InputFocus() == x) {
        person.Escape(x);
        escaped = true;
      }
      if (backAt != 0 && !escaped && frames >= backAt + 60 && omrtest::X11InputFocus() == x) {
        X11Rect frame;
        Shot now;
        if (omrtest::X11FrameRect(x, &frame) && now.Read()) {
          toolChanged = Differences(before, now, toolArea, {frame});
          gameRed = now.Count(game, omrtest::kViewerRed);
          omrtest::SavePixelsShot(
              now.rgba, now.width, now.height,
              "box_dialog_back_" + Desktop() + "_" + std::to_string(tools.size()));
        }
        person.Escape(x);
        escaped = true;
      }
    });
    if (search) {
      // The variable viewer's own: 編集(E) → 検索(F)...
      auto* variables = dynamic_cast<dpvariable::CApp*>(system.DebugPlugin().GetPlugin(1));
      ASSERT_NE(variables, nullptr);
      variables->OnCommand(variables->GetHwnd(), dpvariable::kCmdSearch, 0);
    } else {
      platform::DialogTemplate dialog = omrtest::SmallBoxTemplate(
          platform::Sys("BoxState dialog"), platform::Sys("minimised and back"));
      omrtest::PlainDialogLogic logic;
      EXPECT_EQ(platform::RunDialogWindow(dialog, logic, tool), platform::kDialogCancel);
    }
    platform::SetDialogFrameHook(nullptr);
    EXPECT_TRUE(escaped) << "the dialog did not come back to be answered";
    EXPECT_FALSE(timedOut) << "the dialog did not come back to be answered";
    if (!answerAtOnce) {
      EXPECT_NE(backAt, 0) << "the game and the tools stayed minimised while the dialog was up";
      EXPECT_EQ(toolChanged, 0) << "the tool's picture is not drawn after it came back";
      EXPECT_GT(gameRed, 500) << "the game's picture is not drawn after it came back";
    }
    EXPECT_TRUE(omrtest::PumpGameUntil(system, allShown)) << "the game or a tool is left minimised";
    if (!tookOthers) std::printf("[ note ] the window manager minimised the dialog alone\n");
    if (auto* viewer = dynamic_cast<dpparts::DPParts*>(system.DebugPlugin().GetPlugin(3)))
      viewer->Close();
    omrtest::SettleGame(system);
  });
}

// The parts viewer's dialog, answered once all is back; the variable viewer's search (編集(E) →
// 検索(F)...) with the parts viewer open too, answered as soon as it is back with the keyboard.
TEST_P(BoxStateManagedX11Test, AMinimisedToolDialogLeavesNothingMinimised) {
  MinimisedToolDialog({3}, false);
}

TEST_P(BoxStateManagedX11Test, TheVariableViewersMinimisedSearchLeavesNothingMinimised) {
  MinimisedToolDialog({3, 1}, true, true);
}

/* The variable viewer's search (編集(E) → 検索(F)...), with the parts viewer open too, is minimised
 * as a task bar or the frame's button asks (WM_CHANGE_STATE, iconic, to the root window), and
 * Escape is pressed on the keyboard at once, a second later or three seconds later; while the
 * search is still up once it has come back with the keyboard, Escape again (where the manager
 * refused the minimise and the search kept the keyboard, the first Escape must end it). Once it has
 * gone, every window shown before it opened is shown again, WM_STATE Normal, and stays so, and the
 * keyboard is back on the window that had it. */
// Over the window managers and icewm, which refuses the minimise: its search keeps the keyboard.
class BoxStateMinimisedSearchX11Test : public BoxStateX11Test {};

void BoxStateX11Test::MinimisedSearchThenEscape(int escapeAfterMs) {
  InGame([&](halm0::CMainSystem& system, platform::Window& main, omrtest::XPerson& person) {
    std::vector<uint64_t> shown{omrtest::XWindowOf(main)};
    for (int slot : {3, 1}) {
      system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(slot));
      const win32only::HWND top =
          omrtest::kDebugTools[slot].top(system.DebugPlugin().GetPlugin(slot));
      ASSERT_NE(top.Get(), nullptr) << omrtest::kDebugTools[slot].name;
      shown.push_back(omrtest::XWindowOf(*top.Get()));
    }
    auto normal = [](uint64_t x) { return omrtest::X11Viewable(x) && omrtest::X11WmState(x) == 1; };
    auto allNormal = [&] { return std::all_of(shown.begin(), shown.end(), normal); };
    ASSERT_TRUE(PumpUntilState(system, allNormal)) << "the game and the tools did not show";
    omrtest::SettleGame(system, 60);
    const uint64_t keyboardBefore = omrtest::X11InputFocus();

    using Clock = std::chrono::steady_clock;
    Clock::time_point iconifiedAt;
    int frames = 0, escapes = 0, holding = 0;
    bool iconified = false, timedOut = false, wentAway = false;
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      ++frames;
      const uint64_t x = omrtest::XWindowOf(dialog);
      if (frames == 6000) {
        timedOut = true;
        dialog.PostMessage({platform::WM_CLOSE, 0, 0});
      }
      holding = omrtest::X11InputFocus() == x ? holding + 1 : 0;
      if (!iconified) {
        if (holding >= 10) {
          person.Iconify(x);
          iconified = true;
          iconifiedAt = Clock::now();
        }
        return;
      }
      wentAway |= !omrtest::X11Viewable(x) || omrtest::X11WmState(x) != 1 || holding == 0;
      if (escapes == 0) {
        if (Clock::now() - iconifiedAt >= std::chrono::milliseconds(escapeAfterMs)) {
          ASSERT_TRUE(person.EscapeOnKeyboard()) << "the X server has no XTEST extension";
          escapes = 1;
          holding = 0;
        }
        return;
      }
      // Still up: once it has held the keyboard a while, Escape again.
      if (holding >= 60 && escapes < 5) {
        person.EscapeOnKeyboard();
        ++escapes;
        holding = 0;
      }
    });
    auto* variables = dynamic_cast<dpvariable::CApp*>(system.DebugPlugin().GetPlugin(1));
    ASSERT_NE(variables, nullptr);
    variables->OnCommand(variables->GetHwnd(), dpvariable::kCmdSearch, 0);
    platform::SetDialogFrameHook(nullptr);
    EXPECT_TRUE(iconified) << "the search never had the keyboard";
    EXPECT_FALSE(timedOut) << "Escape did not end the search";
    std::printf("[ note ] Escape pressed %d time(s)\n", escapes);
    // A manager that refuses the minimise (icewm) leaves the search up with the keyboard: the
    // first Escape ends it.
    if (!wentAway) {
      EXPECT_EQ(escapes, 1) << "the search kept the keyboard and the first Escape was lost";
    }
    // Shown again, and still so once the manager has handled all and a while has passed.
    EXPECT_TRUE(PumpUntilState(system, allNormal)) << "a window is left minimised";
    for (int round = 0; round < 4; ++round) {
      EXPECT_TRUE(omrtest::X11WindowManagerCaughtUp());
      omrtest::SettleGame(system, 100);
      for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(normal(shown[i])) << "window " << i << " (0 is the game) is minimised again, "
                                      << "WM_STATE " << omrtest::X11WmState(shown[i]);
    }
    EXPECT_EQ(omrtest::X11InputFocus(), keyboardBefore) << "the keyboard did not come back";
    Shot now;
    if (now.Read())
      omrtest::SavePixelsShot(
          now.rgba, now.width, now.height,
          "box_search_minimised_" + Desktop() + "_escape_" + std::to_string(escapeAfterMs));
    if (auto* viewer = dynamic_cast<dpparts::DPParts*>(system.DebugPlugin().GetPlugin(3)))
      viewer->Close();
    omrtest::SettleGame(system);
  });
}

TEST_P(BoxStateMinimisedSearchX11Test, AMinimisedSearchEndedByEscapeAtOnceLeavesAllShown) {
  MinimisedSearchThenEscape(0);
}

TEST_P(BoxStateMinimisedSearchX11Test, AMinimisedSearchEndedByEscapeASecondLaterLeavesAllShown) {
  MinimisedSearchThenEscape(1000);
}

TEST_P(BoxStateMinimisedSearchX11Test,
       AMinimisedSearchEndedByEscapeThreeSecondsLaterLeavesAllShown) {
  MinimisedSearchThenEscape(3000);
}

/* ===== a long box, and keys on the buttons ===== */

// Where a drawn item lies on the screen, as the X server places the box (a window manager may
// have moved it since the box last heard).
X11Rect ItemOnScreen(platform::Window& box, const platform::DialogLayout& layout, int id) {
  X11Rect client;
  omrtest::X11ClientOrigin(omrtest::XWindowOf(box), &client.x, &client.y);
  const platform::DialogRect& r = layout.at(id);
  return {client.x + r.x, client.y + r.y, r.width, r.height};
}

// The pixels of a rectangle of the screen, row by row.
std::vector<uint8_t> PixelsOf(const Shot& shot, const X11Rect& r) {
  std::vector<uint8_t> out;
  for (int32_t y = r.y; y < r.y + r.height; ++y)
    for (int32_t x = r.x; x < r.x + r.width; ++x)
      if (x >= 0 && y >= 0 && x < shot.width && y < shot.height)
        out.insert(out.end(), shot.At(x, y), shot.At(x, y) + 3);
  return out;
}

constexpr int kFirstButton = 1000;  // the box's first button's item id

// A box of 200 short lines keeps its OK button whole below the text and inside the screen, also
// after the text is scrolled: the button looks as a short box's does.
void BoxStateX11Test::LongBoxKeepsItsButtons() {
  InGame([&](halm0::CMainSystem&, platform::Window&, omrtest::XPerson& person) {
    Shot screen;
    ASSERT_TRUE(screen.Read());
    ASSERT_TRUE(person.MoveOnScreen(0, 0));  // no hover over a button
    // The short box's button once it looks the same in two frames running (a window manager may
    // still be framing the box).
    std::vector<uint8_t> shortButton, previous;
    {
      int frames = 0, holding = 0;
      bool typed = false;
      platform::SetDialogFrameHook([&](platform::Window& w, const platform::DialogLayout& layout) {
        if (++frames == 6000) w.PostMessage({platform::WM_CLOSE, 0, 0});
        Shot now;
        holding = HasKeyboard(w) ? holding + 1 : 0;
        if (typed || holding < 20 || !now.Read()) return;
        std::vector<uint8_t> pixels = PixelsOf(now, ItemOnScreen(w, layout, kFirstButton));
        if (pixels != previous) {
          previous = std::move(pixels);
          return;
        }
        shortButton = previous;
        person.TypeToFocus("\n");
        typed = true;
      });
      platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                               platform::Sys("short"));
      platform::SetDialogFrameHook(nullptr);
      ASSERT_TRUE(typed);
    }
    ASSERT_FALSE(shortButton.empty());

    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\n";
    std::vector<uint8_t> shown, scrolled;
    bool inside = false, onScreen = false;
    int stage = 0, stageFrame = 0, frames = 0, holding = 0;
    bool typed = false, timedOut = false;
    platform::SetDialogFrameHook([&](platform::Window& w, const platform::DialogLayout& layout) {
      ++frames;
      if (frames == 6000) {
        timedOut = true;
        w.PostMessage({platform::WM_CLOSE, 0, 0});
      }
      holding = HasKeyboard(w) ? holding + 1 : 0;
      if (typed || holding < 20) return;
      const X11Rect button = ItemOnScreen(w, layout, kFirstButton);
      Shot now;
      if (stage == 0) {
        if (!now.Read()) return;
        std::vector<uint8_t> pixels = PixelsOf(now, button);
        if (pixels != previous) {
          previous = std::move(pixels);
          return;
        }
        int32_t cw = 0, ch = 0;
        w.GetClientSize(&cw, &ch);
        const platform::DialogRect& r = layout.at(kFirstButton);
        inside = r.x >= 0 && r.y >= 0 && r.x + r.width <= cw && r.y + r.height <= ch;
        X11Rect frame;
        onScreen = omrtest::X11FrameRect(omrtest::XWindowOf(w), &frame) && frame.x >= 0 &&
                   frame.y >= 0 && frame.x + frame.width <= screen.width &&
                   frame.y + frame.height <= screen.height;
        shown = previous;
        omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_long");
        // The wheel turned over the text, towards the end.
        platform::HostEvent wheel;
        wheel.kind = platform::HostEventKind::kWheel;
        wheel.delta = -120 * 20;
        const platform::DialogRect& label = layout.begin()->second;
        w.InjectEvent({platform::HostEventKind::kMouseMove, 0, false, false,
                       label.x + label.width / 2, label.y + label.height / 2});
        w.InjectEvent(wheel);
        stage = 1;
        stageFrame = frames;
      } else if (stage == 1 && frames >= stageFrame + 30) {
        if (now.Read()) {
          scrolled = PixelsOf(now, button);
          omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_long_scrolled");
        }
        person.TypeToFocus("\n");
        typed = true;
      }
    });
    platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                             platform::FromUtf8(text));
    platform::SetDialogFrameHook(nullptr);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(timedOut) << "Return did not answer the long box";
    EXPECT_TRUE(inside) << "the button lies outside the box";
    EXPECT_TRUE(onScreen) << "the box runs off the screen";
    EXPECT_TRUE(shown == shortButton) << "the text is drawn over the button";
    EXPECT_TRUE(scrolled == shortButton) << "the button moved with the scrolled text";
  });
}

TEST_P(BoxStateX11Test, ALongBoxKeepsItsButtonsBelowItsText) { LongBoxKeepsItsButtons(); }

// A box is sized to its text as drawn while the screen has room: a path that wrapping keeps whole
// widens it (as far as the screen allows), a sentence without blanks wraps at the usual width,
// and nothing scrolls or runs off the screen.
void BoxStateX11Test::BoxesFitTheirTexts() {
  const std::string desktop = Desktop();
  InGame([&](halm0::CMainSystem&, platform::Window&, omrtest::XPerson& person) {
    Shot screen;
    ASSERT_TRUE(screen.Read());
    const std::string folder =
        (m_home.Root() / "Documents" / "BoxStateX11" / "Screenshot").string();
    std::string deep = folder;
    while (deep.size() < 400) deep += "/a_folder_with_a_long_name";
    std::string sentence;
    for (int i = 0; i < 12; ++i) sentence += "画像を保存しました。続けてください、";
    struct Case {
      const char* what;
      std::string text;  // UTF-8
      int lines;         // 0: any number
      bool screenWide;   // as wide as the screen allows, else less than half of it
    };
    const Case cases[] = {
        {"screenshot",
         "スクリーンショットを保存しました\n【 " + folder +
             "/BoxStateX11_a_game_with_a_long_name_20261217_221500.bmp 】",
         2, false},
        {"path_past_the_screen", "【 " + deep + "/x.bmp 】", 0, true},
        {"sentence", sentence, 0, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      BoxPerson box(person, "\n");
      std::vector<platform::DialogDrawnText> drawn;
      X11Rect frame, client;
      platform::DialogRect label, button;
      box.m_look = [&](platform::Window& w, const platform::DialogLayout& layout) {
        drawn = platform::DialogDrawnTexts();
        label = layout.at(-1);
        button = layout.at(kFirstButton);
        omrtest::X11FrameRect(omrtest::XWindowOf(w), &frame);
        omrtest::X11ClientOrigin(omrtest::XWindowOf(w), &client.x, &client.y);
        w.GetClientSize(&client.width, &client.height);
        Shot now;
        if (now.Read())
          omrtest::SavePixelsShot(now.rgba, now.width, now.height,
                                  std::string("box_fits_") + c.what + "_" + desktop);
      };
      platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("BoxState"),
                               platform::FromUtf8(c.text));
      ASSERT_TRUE(box.m_typed) << "the box never had the keyboard";
      auto text = std::find_if(drawn.begin(), drawn.end(),
                               [](const platform::DialogDrawnText& t) { return t.id == -1; });
      ASSERT_NE(text, drawn.end());
      EXPECT_FALSE(text->scrolls) << "the text scrolls in a box of " << client.width << "x"
                                  << client.height << ", " << text->lines << " lines";
      if (c.lines > 0) {
        EXPECT_EQ(text->lines, c.lines) << "a run is broken";
      }
      EXPECT_LE(label.x + label.width, client.width) << "the text runs past the box";
      EXPECT_LE(label.y + label.height, button.y) << "the text runs onto the buttons";
      EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screen.width &&
                  frame.y + frame.height <= screen.height)
          << "the box runs off the screen";
      if (c.screenWide) {
        EXPECT_GT(frame.width, screen.width * 9 / 10) << "the box is narrower than the screen";
      } else {
        EXPECT_LT(frame.width, screen.width / 2) << "the box is wider than its text";
      }
    }
  });
}

TEST_P(BoxStateX11Test, ABoxFitsItsText) { BoxesFitTheirTexts(); }

// Tab moves the keyboard between the buttons, marking the one it is on; Return and Space press
// that one, Escape the cancel button.
void BoxStateX11Test::KeysWorkTheButtons() {
  InGame([&](halm0::CMainSystem&, platform::Window&, omrtest::XPerson& person) {
    ASSERT_TRUE(person.MoveOnScreen(0, 0));  // no hover over a button
    struct Case {
      const char* keys;
      int answer;
    };
    for (const Case& c :
         {Case{"\t\n", platform::IDCANCEL}, Case{"\t ", platform::IDCANCEL},
          Case{" ", platform::IDOK}, Case{"\t\t\n", platform::IDOK}, Case{"\n", platform::IDOK}}) {
      SCOPED_TRACE(testing::PrintToString(c.keys));
      BoxPerson box(person, c.keys);
      box.m_ready = [&](platform::Window&, int frames) { return frames >= 20; };
      const int answer =
          platform::ShowMessageBox(platform::MessageBoxKind::kConfirm, platform::Sys("BoxState"),
                                   platform::Sys("OK or Cancel"));
      EXPECT_TRUE(box.m_typed);
      EXPECT_FALSE(box.m_timedOut) << "the keys did not answer the box";
      EXPECT_EQ(answer, c.answer);
    }

    // The mark: Tab takes it from OK to Cancel, which then looks otherwise than before.
    std::vector<uint8_t> okBefore, cancelBefore, okAfter, cancelAfter;
    int frames = 0, tabFrame = 0, holding = 0;
    bool done = false;
    platform::SetDialogFrameHook([&](platform::Window& w, const platform::DialogLayout& layout) {
      ++frames;
      if (frames == 6000) w.PostMessage({platform::WM_CLOSE, 0, 0});
      holding = HasKeyboard(w) ? holding + 1 : 0;
      if (done || holding < 20) return;
      Shot now;
      if (tabFrame == 0) {
        if (!now.Read()) return;
        okBefore = PixelsOf(now, ItemOnScreen(w, layout, kFirstButton));
        cancelBefore = PixelsOf(now, ItemOnScreen(w, layout, kFirstButton + 1));
        person.TypeToFocus("\t");
        tabFrame = frames;
      } else if (frames >= tabFrame + 30 && now.Read()) {
        okAfter = PixelsOf(now, ItemOnScreen(w, layout, kFirstButton));
        cancelAfter = PixelsOf(now, ItemOnScreen(w, layout, kFirstButton + 1));
        omrtest::SavePixelsShot(now.rgba, now.width, now.height, "box_tab_focus");
        person.Escape(omrtest::XWindowOf(w));
        done = true;
      }
    });
    EXPECT_EQ(platform::ShowMessageBox(platform::MessageBoxKind::kConfirm,
                                       platform::Sys("BoxState"), platform::Sys("Tab")),
              platform::IDCANCEL);
    platform::SetDialogFrameHook(nullptr);
    ASSERT_TRUE(done);
    EXPECT_TRUE(okBefore != okAfter) << "OK looks the same without the keyboard";
    EXPECT_TRUE(cancelBefore != cancelAfter) << "Cancel looks the same with the keyboard";
  });
}

TEST_P(BoxStateX11Test, TabSpaceReturnAndEscapeWorkABoxsButtons) { KeysWorkTheButtons(); }

INSTANTIATE_TEST_SUITE_P(Desktops, BoxStateX11Test, OMR_DESKTOP_ROWS);
INSTANTIATE_TEST_SUITE_P(Desktops, BoxStateManagedX11Test, OMR_MANAGED_DESKTOP_ROWS);
INSTANTIATE_TEST_SUITE_P(Desktops, BoxStateMinimisedSearchX11Test,
                         testing::Values(omrtest::Desktop::kOpenbox, omrtest::Desktop::kFluxbox,
                                         omrtest::Desktop::kIcewm),
                         omrtest::DesktopRowName);
INSTANTIATE_TEST_SUITE_P(Desktops, BoxStateFullScreenX11Test,
                         testing::Values(omrtest::Desktop::kOpenbox), omrtest::DesktopRowName);

}  // namespace box_state
