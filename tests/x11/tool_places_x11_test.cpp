// The tool windows' stored places on a real X11 display: a stored size far larger than the
// screen is fitted before the window is made (the host refuses such a window), and closing and
// reopening a tool puts it back exactly where it was, with the menu bar and without drifting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/host/host_services.h"
#include "platform/win32only/registry.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/debugger/app_window.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "tools/soundviewer/main_window.h"
#include "tools/variables/dpvariable_app.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

struct Tool {
  const char* name;
  int slot;  // in the plug-in menu
  const char* key;
  const char* values[4];  // x, y, width, height
  std::function<win32only::HWND(IDorvyDebugPlugin*)> top;
};

win32only::HWND DebuggerTop(IDorvyDebugPlugin* p) {
  auto* app = dynamic_cast<dpanalysis::CApp*>(p);
  return app ? app->Window().GetHwnd() : nullptr;
}
win32only::HWND VariableTop(IDorvyDebugPlugin* p) {
  auto* app = dynamic_cast<dpvariable::CApp*>(p);
  return app ? app->GetHwnd() : nullptr;
}
win32only::HWND PartsTop(IDorvyDebugPlugin* p) {
  auto* viewer = dynamic_cast<dpparts::DPParts*>(p);
  return viewer && viewer->MainWindow() ? viewer->MainWindow()->GetHwnd() : nullptr;
}
win32only::HWND SoundTop(IDorvyDebugPlugin* p) {
  auto* viewer = dynamic_cast<dpsound::CDPSoundSystem*>(p);
  return viewer && viewer->MainWindow() ? viewer->MainWindow()->GetHwnd() : nullptr;
}

void Store(const char* key, const char* name, int32_t value) {
  win32only::CRegistry registry;
  ASSERT_TRUE(registry.Create(win32only::RegistryRoot::kCurrentUser, key));
  ASSERT_TRUE(registry.WriteDword(name, uint32_t(value)));
}

const Tool kTools[] = {
    {"debugger",
     0,
     dpanalysis::kDebuggerSettingsKey,
     {"WindowX", "WindowY", "WindowWidth", "WindowHeight"},
     DebuggerTop},
    {"variable viewer",
     1,
     dpvariable::kViewerSettingsKey,
     {"WindowX", "WindowY", "WindowWidth", "WindowHeight"},
     VariableTop},
    {"parts viewer",
     3,
     dpparts::CMainWindow::kRegistryKey,
     {"CMainWindowWindowPosX", "CMainWindowWindowPosY", "CMainWindowWindowWidth",
      "CMainWindowWindowHeight"},
     PartsTop},
    {"sound viewer",
     4,
     dpsound::CMainWindow::kRegistryKey,
     {"CMainWindowWindowPosX", "CMainWindowWindowPosY", "CMainWindowWindowWidth",
      "CMainWindowWindowHeight"},
     SoundTop},
};

// A row per tool, each with its own game and its own cap: a tool opens four times a row, which
// takes a while on a loaded machine.
class ToolPlacesX11Test : public testing::TestWithParam<size_t> {};

TEST_P(ToolPlacesX11Test, OversizedPlacesAreFittedAndReopeningKeepsThePlace) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(game.Path(), "PlacesX11"));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);

  halm0::CMainSystem system;
  system.MainWindow().UseHost(host.get());
  ASSERT_TRUE(system.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
  // Asked once the main window has brought up the video subsystem.
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &screen), 0) << SDL_GetError();
  const Tool& tool = kTools[GetParam()];
  IDorvyDebugPlugin* plugin = system.DebugPlugin().GetPlugin(tool.slot);
  ASSERT_NE(plugin, nullptr);
  Store(tool.key, tool.values[0], 30);
  Store(tool.key, tool.values[1], 40);
  Store(tool.key, tool.values[2], 20000);
  Store(tool.key, tool.values[3], 20000);
  system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
  win32only::HWND top = tool.top(plugin);
  ASSERT_TRUE(win32only::IsWindow(top)) << "the window was refused";
  omrtest::PumpToolWindows();
  win32only::RECT outer;
  ASSERT_TRUE(win32only::GetWindowRect(top, &outer));
  EXPECT_LE(outer.right - outer.left, screen.w);
  EXPECT_LE(outer.bottom - outer.top, screen.h);

  // A smaller place, then three rounds of closing and reopening.
  ASSERT_TRUE(top->SetWindowRect(120, 90, 640, 480));
  omrtest::PumpToolWindows();
  std::vector<std::vector<int32_t>> places;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(win32only::GetWindowRect(top, &outer));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(top->GetClientSize(&w, &h));
    places.push_back({outer.left, outer.top, w, h});
    plugin->Close();
    omrtest::PumpToolWindows();
    EXPECT_FALSE(win32only::IsWindow(top));
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + uint32_t(tool.slot));
    top = tool.top(plugin);
    ASSERT_TRUE(win32only::IsWindow(top));
    omrtest::PumpToolWindows();
  }
  ASSERT_TRUE(win32only::GetWindowRect(top, &outer));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(top->GetClientSize(&w, &h));
  places.push_back({outer.left, outer.top, w, h});
  for (size_t i = 1; i < places.size(); ++i) EXPECT_EQ(places[i], places[0]) << "reopening " << i;
  plugin->Close();
  omrtest::PumpToolWindows();
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolPlacesX11Test, testing::Range(size_t(0), std::size(kTools)),
                         [](const testing::TestParamInfo<size_t>& row) {
                           std::string name = kTools[row.param].name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
