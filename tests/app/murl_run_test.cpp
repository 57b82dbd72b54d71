// The MurlEngine library seen running through omrelrun, headless: a generated game declaring
// positions 0-316 from the library's table makes, draws, releases and reuses plug-ins and shows
// each answer in a message box; a game declaring function 0 with a string result stops at
// binding with the missing-function box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;
using apptest::BoxText;
using apptest::EmitShowInt;

constexpr int32_t kDeclared = 317;  // positions 0-316

// Calls the function with int arguments and shows its int (or bool) answer.
void ShowCall(omrtest::ProgramWriter& w, int lib, int32_t number, std::vector<int32_t> args = {}) {
  for (int32_t value : args) w.Emit("PUSH", {value});
  w.Emit("CALLHLL", {lib, number});
  EmitShowInt(w);
}

std::vector<std::string> Answers(const apptest::RunResult& run) {
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  return answers;
}

TEST(MurlRunTest, PluginsAreMadeDrawnReleasedAndReused) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));
  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), kDeclared);
  const int main = omrtest::BeginMainFunction(w);
  ShowCall(w, lib, 0);            // CreatePlugin
  ShowCall(w, lib, 2);            // GetPluginSlotCount
  ShowCall(w, lib, 229, {0});     // GetDrawMode
  ShowCall(w, lib, 228, {0, 1});  // SetDrawMode on the GL device
  ShowCall(w, lib, 229, {0});
  ShowCall(w, lib, 0);
  ShowCall(w, lib, 1, {0});  // ReleasePlugin
  ShowCall(w, lib, 0);       // the free slot again
  w.Emit("S_PUSH", {w.AddString("2.5x")});
  w.Emit("CALLHLL", {lib, 304});  // StringToFloat
  w.Emit("PUSH", {1});
  w.Emit("FTOS");
  w.Emit("CALLSYS", {7});  // system.MsgBox
  w.Emit("S_POP");
  ShowCall(w, lib, 316, {0});  // GetInstanceSlotCount
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  EXPECT_EQ(Answers(run),
            (std::vector<std::string>{"0", "1", "0", "1", "1", "1", "1", "0", "2.5", "0"}))
      << run.errorText;
}

TEST(MurlRunTest, AStringResultAtPositionZeroStopsAtBinding) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurlBind")));
  omrtest::ProgramWriter w;
  const int lib = w.AddLibrary("MurlEngine");
  w.AddLibraryFunction(lib, "CreatePlugin", VMT_STRING, {});
  const int main = omrtest::BeginMainFunction(w);
  omrtest::EmitMsgBox(w, "script ran");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  EXPECT_TRUE(run.HasBox("error", BoxText("以下のHLL関数アドレス取得に失敗しました\n\n"
                                          "MurlEngine.CreatePlugin()\n")))
      << run.errorText;
  EXPECT_FALSE(run.HasBox("error", "script ran")) << run.errorText;
}

}  // namespace
