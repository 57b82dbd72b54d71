// A generated game whose 3-D archive holds a particle effect of one emitter reads and raises the
// emitter's particle count and inserts a second emitter through MurlEngine, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/vqr_writer.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

constexpr int32_t kDeclared = 336;

TEST(MurlEmitterRunTest, AnEffectsEmitterIsReadEditedAndAnotherInserted) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));
  omrtest::VqrArchive archive;
  archive.entries = {
      omrtest::VqrEntry::Stored(murlengine::CResourceManager::MakeEffectPath("fx\\fire"),
                                omrtest::EffectText().Object("Object001", {"個数 = 10"}).Vector())};
  std::filesystem::create_directories(game.Path() / "Data");
  ASSERT_TRUE(omrtest::SaveVqr(game.Path() / "Data" / "3DData.qzr", omrtest::MakeVqr(archive)));

  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), kDeclared);
  // Local 0: the int the getters write.
  const int main = w.AddFunction("main", VMT_INT, {}, {omrtest::Var("v", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  auto ints = [&w](std::initializer_list<int32_t> values) {
    for (int32_t v : values) w.Emit("PUSH", {v});
  };
  auto local = [&w] {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
  };
  auto call = [&](int32_t number) {
    w.Emit("CALLHLL", {lib, number});
    apptest::EmitShowInt(w);
  };
  auto showLocal = [&] {
    local();
    w.Emit("REF");
    apptest::EmitShowInt(w);
  };
  ints({});
  call(0);  // CreatePlugin
  ints({0, 0});
  call(308);  // SetAsyncLoad off: loads finish inside the call
  ints({0});
  call(8);  // CreateInstance
  ints({0, 0, 8});
  call(14);  // SetInstanceType: a particle effect
  ints({0, 0});
  w.Emit("S_PUSH", {w.AddString("fx\\fire")});
  call(10);  // LoadInstance
  ints({1, 0, 0});
  local();
  call(317);  // GetEffectInfo: the emitter count
  showLocal();
  ints({11, 0, 0, 0, 0});
  local();
  call(319);  // GetEmitterInt: the particle count
  showLocal();
  ints({11, 0, 0, 0, 0, 20});
  call(320);  // SetEmitterInt
  ints({11, 0, 0, 0, 0});
  local();
  call(319);
  showLocal();
  ints({0, 0, 1});
  call(327);  // InsertEmitter after the first
  ints({1, 0, 0});
  local();
  call(317);
  showLocal();
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(answers, (std::vector<std::string>{"0", "1", "0", "1", "1", "1", "1", "1", "10", "1",
                                               "1", "20", "1", "1", "2"}))
      << run.errorText;
}

}  // namespace
