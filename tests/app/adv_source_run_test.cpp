// The ADVEngine library seen from a script in the built omrelrun, in a game with a debug-
// information file, the editor key in its main EX file and "scene\a01.qev": the script loads the
// source, lists and expands a scene function and reads a call line's arguments, one of them a
// script global; expanding a missing function shows the box and, headless, the editor line.
// Without the debug-information file nothing loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "platform/codepage.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "support/adv/qev_writer.h"
#include "support/debug_file_writer.h"
#include "support/ex_writer.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::ProgramWriter;
using namespace halm3vm;

enum Global { kText, kG };

struct Program {
  ProgramWriter w;
  int lib = 0;
  int main = 0;

  Program() {
    w.AddGlobal(omrtest::Var("text", VMT_STRING));
    const int g = w.AddGlobal(omrtest::Var("g", VMT_INT));
    w.AddGlobalInit(g, 7);
    lib = apptest::DeclareLibrary(w, advengine::ADVEngineLibrary());
    main = w.AddFunction("main", VMT_INT, {}, {omrtest::Var("value", VMT_INT)});
    w.SetMain(main);
    w.BeginFunction(main);
  }
  void Str(const char* text) { w.Emit("S_PUSH", {w.AddString(text)}); }
  void Call(const char* name) {
    w.Emit("CALLHLL", {lib, apptest::FunctionIndex(advengine::ADVEngineLibrary(), name)});
  }
  void TextPage() {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {int32_t(kText)});
    w.Emit("REF");
  }
  void ShowText() {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {int32_t(kText)});
    w.Emit("S_REF");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
  }
  void ShowValue() {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
    w.Emit("REF");
    apptest::EmitShowInt(w);
  }
  // GetCondition or GetLineText into the text global, shown.
  void ShowTextOf(const char* name, int32_t index) {
    TextPage();
    Str("Intro");
    w.Emit("PUSH", {index});
    Call(name);
    ShowText();
  }
  // GetArgInt of line 0, shown with its value.
  void ShowArgInt(int32_t argument) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
    Str("Intro");
    w.Emit("PUSH", {0});
    w.Emit("PUSH", {argument});
    Call("GetArgInt");
    apptest::EmitShowInt(w);
    ShowValue();
  }
  // Ends main; the number of functions, which the debug information must match.
  int Finish() {
    omrtest::EndMainWithExit(w, main);
    return main + 1;
  }
};

std::vector<std::string> BoxTexts(const apptest::RunResult& run) {
  std::vector<std::string> texts;
  for (const std::string& line : run.BoxLines()) texts.push_back(line.substr(line.find(": ") + 2));
  return texts;
}

TEST(AdvSourceRunTest, AScriptReadsAnExpandedSceneFunction) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("AdvSource", "RunGameAdvSource")));

  Program p;
  p.Str("scene\\a01.txt");
  p.Call("LoadFuncFile");
  apptest::EmitShowInt(p.w);
  p.Str("Intro");
  p.Call("ListConditions");
  apptest::EmitShowInt(p.w);
  p.ShowTextOf("GetCondition", 0);
  p.ShowTextOf("GetCondition", 1);
  p.Str("Intro");
  p.Str("XO");
  p.Call("ExpandFunc");
  apptest::EmitShowInt(p.w);
  p.Str("Intro");
  p.w.Emit("PUSH", {0});
  p.Call("GetLineKind");
  apptest::EmitShowInt(p.w);
  p.ShowTextOf("GetLineText", 0);
  p.ShowArgInt(0);
  p.ShowArgInt(2);
  p.Str("Nobody");
  p.Str("");
  p.Call("ExpandFunc");
  apptest::EmitShowInt(p.w);
  const int functions = p.Finish();
  ASSERT_TRUE(game.WriteProgram(p.w));

  omrtest::DebugFileWriter debug;
  omrtest::DebugFunction mainFunction;
  mainFunction.name = "main";
  mainFunction.returnType = {VMT_INT, 0, ""};
  debug.functions.push_back(mainFunction);
  ASSERT_EQ(int(debug.functions.size()), functions);
  ASSERT_TRUE(ProgramWriter::WriteBytes(game.Path() / "code.DebugA", debug.File()));
  ASSERT_TRUE(ProgramWriter::WriteBytes(
      game.Path() / "code.ex", omrtest::WriteExBinary({{platform::Sys("Ｅ＿EmEditorPath"),
                                                        omrtest::ExString("scene-editor")}})));
  const std::string source = omrtest::WriteQev(
      {{"void", "Intro", {}, "if (a) {'A'} else if (b) {Show(1, , g);} else {'C'}"}});
  std::filesystem::create_directories(game.Path() / "scene");
  ASSERT_TRUE(ProgramWriter::WriteBytes(game.Path() / "scene" / "a01.qev",
                                        std::vector<uint8_t>(source.begin(), source.end())));

  const apptest::RunResult run = apptest::RunGame(game.Path());
  ASSERT_EQ(run.exitCode, 0) << run.errorText;
  const std::string box =
      "【ＡＤＶエンジン】\\nscene\\a01.qev\\n関数[Nobody]の解析に失敗しました。"
      "ダイアログを閉じると解析失敗箇所を開きます。";
  EXPECT_EQ(BoxTexts(run), (std::vector<std::string>{"1", "1", "a", "b", "1", "1", "Show(1, , g);",
                                                     "1", "1", "1", "7", box, "0"}))
      << run.errorText;
  EXPECT_NE(run.errorText.find("Open: scene-editor /l 1 /cl 1 scene/a01.qev\n"), std::string::npos)
      << run.errorText;

  // Without the debug information there is no debug mode, and nothing loads.
  std::filesystem::remove(game.Path() / "code.DebugA");
  const apptest::RunResult plain = apptest::RunGame(game.Path());
  ASSERT_EQ(plain.exitCode, 0) << plain.errorText;
  ASSERT_FALSE(BoxTexts(plain).empty()) << plain.errorText;
  EXPECT_EQ(BoxTexts(plain)[0], "0");
  EXPECT_EQ(plain.errorText.find("Open:"), std::string::npos);
}

}  // namespace
