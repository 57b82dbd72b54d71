// The tool windows on a desktop, through the X server, without a window manager and under
// openbox: tools opened from a fresh home leave the game's menu strip and its plug-in menu
// uncovered; the press that activates the game window opens its menu; a tool's dialog belongs to
// the tool window and stays above it when the tool is raised, with its title readable as
// WM_NAME; the log viewer is the same window on every open; a tool's open dropdown closes when the
// game is clicked, another program takes the keyboard or a box shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/message_box.h"
#include "platform/win32only/window_ops.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/logviewer/output_log.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/soundviewer/main_window.h"
#include "tools/variables/dpvariable_app.h"
#include "x11/debug_game.h"
#include "x11/debug_tools.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

using omrtest::DebugTool;
using omrtest::kDebugTools;

omrtest::X11Rect Union(const omrtest::X11Rect& a, const omrtest::X11Rect& b) {
  if (a.width <= 0) return b;
  const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// Where the host says the game's menus are, for a failure's message.
std::string MenuPlaceText() {
  platform::HostServices* host = platform::ProcessHostServices();
  platform::MainMenuPlace place;
  if (!host || !host->toolWindows || !host->toolWindows->GetMainMenuPlace(&place))
    return "the host knows no place of the game's menus";
  const platform::DisplayRect& m = place.menus;
  return "the host has the game's menus at " + std::to_string(m.x) + "," + std::to_string(m.y) +
         " " + std::to_string(m.width) + "x" + std::to_string(m.height);
}

class ToolDesktopX11Test : public testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "DesktopX11"));
  }

  // Runs the body with the game's main system made and its window shown.
  void WithGame(const std::function<void(halm0::CMainSystem&, platform::Window&)>& body) {
    omrtest::MessageCapture boxes;
    omrtest::WithGameInProcess(m_game.Path(), body, &boxes);
  }

  // The game's strip and its plug-in menu opened by a click sent through the server, on the
  // screen; then each tool opened from a fresh home must leave both uncovered.
  // Each tool's desktop is saved as a shot named after the tool and the desktop.
  void CheckToolsLeaveTheMenusUncovered(const std::string& desktop) {
    WithGame([&](halm0::CMainSystem& system, platform::Window& main) {
      omrtest::XPerson person;
      ASSERT_TRUE(person.Ready());
      const omrtest::XWindowId mainX = omrtest::XWindowOf(main);
      const std::string pluginMenu = platform::Sys("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
      omrtest::X11Rect title;
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return omrtest::ItemOnScreen(main, 0, pluginMenu, &title);
      })) << "the strip drew no plug-in menu";
      int32_t left = 0, top = 0, right = 0, bottom = 0;
      ASSERT_TRUE(main.GetWindowRect(&left, &top, &right, &bottom));
      const omrtest::X11Rect strip{left, top, right - left, title.y + title.height - top};
      person.Click(mainX, title.x - left + title.width / 2, title.y - top + title.height / 2);
      omrtest::X11Rect dropdown;
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return omrtest::ItemOnScreen(main, halm0::kCmdDebugPluginFirst, "", &dropdown);
      })) << "the plug-in menu did not open";
      omrtest::SettleGame(system);
      for (const DebugTool& tool : kDebugTools) {
        omrtest::X11Rect item;
        ASSERT_TRUE(omrtest::ItemOnScreen(main, halm0::kCmdDebugPluginFirst + uint32_t(tool.slot),
                                          "", &item))
            << tool.name;
        dropdown = Union(dropdown, item);
      }
      ASSERT_TRUE(omrtest::PressKey(main, platform::VK_ESCAPE));
      omrtest::SettleGame(system);
      for (const DebugTool& tool : kDebugTools) {
        SCOPED_TRACE(tool.name);
        IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(tool.slot);
        ASSERT_NE(plugin, nullptr);
        system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
        win32only::HWND top = tool.top(plugin);
        ASSERT_TRUE(win32only::IsWindow(top));
        omrtest::SettleGame(system);
        omrtest::X11Rect frame;
        ASSERT_TRUE(omrtest::X11FrameRect(omrtest::X11WindowOfSDL(top->NativeHandle()), &frame));
        EXPECT_FALSE(frame.Meets(strip))
            << "the tool at " << frame.x << "," << frame.y << " " << frame.width << "x"
            << frame.height << " covers the strip " << strip.x << "," << strip.y << " "
            << strip.width << "x" << strip.height << "; " << MenuPlaceText();
        EXPECT_FALSE(frame.Meets(dropdown))
            << "the tool at " << frame.x << "," << frame.y << " " << frame.width << "x"
            << frame.height << " covers the plug-in menu " << dropdown.x << "," << dropdown.y << " "
            << dropdown.width << "x" << dropdown.height;
        std::vector<uint8_t> screen;
        int32_t width = 0, height = 0;
        if (omrtest::ReadX11Screen(&screen, &width, &height)) {
          std::string name = std::string("desktop_") + tool.name + "_" + desktop;
          std::replace(name.begin(), name.end(), ' ', '_');
          omrtest::SavePixelsShot(screen, width, height, name);
        }
        plugin->Close();
        omrtest::SettleGame(system);
      }
    });
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
  omrtest::ScopedOpenbox m_openbox;
};

