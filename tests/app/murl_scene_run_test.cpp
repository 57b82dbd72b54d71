// Generated games place the 3-D camera, map the origin to its screen pixel, turn the camera,
// pick outside the viewport and read the floor height of an empty scene, and count the colours
// of a drawn viewport, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/library/murl_table.h"
#include "in_process_game.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "vm/vm_data_type.h"

namespace {

using namespace halm3vm;

constexpr int32_t kDeclared = 317;  // positions 0-316

TEST(MurlSceneRunTest, CameraScreenPointsPicksAndFloorHeights) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));

  omrtest::ProgramWriter w;
  const int lib = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), kDeclared);
  // Locals 0-2 floats (x, y, z), 3-4 ints (sx, sy).
  const int main = w.AddFunction(
      "main", VMT_INT, {},
      {omrtest::Var("x", VMT_FLOAT), omrtest::Var("y", VMT_FLOAT), omrtest::Var("z", VMT_FLOAT),
       omrtest::Var("sx", VMT_INT), omrtest::Var("sy", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  auto ints = [&w](std::initializer_list<int32_t> values) {
    for (int32_t v : values) w.Emit("PUSH", {v});
  };
  auto floats = [&w](std::initializer_list<float> values) {
    for (float v : values) w.Emit("F_PUSH", {v});
  };
  auto refs = [&w](std::initializer_list<int32_t> slots) {
    for (int32_t slot : slots) {
      w.Emit("PUSH_LOCALS");
      w.Emit("PUSH", {slot});
    }
  };
  auto call = [&](int32_t number) {
    w.Emit("CALLHLL", {lib, number});
    apptest::EmitShowInt(w);
  };
  auto showLocal = [&w](int32_t slot, bool isFloat) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {slot});
    w.Emit("REF");
    if (isFloat) {
      w.Emit("PUSH", {1});
      w.Emit("FTOS");
      w.Emit("CALLSYS", {7});  // system.MsgBox
      w.Emit("S_POP");
    } else {
      apptest::EmitShowInt(w);
    }
  };
  call(0);  // CreatePlugin
  ints({0});
  floats({0, 0, -20});
  call(169);  // SetCameraPos
  ints({0});
  floats({0, 0, 0});
  refs({3, 4});
  call(298);  // WorldToScreen
  showLocal(3, false);
  showLocal(4, false);
  ints({0});
  floats({-30});
  call(170);  // SetCameraYaw
  ints({0});
  refs({0});
  call(174);  // GetCameraYaw
  showLocal(0, true);
  ints({0, 800, 10});
  refs({0, 1, 2});
  call(294);  // PickFloor at the viewport's width
  ints({0});
  floats({1, 1});
  refs({1});
  call(292);  // GetFloorHeight without a floor
  showLocal(1, true);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(answers, (std::vector<std::string>{"0", "1", "1", "400", "300", "1", "1", "330.0", "0",
                                               "1", "0.0"}))
      << run.errorText;
}

// With drawing on, the colour histogram of a 2 x 2 viewport counts its four pixels' three
// channels: 12 counts, again 12 on the second call, as the array is made afresh each time.
TEST(MurlSceneRunTest, EachHistogramCountsTheDrawnViewportAfresh) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("MurlGame", "RunGameMurl")));

  omrtest::ProgramWriter w;
  const int histogram = w.AddGlobal(omrtest::Var("g_histogram", VMT_ARRAY_INT, -1, 1));
  const int lib = apptest::DeclareLibrary(w, murlengine::MurlEngineLibrary(), kDeclared);
  const int main = omrtest::BeginMainFunction(w);
  auto call = [&](int32_t number, std::initializer_list<int32_t> args) {
    for (int32_t value : args) w.Emit("PUSH", {value});
    w.Emit("CALLHLL", {lib, number});
    apptest::EmitShowInt(w);
  };
  call(0, {});                 // CreatePlugin
  call(228, {0, 1});           // SetDrawMode
  call(224, {0, 0, 0, 2, 2});  // SetViewport
  for (int round = 0; round < 2; ++round) {
    w.Emit("PUSH", {0});
    apptest::EmitPushGlobalArray(w, histogram);
    w.Emit("CALLHLL", {lib, 314});  // GetColourHistogram
    apptest::EmitShowInt(w);
  }
  for (int32_t i = 0; i < 256; ++i) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {histogram});
    w.Emit("REF");
    w.Emit("PUSH", {i});
    w.Emit("REF");
    apptest::EmitShowInt(w);
  }
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  std::vector<std::string> answers;
  for (const std::string& line : run.BoxLines())
    answers.push_back(line.substr(line.rfind(' ') + 1));
  ASSERT_EQ(answers.size(), 5u + 256u) << run.errorText;
  EXPECT_EQ(std::vector<std::string>(answers.begin(), answers.begin() + 5),
            (std::vector<std::string>{"0", "1", "1", "1", "1"}))
      << run.errorText;
  int64_t total = 0;
  for (size_t i = 5; i < answers.size(); ++i) total += std::stoll(answers[i]);
  EXPECT_EQ(total, 12);
}

}  // namespace
