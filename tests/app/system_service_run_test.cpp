// SystemService in a run of the built omrelrun: bound by name and position like any built-in
// library, with the main system's services as the runtime has them.
#include <gtest/gtest.h>

#include <string>

#include "app/libraries/libraries.h"
#include "run_game_util.h"
#include "script_steps.h"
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

}  // namespace
