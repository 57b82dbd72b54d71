// A generated game with its debug-information file, run in-process: the main system starts in
// debug mode, lists the development tools in the menu strip and answers the full debug
// information, whose line table maps the program's own code.
#include <gtest/gtest.h>

#include <string>

#include "app/main_system.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "in_process_game.h"
#include "platform/codepage.h"
#include "support/debug_file_writer.h"
#include "support/sample_game.h"
#include "vm/vm_data_type.h"

namespace {

TEST(DebugFileRunTest, AGameWithItsDebugFileStartsInDebugModeAndMapsItsOwnCode) {
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("DebugGame", "RunGameDebugFile")));
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  const uint32_t entry = uint32_t(w.CodeSize());
  omrtest::EmitMsgBox(w, "line 2");
  const uint32_t exitLine = uint32_t(w.CodeSize());
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));

  // Line 0 is a comment; lines 1 and 2 hold main's code; line 3 closes it.
  omrtest::DebugFileWriter debug;
  debug.lineTables = {{omrtest::kDebugNoCode, entry, exitLine, uint32_t(w.CodeSize())}};
  debug.sources = {{"main.src", "// main\nint main() {\nmsg\n}\n"}};
  omrtest::DebugFunction function;
  function.name = "main";
  function.returnType = {halm3vm::VMT_INT, 0, ""};
  function.fileName = "main.src";
  function.line = 1;
  debug.functions = {function};
  debug.varSourceGroups = {{}};
  ASSERT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));

  omrtest::MessageCapture boxes;
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes,
      [&] {
        IMainSystem* system = GetMainSystem();
        ASSERT_NE(system, nullptr);
        auto* mode = Lookup<IDebugMode>(system);
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->IsDebugMode());
        auto* file = Lookup<IDebugFile>(system);
        ASSERT_NE(file, nullptr);
        int source = -1, line = -1;
        file->FindLine(&source, &line, entry);
        EXPECT_EQ(source, 0);
        EXPECT_EQ(line, 1);
        EXPECT_STREQ(file->GetSourceName(source), "main.src");
        ASSERT_NE(file->FindFunction("main"), nullptr);
        EXPECT_EQ(file->FindFunction("main")->GetLine(), 1);

        auto* mainSystem = dynamic_cast<halm0::CMainSystem*>(system);
        ASSERT_NE(mainSystem, nullptr);
        const platform::MenuBar& bar = mainSystem->MainWindow().GetMenuBar();
        ASSERT_EQ(bar.size(), 3u);
        EXPECT_EQ(platform::ToUtf8(bar[2].text), "ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
        EXPECT_EQ(bar[2].items.size(), 5u);
      },
      exitCode));
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"line 2"}));
}

}  // namespace
