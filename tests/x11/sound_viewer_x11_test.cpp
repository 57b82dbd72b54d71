// The sound viewer in a generated game run on real X11 windows: the game, in debug mode, plays a
// sound on a channel set and one on a low-level channel; the viewer chosen from the plug-in menu
// lists both as playing, a click on the first line shows its volume chain below, a drag moves the
// border, and the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "app/script_steps.h"
#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/host/cursor.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "platform/win32only/timers.h"
#include "sound/sound_components.h"
#include "support/bdf_font_writer.h"
#include "support/font_override.h"
#include "support/sample_game.h"
#include "support/sound_writer.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "support/zpk_writer.h"
#include "tools/soundviewer/dpsound_plugin.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

// The viewer's 33 ms timer drives its refresh, as the game's message loop would.
void Pump() {
  for (int i = 0; i < 20; ++i) {
    win32only::PostDueTimers(win32only::TimerClockMs());
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
}

void Mouse(platform::Window* top, platform::HostEventKind kind, int32_t x, int32_t y) {
  platform::WarpCursorInWindow(*top, x, y);
  platform::HostEvent event;
  event.kind = kind;
  event.virtualKey = platform::VK_LBUTTON;
  event.x = x;
  event.y = y;
  ASSERT_TRUE(top->InjectEvent(event));
  Pump();
}

TEST(SoundViewerX11Test, PlayingChannelsAreListedAndTheFirstLinesVolumeChainShows) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  // Printable letters as ink blocks in an 8 × 16 cell: drawn text never depends on the fonts
  // installed.
  const omrtest::ScopedFontOverride font(omrtest::AsciiBlockFont("Sound Test"));

  omrtest::TempDir game;
  ASSERT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("SoundGame", "RunGameSoundViewer"))));
  omrtest::ZpkWriter archive;
  archive.Add("se01.wav", omrtest::MakeWav(omrtest::WavSpec().Pcm(omrtest::PcmBytes(
                              omrtest::SinePcm(2, 44100, 44100 * 30, 440.0, 2000.0)))));
  ASSERT_TRUE(archive.Save(game.Path() / "codeSound.zpk"));
  omrtest::ProgramWriter w;
  const hll::LibraryTable& table = nemb::NembSoundEngineLibrary();
  const int lib = apptest::DeclareLibrary(w, table);
  const int main = omrtest::BeginMainFunction(w);
  const uint32_t entry = uint32_t(w.CodeSize());
  // A sound on channel set 1 (long enough to outlast a slow start), then a streaming low-level
  // channel 3 (it loops until stopped).
  w.Emit("PUSH", {1});
  w.Emit("S_PUSH", {w.AddString("se01")});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "PlaySetSound")});
  w.Emit("POP");
  w.Emit("PUSH", {3});
  w.Emit("S_PUSH", {w.AddString("se01")});
  w.Emit("PUSH", {1});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "PrepareChannel")});
  w.Emit("POP");
  w.Emit("PUSH", {3});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "PlayChannel")});
  w.Emit("POP");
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
    auto* viewer = dynamic_cast<dpsound::CDPSoundSystem*>(system->DebugPlugin().GetPlugin(4));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(system->DebugPlugin().GetMenuName(4), platform::Sys("ｻｳﾝﾄﾞ(&S)"));
    system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 4);  // chosen from the menu
    ASSERT_NE(viewer->MainWindow(), nullptr);
    platform::Window* top = viewer->MainWindow()->GetHwnd().Get();
    ASSERT_NE(top, nullptr);
    top->Show(platform::WindowVisibility::kShown);
    Pump();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top->GetClientSize(&width, &height));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    dpsound::CSoundListWindow& list = *viewer->MainWindow()->ListWindow();
    ASSERT_EQ(list.m_lines.size(), 2u);
    const std::string playing = platform::Sys("再生中");
    // Low-level channels first, by number; a set's channels carry "Se".
    EXPECT_EQ(list.m_lines[0].substr(0, 6), "     3") << list.m_lines[0];
    EXPECT_EQ(list.m_lines[1].substr(0, 6), "Se   1") << list.m_lines[1];
    for (const std::string& line : list.m_lines)
      EXPECT_NE(line.find(playing), std::string::npos) << line;

    // A click on the first line (lines start 15 pixels under the 24-pixel header).
    Mouse(top, platform::HostEventKind::kMouseMove, 60, 24 + 15 + 8);
    Mouse(top, platform::HostEventKind::kButtonDown, 60, 24 + 15 + 8);
    Mouse(top, platform::HostEventKind::kButtonUp, 60, 24 + 15 + 8);
    dpsound::COptionWindow& option = *viewer->MainWindow()->OptionWindow();
    ASSERT_EQ(option.m_lines.size(), 3u);
    EXPECT_EQ(option.m_lines[0], platform::Sys("[ボリューム計算]"));
    EXPECT_EQ(option.m_lines[2], list.m_visibleRows[0].GetVolumeText());

    // The border under the list (242 to 250) dragged 80 pixels down.
    Mouse(top, platform::HostEventKind::kMouseMove, 300, 246);
    Mouse(top, platform::HostEventKind::kButtonDown, 300, 246);
    Mouse(top, platform::HostEventKind::kMouseMove, 300, 286);
    Mouse(top, platform::HostEventKind::kMouseMove, 300, 326);
    Mouse(top, platform::HostEventKind::kButtonUp, 300, 326);
    int32_t x = 0, y = 0, w = 0, h = 0;
    win32only::PaneOf(option.GetHwnd())->GetPlace(&x, &y, &w, &h);
    EXPECT_EQ(y, 242 + 80 + 8);
    Pump();
    EXPECT_FALSE(omrtest::SaveWindowShot(*top, "sound_viewer").empty());
  };
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode, &boxes));
  EXPECT_TRUE(looked);
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
}

}  // namespace
