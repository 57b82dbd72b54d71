// The VM's debug loop beside its plain loop: one game run in-process on SDL's offscreen driver
// (the real main window, VM and debugger), whose script counts down from N on the stack
// (10 instructions a pass) and exits. Timed is Run() alone, start-up and the window outside:
//   - PlainLoop: the debug information is loaded but the debugger never opened (the plain loop,
//     the baseline: the same script, the same build of the system);
//   - DebuggerOpen: the debugger window open, its trace installed, a breakpoint on the exit line
//     that is reached only once the loop is done: the debug loop runs the script, pumps, and the
//     window shows the run;
//   - DebuggerClosed: the debugger opened and closed again; its trace stays installed.
// The windows are painted once before the timing starts. Run() still has a fixed cost of its own
// that differs between the cases (the shutdown after the exit, the debugger's windows): each
// iteration also runs the same game with a single pass in the same case, and the time reported
// is the difference, the loop's own time.
// The fixed cost is printed as fixed_ms. The goals are DebuggerOpen within 3x and DebuggerClosed
// within 1.2x of PlainLoop; the counters print the loop's instructions a second.
// Usage: bench_debug_loop [benchmark flags].
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "support/debug_file_writer.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "tools/debugger/dpanalysis_app.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::Label;

constexpr int32_t kPasses = 2000000;
constexpr int64_t kInstructionsPerPass = 10;

enum class Debugger { kNever, kOpen, kClosed };

// The game folder, written once: the counting loop and its debug information. Line 1 is never
// run: the debugger's breakpoint goes there.
class Game {
 public:
  explicit Game(int32_t passes) {
    omrtest::ProgramWriter w;
    const int main = omrtest::BeginMainFunction(w);
    const uint32_t first = uint32_t(w.CodeSize());
    w.Emit("JUMP", {Label("start")});
    m_deadLine = uint32_t(w.CodeSize());
    w.Emit("PUSH", {0}), w.Emit("POP");
    w.PlaceLabel("start");
    // The count on the stack, down by one a pass until 0: 10 instructions a pass.
    w.Emit("PUSH", {passes});
    w.PlaceLabel("loop");
    w.Emit("PUSH", {1}), w.Emit("MINUS");
    for (int i = 0; i < 3; ++i) w.Emit("PUSH", {0}), w.Emit("POP");
    w.Emit("DUP"), w.Emit("JUMPNZ", {Label("loop")});
    w.Emit("POP");
    const uint32_t exitLine = uint32_t(w.CodeSize());
    omrtest::EndMainWithExit(w, main);
    m_ok = omrtest::WriteStartIni(m_dir.Path(),
                                  omrtest::StartIniBody("DebugLoop", "BenchDebugLoop")) &&
           w.Write(m_dir.Path() / "code.zub");
    omrtest::DebugFileWriter debug;
    debug.lineTables = {{first, m_deadLine, m_deadLine + 8, exitLine}};
    debug.sources = {{"main.qev", "goto start;\n;\nstart: do {} while (--n);\nexit(0);\n"}};
    debug.varSourceGroups = {{}};
    omrtest::DebugFunction function;  // the debug information names every function
    function.name = "main";
    function.returnType = {halm3vm::VMT_INT, 0, ""};
    function.fileName = "main.qev";
    debug.functions = {function};
    m_ok = m_ok && debug.Save((m_dir.Path() / "code.DebugA").string());
  }
  uint32_t DeadLine() const { return m_deadLine; }
  bool Ok() const { return m_ok; }
  const std::filesystem::path& Path() const { return m_dir.Path(); }

 private:
  omrtest::TempDir m_dir;
  bool m_ok = false;
  uint32_t m_deadLine = 0;
};

// Seconds of one run of the script; negative when the game could not start.
double RunOnce(const Game& game, Debugger debugger) {
  const std::string oldBase = filesystem::GetProcessBaseFolder();
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(game.Path().string()));
  double seconds = -1.0;
  {
    std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
    platform::ScopedProcessHostServices scope(*host);
    halm0::CMainSystem system;
    system.MainWindow().UseHost(host.get());
    if (system.Init(nullptr, "")) {
      if (debugger != Debugger::kNever) {
        system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);  // from the plug-in menu
        auto* app = dynamic_cast<dpanalysis::CApp*>(system.DebugPlugin().GetPlugin(0));
        if (app) app->Window().m_bpWnd.Toggle(0, 1, game.DeadLine());
        if (app && debugger == Debugger::kClosed)
          app->OnCommand(&app->Window(), dpanalysis::kCmdClose, 0);
      }
      // The windows' first paint belongs to their opening, not to the run.
      system.MainWindow().PumpMessages();
      const auto start = std::chrono::steady_clock::now();
      system.Run();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  filesystem::SetProcessBaseFolder(oldBase);
  return seconds;
}

void BM_Loop(benchmark::State& state, Debugger debugger) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  omrtest::TempHome home;
  omrtest::MessageCapture boxes;  // the headless run's boxes stay off the output
  const Game single(1);
  const Game game(kPasses);
  if (!single.Ok() || !game.Ok()) {
    state.SkipWithError("the game could not be written");
    return;
  }
  double fixedSeconds = 0;
  for (auto _ : state) {
    const double fixed = RunOnce(single, debugger);
    const double seconds = RunOnce(game, debugger);
    if (fixed < 0 || seconds < 0) {
      const std::string why = "the game did not start: " + boxes.LastText();
      state.SkipWithError(why.c_str());
      return;
    }
    fixedSeconds += fixed;
    // The fixed cost varies by a few milliseconds: the difference stays positive.
    state.SetIterationTime(std::max(seconds - fixed, 1e-6));
  }
  state.counters["instructions/s"] = benchmark::Counter(
      double((kPasses - 1) * kInstructionsPerPass), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["fixed_ms"] =
      benchmark::Counter(fixedSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_Loop, PlainLoop, Debugger::kNever)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loop, DebuggerOpen, Debugger::kOpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Loop, DebuggerClosed, Debugger::kClosed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
