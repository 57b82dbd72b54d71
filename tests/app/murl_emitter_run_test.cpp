// A generated game whose 3-D archive holds a particle effect of one emitter reads and raises the
// emitter's particle count and inserts a second emitter through MurlEngine, headless; then, drawn
// on a part's sprite, a count past the particle budget fails the effect's view on the next frame
// with the view's message, and the plug-in is not left loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/core/resource_manager.h"
#include "engine3d/library/murl_table.h"
#include "parts/library/parts_engine_library.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "services/model_update/quinth_model_engine.h"
#include "sprite/tesk_engine.h"
#include "support/engine3d/effect_text.h"
#include "support/engine3d/vqr_writer.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

constexpr int32_t kDeclared = 336;
constexpr int32_t kPart = 5;
constexpr int32_t kSprite = 1;  // the first sprite number the parts engine hands out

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
  const int parts = apptest::DeclareLibrary(w, partsengine::PartsEngineLibrary());
  const int sprites = apptest::DeclareLibrary(w, tarvolin::TarvolinSpriteEngineLibrary());
  const int quinth = apptest::DeclareLibrary(w, quinth::QuinthModelEngineLibrary());
  const hll::LibraryTable& partsTable = partsengine::PartsEngineLibrary();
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
  auto quiet = [&w](int library, int32_t number, std::initializer_list<int32_t> args) {
    for (int32_t v : args) w.Emit("PUSH", {v});
    w.Emit("CALLHLL", {library, number});
    w.Emit("POP");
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
  // A part's canvas gives the plug-in a sprite, so that the sprite engine's frame builds the view.
  quiet(parts, apptest::FunctionIndex(partsTable, "AddConstructionCreateSurface"),
        {kPart, 64, 48, 1});
  quiet(parts, apptest::FunctionIndex(partsTable, "BuildConstruction"), {kPart, 1});
  ints({1000, 0, 0});
  w.Emit("CALLHLL", {parts, apptest::FunctionIndex(partsTable, "Update")});
  quiet(sprites, 12, {1});  // SetRenderMode
  ints({0, kSprite});
  call(4);  // AttachPluginToSprite
  ints({0, 1});
  call(228);  // SetDrawMode
  ints({11, 0, 0, 0, 0, 2147483647});
  call(320);                       // a count past the view's particle budget
  w.Emit("CALLHLL", {quinth, 0});  // Update
  w.Emit("POP");
  ints({16, 0, 0});
  w.Emit("CALLHLL", {parts, apptest::FunctionIndex(partsTable, "Update")});
  w.Emit("CALLHLL", {sprites, 0});  // the sprite engine's frame: the view builds and fails
  w.Emit("POP");
  ints({0});
  call(299);  // IsLoading
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  // The script's answers, apart from the failure boxes of the frame.
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    if (line.find("失敗") == std::string::npos) answers.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(answers, (std::vector<std::string>{"0", "1", "0", "1", "1", "1", "1", "1", "10", "1",
                                               "1", "20", "1", "1", "2", "1", "1", "1", "0"}))
      << run.errorText;
  EXPECT_TRUE(run.HasBox("error", apptest::BoxText("パーティクルエフェクト【 fx\\fire 】\n"
                                                   "の読み込みに失敗しました\n"
                                                   "インスタンスビューリストの生成に失敗しました\n"
                                                   "ビューのビルドに失敗しました\n")))
      << run.errorText;
}

}  // namespace