// Without a window manager (or with the display's own, when one runs).
TEST_F(ToolDesktopX11Test, ToolsFromAFreshHomeLeaveTheGamesMenusUncovered) {
  CheckToolsLeaveTheMenusUncovered("bare");
}

// The same under openbox, which frames the windows.
TEST_F(ToolDesktopX11Test, UnderOpenboxToolsFromAFreshHomeLeaveTheGamesMenusUncovered) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  CheckToolsLeaveTheMenusUncovered("openbox");
}

// With a tool window holding the keyboard, a person's press on the game's plug-in menu title
// (a real press, which openbox sees first and answers by activating the game window) opens the
// menu: the press that activates the window is not lost.
TEST_F(ToolDesktopX11Test, UnderOpenboxThePressThatActivatesTheGameOpensItsMenu) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  WithGame([&](halm0::CMainSystem& system, platform::Window& main) {
    omrtest::XPerson person;
    ASSERT_TRUE(person.Ready());
    const std::string pluginMenu = platform::Sys("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
    IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(4);
    ASSERT_NE(plugin, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 4);
    win32only::HWND viewer = kDebugTools[4].top(plugin);
    ASSERT_TRUE(win32only::IsWindow(viewer));
    const uint64_t viewerX = omrtest::X11WindowOfSDL(viewer->NativeHandle());
    omrtest::X11Rect title;
    ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
      return omrtest::ItemOnScreen(main, 0, pluginMenu, &title);
    })) << "the strip drew no plug-in menu";
    // SDL drops a press that comes within a few milliseconds of the focus, so one press can miss
    // the fault: a few rounds, each from the viewer made active by a press on its title bar (a
    // new window is not always given the keyboard).
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      omrtest::X11Rect frame;
      ASSERT_TRUE(omrtest::X11FrameRect(viewerX, &frame));
      ASSERT_TRUE(person.PressOnScreen(frame.x + frame.width / 2, frame.y + 4))
          << "the X server has no XTEST extension";
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return omrtest::X11InputFocus() == viewerX;
      })) << "the viewer did not take the keyboard";
      omrtest::SettleGame(system);
      ASSERT_TRUE(person.PressOnScreen(title.x + title.width / 2, title.y + title.height / 2));
      omrtest::X11Rect dropdown;
      EXPECT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return omrtest::ItemOnScreen(main, halm0::kCmdDebugPluginFirst, "", &dropdown);
      })) << "the press that activated the game opened no menu";
      EXPECT_EQ(omrtest::X11InputFocus(), omrtest::XWindowOf(main));
      omrtest::PressKey(main, platform::VK_ESCAPE);
      omrtest::SettleGame(system);
    }
    plugin->Close();
    omrtest::SettleGame(system);
  });
}

