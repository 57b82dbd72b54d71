// The script debugger in a generated game run in-process: the game has its debug information and
// a "Break.Inf", so it starts stopped; the debugger, chosen from the plug-in menu, stops at a
// breakpoint, line-steps into a called function and runs to its end back in the caller, then lets
// the script finish.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "iface/component_registry.h"
#include "iface/debug.h"
#include "in_process_game.h"
#include "platform/codepage.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/sample_game.h"
#include "tools/debugger/breakpoint.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "vm/vm_data_type.h"
#include "vm/vm_debug_interface.h"

namespace {

using namespace dpanalysis;

// The test's breakpoint list: records decided by the breakpoint stop test.
class TestList : public IBreakPointList {
 public:
  explicit TestList(CApp* app) : m_app(app) {}
  bool CheckHit(uint32_t address) override {
    return FindBreakpointStop(m_records, address, &m_app->VM(), {}) != nullptr;
  }
  bool HasSelectedRow() override { return false; }
  void EditSelectedCondition() override {}
  void FlipSelectedEnabled() override {}
  void DeleteSelected() override {}
  void DeleteAll() override { m_records.clear(); }
  void ToggleAt(int, int) override {}
  void EnsureAt(int, int) override {}

  CApp* m_app;
  std::vector<CBreakPoint> m_records;
};

/* Headless, a paused VM's message pump ends the run, as nobody could resume it. The test sends
 * its commands where a person's take effect: a command only sets flags, which the VM's debug loop
 * reads once the trace has returned; so they are sent as the debugger's trace returns with the
 * VM stopped, and each stop is noted there. */
class CommandingTrace : public IVMTraceCallback {
 public:
  struct Stop {
    int32_t ip;
    int line;
    bool operator==(const Stop&) const = default;
  };

  CommandingTrace(CApp* app, std::deque<int> commands)
      : m_app(app), m_commands(std::move(commands)) {}
  bool Trace(int32_t offset) override {
    m_offsets.push_back(offset);
    const bool result = m_app->Trace(offset);
    if (!g_debuggerState.m_paused) return result;
    const int32_t ip = m_app->VM().m_debug->GetIP();
    int source = -1, line = -1;
    m_app->FuncStack().m_debugFile->FindLine(&source, &line, uint32_t(ip));
    m_stops.push_back({ip, line});
    if (!m_commands.empty()) {
      m_app->OnCommand(&m_app->Window(), m_commands.front(), 0);
      m_commands.pop_front();
    }
    return result;
  }

  CApp* m_app;
  std::deque<int> m_commands;
  std::vector<Stop> m_stops;
  std::vector<int32_t> m_offsets;  // every call
};

// The game's debug information: one source file whose line i starts at lines[i], and its
// functions, each with the line it starts on.
void SaveDebugInfo(const apptest::GameFolder& game, const std::vector<uint32_t>& lines,
                   const char* source, const std::vector<std::pair<const char*, int>>& functions) {
  omrtest::DebugFileWriter debug;
  debug.lineTables = {lines};
  debug.sources = {{"main.qev", source}};
  for (const auto& [name, line] : functions) {
    omrtest::DebugFunction function;
    function.name = name;
    function.returnType = {halm3vm::VMT_INT, 0, ""};
    function.fileName = "main.qev";
    function.line = line;
    debug.functions.push_back(function);
  }
  debug.varSourceGroups = {{}};
  ASSERT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));
}

// Opens the debugger from the plug-in menu, puts the commanding trace in its place and lets the
// script start (it starts paused: the paused flag starts clear, so a pause first, then the run).
void OpenAndRun(CommandingTrace& trace, const std::function<void(CApp&)>& before) {
  auto* system = dynamic_cast<halm0::CMainSystem*>(GetMainSystem());
  ASSERT_NE(system, nullptr);
  ASSERT_EQ(platform::ToUtf8(system->DebugPlugin().GetMenuName(0)), "ﾃﾞﾊﾞｯｶﾞ(&D)");
  auto* app = dynamic_cast<CApp*>(system->DebugPlugin().GetPlugin(0));
  ASSERT_NE(app, nullptr);
  system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);  // chosen from the menu
  ASSERT_NE(app->VM().m_setTraceCallback, nullptr) << "the debugger did not open";
  trace.m_app = app;
  before(*app);
  app->VM().m_setTraceCallback->SetTraceCallback(&trace);
  app->SyncTraceFilter();
  app->OnCommand(&app->Window(), kCmdPause, 0);
  app->OnCommand(&app->Window(), kCmdResume, 0);
}

