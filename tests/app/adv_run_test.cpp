// The VartiselADVEngine library seen from a script, end to end in two runs of the built omrelrun:
// the first logs texts and adds a scene, saves both stores into global int arrays and those with
// a global group; the second loads the group, then the stores, and shows what they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/adv_components.h"
#include "run_game_util.h"
#include "script_steps.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::ProgramWriter;
using omrtest::Var;
using namespace halm3vm;

enum Global { kLogImage, kSceneImage, kScene, kText, kCount };

struct Program {
  ProgramWriter w;
  int lib = 0;
  int main = 0;

  Program() {
    // The element, message and scene structs the library reads and writes.
    std::vector<omrtest::ProgramVar> element = {Var("h0", VMT_INT), Var("h1", VMT_INT),
                                                Var("h2", VMT_INT), Var("text", VMT_STRING)};
    for (int i = 0; i < 16; ++i) element.push_back(Var("v" + std::to_string(i), VMT_INT));
    const int elementStruct = w.AddStruct("AdvElement", element);
    const int messageStruct =
        w.AddStruct("AdvMessage", {Var("elements", VMT_ARRAY_STRUCT, elementStruct, 1)});
    std::vector<omrtest::ProgramVar> scene = {Var("id", VMT_INT), Var("name", VMT_STRING),
                                              Var("messages", VMT_ARRAY_STRUCT, messageStruct, 1)};
    for (int i = 0; i < 5; ++i) scene.push_back(Var("value" + std::to_string(i), VMT_INT));
    scene.push_back(Var("first", VMT_ARRAY_INT, -1, 1));
    scene.push_back(Var("second", VMT_ARRAY_INT, -1, 1));
    const int sceneStruct = w.AddStruct("AdvScene", scene);

    const int group = w.AddGroup("adv");
    for (omrtest::ProgramVar var :
         {Var("logImage", VMT_ARRAY_INT, -1, 1), Var("sceneImage", VMT_ARRAY_INT, -1, 1)}) {
      var.group = group;
      w.AddGlobal(var);
    }
    w.AddGlobal(Var("scene", VMT_STRUCT, sceneStruct));
    w.AddGlobal(Var("text", VMT_STRING));
    w.AddGlobal(Var("count", VMT_INT));

    // The 20 functions in the table's order; arrays and the scene go by reference, so that the
    // functions write the script's own variables.
    const hll::LibraryTable& table = vartisel::VartiselADVEngineLibrary();
    lib = w.AddLibrary(table.name);
    for (const hll::Function& f : table.functions) {
      std::vector<int32_t> parameters;
      for (size_t i = 0; i < f.parameters.Count(); ++i) {
        int32_t type = int32_t(f.parameters[i]);
        if (type == VMT_ARRAY_INT) type = VMT_REF_ARRAY_INT;
        if (type == VMT_STRUCT) type = VMT_REF_STRUCT;
        parameters.push_back(type);
      }
      w.AddLibraryFunction(lib, f.name, int32_t(f.result), parameters);
    }
    main = omrtest::BeginMainFunction(w);
  }

  void Function(const char* name) {
    w.Emit("CALLHLL", {lib, apptest::FunctionIndex(vartisel::VartiselADVEngineLibrary(), name)});
  }
  // The page number a global holds (its array, struct or string).
  void Page(int global) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {global});
    w.Emit("REF");
  }
  void AddText(const char* text, int32_t id) {
    w.Emit("S_PUSH", {w.AddString(text)});
    w.Emit("PUSH", {id});
    Function("AddLogText");
  }
  // Calls the function with the global's page and shows its int result.
  void ShowCallWith(const char* name, int global) {
    Page(global);
    Function(name);
    apptest::EmitShowInt(w);
  }
  void ShowCall(const char* name) {
    Function(name);
    apptest::EmitShowInt(w);
  }
  void SceneMember(int member, int32_t value) {
    Page(kScene);
    w.Emit("PUSH", {member});
    w.Emit("PUSH", {value});
    w.Emit("ASSIGN");
    w.Emit("POP");
  }
  void ShowString(int global) {
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {global});
    w.Emit("S_REF");
    w.Emit("CALLSYS", {7});  // system.MsgBox
    w.Emit("S_POP");
  }
  void ShowLine(int32_t entry) {
    w.Emit("PUSH", {entry});
    w.Emit("PUSH", {0});
    Page(kText);
    Function("GetLogLine");
    ShowString(kText);
  }
  // system.GroupSave (24) or GroupLoad (25) of group "adv" in "adv.sav"; shows the result.
  void Group(int call) {
    for (const char* text : {"adv", "adv.sav", "advkey"}) w.Emit("S_PUSH", {w.AddString(text)});
    w.Emit("PUSH_GLOBALS");
    w.Emit("PUSH", {int32_t(kCount)});
    w.Emit("CALLSYS", {call});
    apptest::EmitShowInt(w);
  }
  bool Write(const apptest::GameFolder& game) {
    omrtest::EndMainWithExit(w, main);
    return game.WriteProgram(w);
  }
};

std::vector<std::string> BoxTexts(const apptest::RunResult& run) {
  std::vector<std::string> texts;
  for (const std::string& line : run.BoxLines()) texts.push_back(line.substr(line.find(": ") + 2));
  return texts;
}

TEST(AdvRunTest, LogAndScenesComeBackThroughAGlobalGroup) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("AdvGame", "RunGameAdv")));

  Program first;
  first.AddText("A", 5);
  first.AddText("B", 5);
  first.AddText("C", 6);
  first.SceneMember(0, 7);
  first.Page(kScene);
  first.w.Emit("PUSH", {1});
  first.w.Emit("REF");  // the name's string page
  first.w.Emit("S_PUSH", {first.w.AddString("ab")});
  first.w.Emit("S_ASSIGN");
  first.w.Emit("S_POP");
  for (int i = 0; i < 5; ++i) first.SceneMember(3 + i, i + 1);
  first.ShowCallWith("AddScene", kScene);
  first.ShowCallWith("SaveLog", kLogImage);
  first.ShowCallWith("SaveScenes", kSceneImage);
  first.Group(24);
  ASSERT_TRUE(first.Write(game));
  const apptest::RunResult saved = apptest::RunGame(game.Path());
  ASSERT_EQ(saved.exitCode, 0) << saved.errorText;
  EXPECT_EQ(BoxTexts(saved), (std::vector<std::string>{"1", "1", "1", "1"})) << saved.errorText;

  Program second;
  second.Group(25);
  second.ShowCallWith("LoadLog", kLogImage);
  second.ShowCallWith("LoadScenes", kSceneImage);
  second.ShowCall("GetLogCount");
  second.ShowLine(0);
  second.ShowLine(1);
  second.ShowCall("GetSceneCount");
  second.w.Emit("PUSH", {0});
  second.Page(kScene);
  second.ShowCall("GetScene");
  second.Page(kScene);
  second.w.Emit("PUSH", {0});
  second.w.Emit("REF");
  apptest::EmitShowInt(second.w);
  second.Page(kScene);
  second.w.Emit("PUSH", {1});
  second.w.Emit("S_REF");
  second.w.Emit("CALLSYS", {7});
  second.w.Emit("S_POP");
  ASSERT_TRUE(second.Write(game));
  const apptest::RunResult loaded = apptest::RunGame(game.Path());
  ASSERT_EQ(loaded.exitCode, 0) << loaded.errorText;
  EXPECT_EQ(BoxTexts(loaded),
            (std::vector<std::string>{"1", "1", "1", "2", "AB", "C", "1", "1", "7", "ab"}))
      << loaded.errorText;
}

}  // namespace