// The sound viewer's list chooser, opened from its menu, belongs to the viewer: its
// WM_TRANSIENT_FOR names the viewer, it stays above the viewer when the viewer is raised, and the
// raised viewer hands the keyboard to it. Its title is UTF-8 in _NET_WM_NAME and in WM_NAME.
TEST_F(ToolDesktopX11Test, UnderOpenboxAToolsDialogStaysAboveTheRaisedTool) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  WithGame([&](halm0::CMainSystem& system, platform::Window&) {
    IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(4);
    ASSERT_NE(plugin, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 4);
    win32only::HWND viewer = kDebugTools[4].top(plugin);
    ASSERT_TRUE(win32only::IsWindow(viewer));
    omrtest::SettleGame(system);
    const uint64_t viewerX = omrtest::X11WindowOfSDL(viewer->NativeHandle());
    ASSERT_NE(viewerX, 0u);

    uint64_t dialogX = 0, transientFor = 0;
    std::string nameType, name, netNameType, netName;
    bool aboveAtFirst = false, aboveAfterRaise = false, focusedAfterRaise = false;
    int frames = 0, raisedAt = -1;
    auto above = [&] {
      const int place = omrtest::X11StackPlace(dialogX);
      return place >= 0 && place > omrtest::X11StackPlace(viewerX);
    };
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      ++frames;
      if (dialogX == 0) {
        dialogX = omrtest::X11WindowOfSDL(dialog.NativeHandle());
        transientFor = omrtest::X11TransientFor(dialogX);
        omrtest::X11TextProperty(dialogX, "WM_NAME", &nameType, &name);
        omrtest::X11TextProperty(dialogX, "_NET_WM_NAME", &netNameType, &netName);
      }
      if (raisedAt < 0) {
        aboveAtFirst |= above();
        // A person clicks the viewer's title bar once the dialog is up.
        if (aboveAtFirst || frames > 200) {
          viewer->Raise();
          raisedAt = frames;
        }
        return;
      }
      aboveAfterRaise = above();
      focusedAfterRaise = omrtest::X11InputFocus() == dialogX;
      // Openbox is given time to restack and hand the focus on; then the dialog is closed.
      if ((aboveAfterRaise && focusedAfterRaise && frames > raisedAt + 20) ||
          frames > raisedAt + 300)
        dialog.PostMessage({platform::WM_CLOSE, 0, 0});
    });
    win32only::SendMessage(viewer, platform::WM_COMMAND, dpsound::kCmdListItems, 0);
    platform::SetDialogFrameHook(nullptr);
    ASSERT_NE(dialogX, 0u) << "no dialog was shown";
    EXPECT_EQ(transientFor, viewerX) << "WM_TRANSIENT_FOR names another window";
    EXPECT_TRUE(aboveAtFirst) << "the dialog opened below its viewer";
    EXPECT_TRUE(aboveAfterRaise) << "the raised viewer covers its dialog";
    EXPECT_TRUE(focusedAfterRaise) << "the raised viewer kept the keyboard from its dialog";
    EXPECT_EQ(netNameType, "UTF8_STRING");
    EXPECT_EQ(netName, "リスト表示項目選択");
    EXPECT_NE(nameType, "STRING") << "WM_NAME holds UTF-8 as Latin-1";
    if (nameType == "UTF8_STRING") {
      EXPECT_EQ(name, netName);
    }
    plugin->Close();
    omrtest::SettleGame(system);
  });
}

// Opened and closed through the server (the close a window manager sends for Alt+F4) ten times,
// with the other tools opened and closed between: the log viewer's "ﾌｧｲﾙ(F)" strip is drawn at
// the same place each time, and its client's last row is drawn, not left black.
TEST_F(ToolDesktopX11Test, UnderOpenboxTheLogViewerIsTheSameWindowOnEveryOpen) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  WithGame([&](halm0::CMainSystem& system, platform::Window&) {
    omrtest::XPerson person;
    ASSERT_TRUE(person.Ready());
    IDorvyDebugPlugin* log = system.DebugPlugin().GetPlugin(2);
    ASSERT_NE(log, nullptr);
    const std::string file = platform::Sys("ﾌｧｲﾙ(F)");
    std::vector<omrtest::X11Rect> places;
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE("open " + std::to_string(round + 1));
      system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 2);
      win32only::HWND top = kDebugTools[2].top(log);
      ASSERT_TRUE(win32only::IsWindow(top));
      omrtest::X11Rect item;
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return omrtest::ItemOnScreen(*top, 0, file, &item);
      })) << "the strip drew no file menu";
      omrtest::SettleGame(system);
      ASSERT_TRUE(omrtest::ItemOnScreen(*top, 0, file, &item));
      places.push_back(item);
      EXPECT_EQ(item.x, places[0].x);
      EXPECT_EQ(item.y, places[0].y);
      // The client's last row on the screen: not a black band.
      int32_t x = 0, y = 0, w = 0, h = 0;
      ASSERT_TRUE(top->GetClientPos(&x, &y));
      ASSERT_TRUE(top->GetClientSize(&w, &h));
      std::vector<uint8_t> screen;
      int32_t sw = 0, sh = 0;
      ASSERT_TRUE(omrtest::ReadX11Screen(&screen, &sw, &sh));
      ASSERT_LT(y + h - 1, sh);
      int black = 0, counted = 0;
      for (int32_t col = std::max(x, 0); col < std::min(x + w, sw); ++col, ++counted) {
        const uint8_t* p = &screen[(size_t(y + h - 1) * size_t(sw) + size_t(col)) * 4];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
      }
      omrtest::X11Rect real;
      omrtest::X11FrameRect(omrtest::X11WindowOfSDL(top->NativeHandle()), &real);
      EXPECT_LT(black, counted / 2)
          << "the last row is black; client " << x << "," << y << " " << w << "x" << h << " frame "
          << real.x << "," << real.y << " " << real.width << "x" << real.height;
      person.Close(omrtest::XWindowOf(*top));
      ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
        return !win32only::IsWindow(kDebugTools[2].top(log));
      })) << "the close did not close it";
      // The other tools come and go between.
      const DebugTool& other = kDebugTools[size_t(round % 2 == 0 ? 0 : 4)];
      system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(other.slot));
      omrtest::SettleGame(system);
      system.DebugPlugin().GetPlugin(other.slot)->Close();
      omrtest::SettleGame(system);
    }
  });
}