TEST(DebuggerRunTest, StopsAtABreakpointStepsLinesAndRunsToTheCaller) {
  using omrtest::kDebugNoCode;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("DebuggerGame", "RunGameDebugger")));

  /* main.qev:
   *   0 int main()          8  x = 5;     (f)
   *   1 { a = 1;            9  return 0;
   *   2 b = 2;             10 }
   *   3 c = 3;   (breakpoint)
   *   4 f();
   *   5 msg("done"); exit
   *   6 }
   *   7 int f() {                                                          */
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  const int f = w.AddFunction("f", halm3vm::VMT_INT);
  std::vector<uint32_t> lines(11, kDebugNoCode);
  for (int32_t line = 1; line <= 3; ++line) {
    lines[size_t(line)] = uint32_t(w.CodeSize());
    w.Emit("PUSH", {line});
    w.Emit("POP");
  }
  lines[4] = uint32_t(w.CodeSize());
  w.Emit("CALLFUNC", {f});
  const uint32_t afterCall = uint32_t(w.CodeSize());
  w.Emit("POP");
  lines[5] = uint32_t(w.CodeSize());
  omrtest::EmitMsgBox(w, "done");
  omrtest::EndMainWithExit(w, main);
  w.BeginFunction(f);
  lines[8] = uint32_t(w.CodeSize());
  w.Emit("PUSH", {5});
  w.Emit("POP");
  lines[9] = uint32_t(w.CodeSize());
  w.Emit("PUSH", {0});
  w.Emit("RETURN");
  w.EndFunction(f);
  lines[10] = uint32_t(w.CodeSize());
  ASSERT_TRUE(game.WriteProgram(w));

  ASSERT_NO_FATAL_FAILURE(SaveDebugInfo(game, lines,
                                        "int main()\n{ a = 1;\nb = 2;\nc = 3;\nf();\nmsg;\n}\n"
                                        "int f() {\nx = 5;\nreturn 0;\n}\n",
                                        {{"main", 0}, {"f", 7}}));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::MessageCapture boxes;
  TestList list(nullptr);
  CommandingTrace trace(
      nullptr, std::deque<int>{kCmdLineStep, kCmdLineStep, kCmdRunToFunctionEnd, kCmdResume});
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes,
      [&] {
        OpenAndRun(trace, [&](CApp& app) {
          list.m_app = &app;
          list.m_records.emplace_back(0, 3, lines[3]);
          app.SetBreakPointList(&list);
        });
      },
      exitCode));
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"done"}));
  const std::vector<CommandingTrace::Stop> stops = {
      {int32_t(lines[3]), 3},   // the breakpoint
      {int32_t(lines[4]), 4},   // a line step
      {int32_t(lines[8]), 8},   // a line step into f
      {int32_t(afterCall), 4},  // f's end: the caller's next instruction
  };
  EXPECT_EQ(trace.m_stops, stops);
}

// The window's own list: the VM runs the loop fast and calls the trace only at the breakpoint,
// which stops every pass.
TEST(DebuggerRunTest, ABreakpointInALoopStopsEveryPassOfTheFastRun) {
  using omrtest::kDebugNoCode;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("DebuggerGame", "RunGameDebugger")));

  /* main.qev:
   *   0 int main()
   *   1 { n = 3;
   *   2 do { --n;       (breakpoint; the jump's target)
   *   3 } while (n);
   *   4 exit(0);
   *   5 }                                                                   */
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  std::vector<uint32_t> lines(6, kDebugNoCode);
  lines[1] = uint32_t(w.CodeSize());
  w.Emit("PUSH", {3});
  w.PlaceLabel("loop");
  lines[2] = uint32_t(w.CodeSize());
  w.Emit("PUSH", {1}), w.Emit("MINUS");
  lines[3] = uint32_t(w.CodeSize());
  w.Emit("DUP"), w.Emit("JUMPNZ", {omrtest::Label("loop")});
  lines[4] = uint32_t(w.CodeSize());
  w.Emit("POP");
  omrtest::EndMainWithExit(w, main);
  lines[5] = uint32_t(w.CodeSize());
  ASSERT_TRUE(game.WriteProgram(w));
  ASSERT_NO_FATAL_FAILURE(SaveDebugInfo(
      game, lines, "int main()\n{ n = 3;\ndo { --n;\n} while (n);\nexit(0);\n}\n", {{"main", 0}}));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::MessageCapture boxes;
  CommandingTrace trace(nullptr, std::deque<int>{kCmdResume, kCmdResume, kCmdResume});
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(apptest::RunInProcess(
      game, boxes,
      [&] { OpenAndRun(trace, [&](CApp& app) { app.Window().m_bpWnd.Toggle(0, 2, lines[2]); }); },
      exitCode));
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  const CommandingTrace::Stop atBreakpoint = {int32_t(lines[2]), 2};
  EXPECT_EQ(trace.m_stops, std::vector<CommandingTrace::Stop>(3, atBreakpoint));
  // While the loop ran, the trace was called at the breakpoint only.
  for (const int32_t offset : trace.m_offsets)
    if (offset < int32_t(lines[4])) {
      EXPECT_EQ(offset, int32_t(lines[2]));
    }
}

}  // namespace
