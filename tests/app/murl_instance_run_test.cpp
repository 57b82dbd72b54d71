// A generated game makes a 3-D plug-in and a billboard instance from its 3-D archive, places it
// and reads the place back, then asks a motion of an instance that holds no model, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "murl_game.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

TEST(MurlInstanceRunTest, BillboardIsPlacedAndAMotionNeedsAModel) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));
  ASSERT_TRUE(apptest::WriteSparkArchive(game.Path()));

  omrtest::ProgramWriter w;
  // Every number given to CALLHLL below is a position in this declaration, which ends at 103, so a
  // call past that needs a longer one.
  const int murl = apptest::DeclareMurl(w);
  // The three floats take local slots 0 to 2, the slots the read-back and the boxes below use.
  const int main = w.AddFunction(
      "main", VMT_INT, {},
      {omrtest::Var("x", VMT_FLOAT), omrtest::Var("y", VMT_FLOAT), omrtest::Var("z", VMT_FLOAT)});
  w.SetMain(main);
  w.BeginFunction(main);
  auto push = [&w](std::initializer_list<int32_t> values) {
    for (int32_t v : values) w.Emit("PUSH", {v});
  };
  w.Emit("CALLHLL", {murl, 0});  // CreatePlugin
  apptest::EmitShowInt(w);
  push({0});
  w.Emit("CALLHLL", {murl, 8});  // CreateInstance
  apptest::EmitShowInt(w);
  push({0, 0, 3});
  w.Emit("CALLHLL", {murl, 14});  // SetInstanceType
  apptest::EmitShowInt(w);
  push({0, 0});
  w.Emit("S_PUSH", {w.AddString("fx\\spark")});
  w.Emit("CALLHLL", {murl, 10});  // LoadInstance
  apptest::EmitShowInt(w);
  push({0, 0});
  for (float v : {1.5f, 2.0f, -3.0f}) w.Emit("F_PUSH", {v});
  w.Emit("CALLHLL", {murl, 15});  // SetInstancePos
  apptest::EmitShowInt(w);
  push({0, 0});
  // Each reference argument is two pushes, the locals page and a slot, so GetInstancePos writes x,
  // y and z into slots 0, 1 and 2.
  for (int32_t slot = 0; slot < 3; ++slot) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {slot});
  }
  w.Emit("CALLHLL", {murl, 16});  // GetInstancePos
  apptest::EmitShowInt(w);
  for (int32_t slot = 0; slot < 3; ++slot) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {slot});
    // REF turns the page and slot into the stored float, and FTOS with 2 decimals makes 1.5 the
    // text "1.50".
    w.Emit("REF");
    w.Emit("PUSH", {2});
    w.Emit("FTOS");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
  }
  push({0});
  w.Emit("CALLHLL", {murl, 8});  // CreateInstance
  apptest::EmitShowInt(w);
  // Instance 1 was just created and has had no type set or model loaded, so LoadMotion raises its
  // error box inside the call, before its answer 0 is shown.
  push({0, 1});
  w.Emit("S_PUSH", {w.AddString("walk")});
  w.Emit("CALLHLL", {murl, 58});  // LoadMotion
  apptest::EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.find(": ") + 2));
  const std::string error =
      "モーション【 walk 】のロードにおいて、オブジェクトがロードされていませんでした";
  EXPECT_EQ(answers, (std::vector<std::string>{"0", "0", "1", "1", "1", "1", "1.50", "2.00",
                                               "-3.00", "1", error, "0"}))
      << run.errorText;
  // The answers above have lost their box kind, so this checks that the text came as an error.
  EXPECT_TRUE(run.HasBox("error", error)) << run.errorText;
}

}  // namespace