/* ===== a tool's dropdown ===== */

struct DesktopShot {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  // Reads the screen and keeps it as a shot of the name.
  bool Read(const std::string& shot) {
    if (!omrtest::ReadX11Screen(&rgba, &width, &height)) return false;
    omrtest::SavePixelsShot(rgba, width, height, shot);
    return true;
  }
  // The pixels of the area, row by row.
  std::vector<uint8_t> Pixels(const omrtest::X11Rect& r) const {
    std::vector<uint8_t> out;
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.height, height); ++y)
      for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.width, width); ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        out.insert(out.end(), p, p + 3);
      }
    return out;
  }
};

// How the viewer loses the keyboard while its dropdown is open.
enum class Away { kGameClicked, kOtherProgram, kBox };
const char* AwayName(Away away) {
  switch (away) {
    case Away::kGameClicked:
      return "game_clicked";
    case Away::kOtherProgram:
      return "other_program";
    case Away::kBox:
      return "box";
  }
  return "";
}

// A table over the ways away, on the bare display and under openbox: each row opens the game, its
// parts viewer and the dropdown once, so that a row whose dropdown stays open waits out only its
// own waits, under its own cap.
class ToolDropdownX11Test : public ToolDesktopX11Test,
                            public testing::WithParamInterface<std::tuple<omrtest::Desktop, Away>> {
 protected:
  void CheckToolDropdownCloses();

  omrtest::ScopedWindowManager m_manager{std::get<0>(GetParam())};
};

