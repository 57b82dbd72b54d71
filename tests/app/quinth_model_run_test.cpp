// A generated game calls QuinthModelEngine function 0 once a frame, headless, and shows each
// answer in a message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_game_util.h"
#include "script_steps.h"
#include "services/model_update/quinth_model_engine.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

TEST(QuinthModelRunTest, ScriptUpdatesTheModelsEveryFrame) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("ModelGame", "RunGameModel")));
  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, quinth::QuinthModelEngineLibrary());
  const int main = w.AddFunction("main", VMT_INT, {}, {});
  w.SetMain(main);
  w.BeginFunction(main);
  // The loop runs while the program is being written, so the script holds three call-and-show
  // pairs in a row and no jump.
  for (int frame = 0; frame < 3; ++frame) {
    w.Emit("CALLHLL", {lib, 0});
    apptest::EmitShowInt(w);
  }
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  // The answer follows the last space, so a line ending in "ModelGame: 1" gives "1"; with no
  // space, npos + 1 wraps to 0 and the whole line is kept.
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  // Comparing whole lists also fails on a missing or extra box.
  EXPECT_EQ(answers, (std::vector<std::string>{"1", "1", "1"})) << run.errorText;
}

}  // namespace
