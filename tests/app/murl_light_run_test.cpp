// A generated game moves a light parameter set from a file of its 3-D archive into the scene,
// reads and resets the scene's values and refuses an index past the set, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "support/engine3d/litp_writer.h"
#include "support/engine3d/vqr_writer.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

constexpr int32_t kDeclared = 317;  // positions 0-316

bool WriteArchive(const std::filesystem::path& game) {
  omrtest::LitpSpec day;
  day.values[23] = 99.0f;
  omrtest::VqrArchive archive;
  archive.entries = {omrtest::VqrEntry::Stored("light\\day.lit", omrtest::MakeLitp(day))};
  std::filesystem::create_directories(game / "Data");
  return omrtest::SaveVqr(game / "Data" / "3DData.qzr", omrtest::MakeVqr(archive));
}

TEST(MurlLightRunTest, AnInstancesLightSetReachesTheScene) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));
  ASSERT_TRUE(WriteArchive(game.Path()));

  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), kDeclared);
  const int main = omrtest::BeginMainFunction(w);
  auto call = [&](int32_t number, std::vector<int32_t> args, bool floatAnswer = false) {
    for (int32_t value : args) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {lib, number});
    if (!floatAnswer) {
      apptest::EmitShowInt(w);
      return;
    }
    w.Emit("PUSH", {1});
    w.Emit("FTOS");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
  };
  call(0, {});          // CreatePlugin
  call(308, {0, 0});    // SetAsyncLoad off: loads finish inside the call
  call(8, {0});         // CreateInstance
  call(14, {0, 0, 4});  // SetInstanceType: a light set
  w.Emit("PUSH", {0});
  w.Emit("PUSH", {0});
  w.Emit("S_PUSH", {w.AddString("light\\day.lit")});
  w.Emit("CALLHLL", {lib, 10});  // LoadInstance
  apptest::EmitShowInt(w);
  call(159, {0, 0});         // CopyInstanceLightToScene
  call(307, {0, 23}, true);  // GetLightParam
  call(305, {0});            // ResetLightParams
  call(307, {0, 23}, true);
  w.Emit("PUSH", {0});
  w.Emit("PUSH", {41});
  w.Emit("F_PUSH", {1.0f});
  w.Emit("CALLHLL", {lib, 306});  // SetLightParam past the set
  apptest::EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(answers,
            (std::vector<std::string>{"0", "1", "0", "1", "1", "1", "99.0", "1", "140.0", "0"}))
      << run.errorText;
}

}  // namespace