// The parts viewer's ビュー画面(V) dropdown, opened by a person's press on its title; then the
// person clicks the game's picture, another program takes the keyboard, or a box shows over the
// game: the dropdown closes (while the box is still up), and the screen shows the viewer as it
// was before the dropdown opened.
void ToolDropdownX11Test::CheckToolDropdownCloses() {
  const std::string desktop = omrtest::DesktopName(std::get<0>(GetParam()));
  const Away way = std::get<1>(GetParam());
  // The box a person gets, not a captured one.
  omrtest::WithGameInProcess(
      m_game.Path(), [&](halm0::CMainSystem& system, platform::Window& main) {
        platform::ScopedHostMessageBoxes hostBoxes(*platform::ProcessHostServices());
        omrtest::XPerson person;
        ASSERT_TRUE(person.Ready());
        system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 3);
        const win32only::HWND top = kDebugTools[3].top(system.DebugPlugin().GetPlugin(3));
        ASSERT_TRUE(win32only::IsWindow(top));
        platform::Window& viewer = *top.Get();
        const std::string title = platform::Sys("ビュー画面(V)");
        constexpr uint32_t kItem = dpparts::kCmdViewBackground;
        omrtest::X11Rect titleRect, viewerFrame;
        ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
          return omrtest::ItemOnScreen(viewer, 0, title, &titleRect);
        })) << "the viewer's strip drew no ビュー画面(V)";
        omrtest::SettleGame(system, 60);
        ASSERT_TRUE(omrtest::ItemOnScreen(viewer, 0, title, &titleRect));
        ASSERT_TRUE(omrtest::X11FrameRect(omrtest::XWindowOf(viewer), &viewerFrame));
        // The other program lies in the screen's corner, away from the game and the viewer.
        const omrtest::X11Rect otherPlace{0, 0, 120, 90};
        omrtest::X11OtherProgram other(otherPlace);
        ASSERT_NE(other.Window(), 0u);
        ASSERT_TRUE(
            omrtest::PumpGameUntil(system, [&] { return omrtest::X11Viewable(other.Window()); }));
        // A point of the game's picture that neither the viewer nor the other program covers.
        omrtest::X11Rect game;
        ASSERT_TRUE(main.GetClientPos(&game.x, &game.y));
        ASSERT_TRUE(main.GetClientSize(&game.width, &game.height));
        omrtest::X11Rect onGame{-1, -1, 1, 1};
        for (const omrtest::X11Rect& point :
             {omrtest::X11Rect{game.x + 30, game.y + game.height - 30, 1, 1},
              omrtest::X11Rect{game.x + 30, game.y + 30, 1, 1},
              omrtest::X11Rect{game.x + game.width - 30, game.y + game.height - 30, 1, 1}})
          if (onGame.x < 0 && !viewerFrame.Meets(point) && !otherPlace.Meets(point)) onGame = point;
        ASSERT_GE(onGame.x, 0) << "the viewer covers the game";

        bool closedUnderBox = false;
        const auto away = [&] {
          switch (way) {
            case Away::kGameClicked:
              person.PressOnScreen(onGame.x, onGame.y);
              return;
            case Away::kOtherProgram:
              other.TakeKeyboard();
              return;
            case Away::kBox:
              break;
          }
          int frames = 0;
          platform::SetDialogFrameHook([&](platform::Window& box, const platform::DialogLayout&) {
            omrtest::X11Rect item;
            closedUnderBox = !omrtest::ItemOnScreen(viewer, kItem, "", &item);
            if (++frames == 3000 || (closedUnderBox && frames >= 30)) {
              DesktopShot shot;
              shot.Read("tool_dropdown_under_box_" + desktop);
              box.PostMessage({platform::WM_CLOSE, 0, 0});
            }
          });
          platform::ShowMessageBox(platform::MessageBoxKind::kInfo, platform::Sys("Desktop"),
                                   platform::Sys("over the game"));
          platform::SetDialogFrameHook(nullptr);
        };
        const std::string shot = std::string("tool_dropdown_") + AwayName(way) + "_" + desktop;
        omrtest::SettleGame(system);
        omrtest::X11Rect item;
        DesktopShot before;
        ASSERT_TRUE(before.Read(shot + "_before"));
        // A press on the title opens the dropdown (again while it does not: SDL may drop a press
        // that comes with the keyboard).
        bool open = false;
        for (int attempt = 0; attempt < 3 && !open; ++attempt) {
          ASSERT_TRUE(person.PressOnScreen(titleRect.x + titleRect.width / 2,
                                           titleRect.y + titleRect.height / 2))
              << "the X server has no XTEST extension";
          open = omrtest::PumpGameUntil(
              system, [&] { return omrtest::ItemOnScreen(viewer, kItem, "", &item); });
        }
        ASSERT_TRUE(open) << "the dropdown did not open";
        omrtest::SettleGame(system);
        ASSERT_TRUE(omrtest::ItemOnScreen(viewer, kItem, "", &item));
        DesktopShot opened;
        ASSERT_TRUE(opened.Read(shot + "_open"));
        ASSERT_TRUE(opened.Pixels(item) != before.Pixels(item)) << "the dropdown does not show";
        away();
        EXPECT_TRUE(omrtest::PumpGameUntil(system, [&] {
          omrtest::X11Rect still;
          return !omrtest::ItemOnScreen(viewer, kItem, "", &still);
        })) << "the dropdown stayed open";
        if (way == Away::kBox) {
          EXPECT_TRUE(closedUnderBox) << "the dropdown stayed open under the box";
        }
        omrtest::SettleGame(system);
        DesktopShot closed;
        ASSERT_TRUE(closed.Read(shot + "_closed"));
        EXPECT_TRUE(closed.Pixels(item) == before.Pixels(item))
            << "the screen still shows the dropdown";
        system.DebugPlugin().GetPlugin(3)->Close();
        omrtest::SettleGame(system);
      });
}

TEST_P(ToolDropdownX11Test, AToolsDropdownClosesWhenItsWindowLosesTheKeyboard) {
  if (std::get<0>(GetParam()) == omrtest::Desktop::kBare) {
    OMR_SKIP_IF_A_MANAGER_RUNS();
  } else {
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }
  CheckToolDropdownCloses();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ToolDropdownX11Test,
    testing::Combine(testing::Values(omrtest::Desktop::kBare, omrtest::Desktop::kOpenbox),
                     testing::Values(Away::kGameClicked, Away::kOtherProgram, Away::kBox)),
    [](const testing::TestParamInfo<std::tuple<omrtest::Desktop, Away>>& row) {
      return std::string(omrtest::DesktopName(std::get<0>(row.param))) + "_" +
             AwayName(std::get<1>(row.param));
    });

}  // namespace
