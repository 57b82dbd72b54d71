// LornevatLogViewer in a headless run of the built omrelrun without debug information: the
// script opens its window, fills it and ends; the window's place is then in the folder's position
// file, and the next run opens the window at the place the file holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/path_resolver.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "tools/logviewer/log_viewer_position.h"
#include "tools/logviewer/lornevat_library.h"

namespace {

using lornevat::WindowPlace;

TEST(LornevatLogViewerRunTest, AReleaseRunOpensTheWindowAndItsPlaceOutlivesTheRun) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("G", "RunGameLornevat")));
  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, lornevat::LornevatLogViewerLibrary());
  const int main = omrtest::BeginMainFunction(w);
  w.Emit("S_PUSH", {w.AddString(platform::HostToGamePath(game.Path().string()))});
  w.Emit("CALLHLL", {lib, 6});  // SetFolder
  w.Emit("S_PUSH", {w.AddString("Trace")});
  w.Emit("CALLHLL", {lib, 3});  // SetTitle
  w.Emit("CALLHLL", {lib, 0});  // Open
  apptest::EmitShowInt(w);
  for (const char* line : {"one\n", "two\n", "three"}) {
    w.Emit("S_PUSH", {w.AddString(line)});
    w.Emit("CALLHLL", {lib, 4});  // AddText
    apptest::EmitShowInt(w);
  }
  w.Emit("CALLHLL", {lib, 2});  // IsOpen
  apptest::EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const std::string positions = (game.Path() / "LogViewerWindowPos.sav").string();
  apptest::RunResult run = apptest::RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.CountBoxes("error", "1"), 5) << run.errorText;
  WindowPlace stored;
  ASSERT_TRUE(lornevat::LoadPositionFile(positions, &stored)) << run.errorText;
  EXPECT_EQ(stored.width, 640);
  EXPECT_EQ(stored.height, 480);

  const WindowPlace moved{40, 30, 500, 300};
  ASSERT_TRUE(lornevat::SavePositionFile(positions, moved));
  run = apptest::RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  ASSERT_TRUE(lornevat::LoadPositionFile(positions, &stored));
  EXPECT_EQ(stored, moved);
}

}  // namespace
