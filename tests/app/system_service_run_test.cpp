// SystemService in a run of the built omrelrun: bound by name and position like any built-in
// library, with the main system's services as the runtime has them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_game_util.h"
#include "script_steps.h"
#include "services/system_service/system_service.h"
#include "vm/vm_data_type.h"

namespace {

using apptest::GameFolder;
using apptest::RunGame;
using apptest::RunResult;
using omrtest::Label;
using omrtest::ProgramWriter;

// Pushes "ok: label" or "wrong: label" as a box after comparing the int on the stack.
void EmitExpectInt(ProgramWriter& w, int32_t expected, const std::string& label) {
  w.Emit("PUSH", {expected});
  w.Emit("EQ");
  w.Emit("JUMPZ", {Label("wrong " + label)});
  omrtest::EmitMsgBox(w, "ok: " + label);
  w.Emit("JUMP", {Label("done " + label)});
  w.PlaceLabel("wrong " + label);
  omrtest::EmitMsgBox(w, "wrong: " + label);
  w.PlaceLabel("done " + label);
}

TEST(SystemServiceRunTest, DeclaredFunctionsRunAndOneTheTableLacksFails) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("G", "RunGameSystemService")));
  ProgramWriter w;
  // The program declares the table's functions in its order, then one more.
  int lib = apptest::DeclareLibrary(w, systemservice::SystemServiceLibrary());
  int missing = w.AddLibraryFunction(lib, "NoSuchFunction", halm3vm::VMT_INT, {});
  int main = omrtest::BeginMainFunction(w);
  w.Emit("CALLHLL", {lib, 24});  // BindServices
  EmitExpectInt(w, 1, "BindServices");
  // The runtime serves every service SystemService binds.
  w.Emit("CALLHLL", {lib, 23});  // IsServiceReady
  EmitExpectInt(w, 1, "IsServiceReady");
  w.Emit("CALLHLL", {lib, 37});  // IsResetRequested
  EmitExpectInt(w, 0, "IsResetRequested");
  w.Emit("CALLHLL", {lib, missing});
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  for (const char* label : {"BindServices", "IsServiceReady", "IsResetRequested"})
    EXPECT_TRUE(run.HasBox("error", std::string("ok: ") + label)) << run.errorText;
  EXPECT_TRUE(run.HasBox("vmerror", apptest::BoxText("【 CALLHLL 】命令\nHLL関数【 NoSuchFunction "
                                                     "】呼び出しに失敗しました")))
      << run.errorText;
}

TEST(SystemServiceRunTest, ScaledCaptureAsTheFirstStepFillsTheArray) {
  GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("G", "RunGameFirstCapture")));
  ProgramWriter w;
  const int screen = w.AddGlobal(omrtest::Var("g_screen", halm3vm::VMT_ARRAY_INT, -1, 1));
  const hll::LibraryTable& table = systemservice::SystemServiceLibrary();
  int lib = apptest::DeclareLibrary(w, table);
  int main = omrtest::BeginMainFunction(w);
  w.Emit("PUSH_GLOBALS");
  w.Emit("PUSH", {screen});
  w.Emit("REF");
  w.Emit("DUP");
  w.Emit("SP_INC");  // the reference a by-value argument gives the call
  w.Emit("PUSH", {2});
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, "CaptureScreenScaled")});
  apptest::EmitShowInt(w);
  w.Emit("PUSH_GLOBALS");
  w.Emit("PUSH", {screen});
  w.Emit("PUSH", {1});
  w.Emit("A_NUMOF");
  apptest::EmitShowInt(w);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  RunResult run = RunGame(game.Path());
  EXPECT_EQ(run.exitCode, 0) << run.errorText;
  // True, then 512 x 384 ints for the default 1024 x 768 view; no other box.
  std::vector<std::string> boxes = run.BoxLines();
  ASSERT_EQ(boxes.size(), 2u) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "1")) << run.errorText;
  EXPECT_TRUE(run.HasBox("error", "196608")) << run.errorText;
}

}  // namespace
