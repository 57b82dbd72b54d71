// Runs of the built omrelrun whose game holds a 3-D layer part when it ends: the exit and the
// reset tear the run down with the layer's plug-in still made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/library/parts_engine_library.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;
using namespace halm3vm;

// PartsEngine.Create3DLayer(50, 0), its answer shown.
void EmitCreateLayer(ProgramWriter& w, int parts) {
  w.Emit("PUSH", {50});
  w.Emit("PUSH", {0});
  w.Emit("CALLHLL",
         {parts, apptest::FunctionIndex(partsengine::PartsEngineLibrary(), "Create3DLayer")});
  apptest::EmitShowInt(w);
}

TEST(TeardownRunTest, ALiveThreeDLayerEndsWithTheExit) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("LayerExit", "TeardownLayerExit")));
  ProgramWriter w;
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int main = omrtest::BeginMainFunction(w);
  EmitCreateLayer(w, parts);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{"1"}) << run.errorText;
  EXPECT_TRUE(apptest::WindowSettingsWritten("LayerExit"));
}

// The first run leaves a file, makes the layer and resets; the second finds the file, makes the
// layer again and exits.
TEST(TeardownRunTest, ALiveThreeDLayerGoesWithTheResetAndTheRunStartsAgain) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("LayerReset", "TeardownLayerReset")));
  ProgramWriter w;
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const apptest::ResetOnce reset(w, "reset.vsf");

  const int main = omrtest::BeginMainFunction(w);
  EmitCreateLayer(w, parts);
  reset.EmitJumpIfSecondRun("second");
  omrtest::EmitMsgBox(w, "first run");
  reset.EmitLeaveFileAndReset();
  w.PlaceLabel("second");
  reset.EmitClose();
  omrtest::EmitMsgBox(w, "second run");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  // Each run made its layer: the reset's new 3-D library works as the first did.
  EXPECT_EQ(run.BoxTexts(), (std::vector<std::string>{"1", "first run", "1", "second run"}));
}

}  // namespace
