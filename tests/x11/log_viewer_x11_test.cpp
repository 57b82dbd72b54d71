// The log viewer in a generated game run on real X11 windows: the game, in debug mode, writes two
// debug lines and makes a tab of its own; the viewer chosen from the plug-in menu shows both tabs
// with the debug lines in "Ulme". A drag over both rows lights them, Ctrl+C puts them on the X
// clipboard, and the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/main_menu.h"
#include "app/main_system.h"
#include "app/script_steps.h"
#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/host/window_messages.h"
#include "platform/path_resolver.h"
#include "platform/win32only/clipboard.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/font_override.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/logviewer/output_log.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

void Pump() {
  for (int i = 0; i < 20; ++i) {
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
}

void Inject(platform::Window* window, platform::HostEventKind kind, int32_t key, int32_t x = 0,
            int32_t y = 0) {
  platform::HostEvent event;
  event.kind = kind;
  event.virtualKey = key;
  event.x = x;
  event.y = y;
  ASSERT_TRUE(window->InjectEvent(event));
  Pump();
}

TEST(LogViewerX11Test, DebugLinesShowInUlmeAndADragCopiesThem) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  // Letters as ink blocks over columns 1-5 and rows 0-11 of a 7 × 14 cell: drawn text never
  // depends on the fonts installed.
  omrtest::BdfFontWriter logFont;
  logFont.family = "Log Test";
  logFont.pixelSize = 14;
  logFont.ascent = 12;
  for (uint32_t c = 'a'; c <= 'z'; ++c)
    logFont.glyphs.push_back({c, 7, 1, 12, std::vector<std::string>(12, "#####")});
  const omrtest::ScopedFontOverride font(logFont);
  omrtest::TempDir game;
  ASSERT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("LogGame", "RunGameLogViewer"))));
  omrtest::ProgramWriter w;
  const hll::LibraryTable& table = outputlog::OutputLogLibrary();
  const int lib = apptest::DeclareLibrary(w, table);
  const int main = omrtest::BeginMainFunction(w);
  const uint32_t entry = uint32_t(w.CodeSize());
  for (const char* line : {"first debug line\n", "second debug line\n"}) {
    w.Emit("S_PUSH", {w.AddString(line)});
    w.Emit("CALLSYS", {6});  // system.Output
    w.Emit("S_POP");
  }
  w.Emit("S_PUSH", {w.AddString("script")});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "AddTab")});
  w.Emit("POP");
  w.Emit("PUSH", {1});
  w.Emit("S_PUSH", {w.AddString("script text")});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "Print")});
  omrtest::EmitMsgBox(w, "look");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(w.Write(game.Path() / "code.zub"));
  ASSERT_TRUE(omrtest::WriteMainOnlyDebugFile(game.Path(), entry, uint32_t(w.CodeSize())));

  omrtest::LookHook boxes;
  bool looked = false;
  boxes.m_hook = [&] {
    looked = true;
    auto* system = dynamic_cast<halm0::CMainSystem*>(GetMainSystem());
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->DebugPlugin().GetUsedCount(), 5) << boxes.LastText();
    auto* viewer = dynamic_cast<dplogviewer::COutputLog*>(system->DebugPlugin().GetPlugin(2));
    ASSERT_NE(viewer, nullptr);
    EXPECT_STREQ(system->DebugPlugin().GetMenuName(2).c_str(), viewer->MenuName());
    system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 2);  // chosen from the menu
    platform::Window* top = viewer->Window().Get();
    ASSERT_NE(top, nullptr);
    Pump();
    ASSERT_EQ(viewer->Strip().Tabs().size(), 2u);
    EXPECT_EQ(viewer->Strip().Tabs()[0].name, "Ulme");
    EXPECT_EQ(viewer->Strip().Tabs()[1].name, "script");
    EXPECT_EQ(viewer->Strip().Selected(), 0);
    EXPECT_EQ(viewer->Tab(0)->Lines(),
              (std::vector<std::string>{"first debug line", "second debug line", ""}));

    // Pressed on the first row, released past the end of the second (rows start at y = 23).
    Inject(top, platform::HostEventKind::kButtonDown, platform::VK_LBUTTON, 7, 23 + 7);
    Inject(top, platform::HostEventKind::kMouseMove, 0, 300, 23 + 16 + 7);
    Inject(top, platform::HostEventKind::kButtonUp, platform::VK_LBUTTON, 300, 23 + 16 + 7);
    Inject(top, platform::HostEventKind::kKeyDown, platform::VK_CONTROL);
    Inject(top, platform::HostEventKind::kKeyDown, 'C');
    Inject(top, platform::HostEventKind::kKeyUp, 'C');
    Inject(top, platform::HostEventKind::kKeyUp, platform::VK_CONTROL);
    EXPECT_EQ(win32only::GetClipboardText(), "first debug line\r\nsecond debug line\r\n");

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top->ReadPresentedPixels(&rgba, &width, &height));
    auto pixel = [&](int32_t x, int32_t y) {
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    // Column 0's background under its glyph, on both rows; the third row stays white.
    EXPECT_EQ(pixel(4, 23 + 13), (std::vector<int>{255, 200, 200}));
    EXPECT_EQ(pixel(4, 23 + 16 + 13), (std::vector<int>{255, 200, 200}));
    EXPECT_EQ(pixel(4, 23 + 32 + 13), (std::vector<int>{255, 255, 255}));
    EXPECT_FALSE(omrtest::SaveWindowShot(*top, "log_viewer").empty());
  };
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode, &boxes));
  EXPECT_TRUE(looked);
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
}

}  // namespace
