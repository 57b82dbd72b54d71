// Whole runs of the built omrelrun sent SIGTERM in each state a script can hold the run in (a long
// sleep, a busy loop, loops closed by a switch, a string switch or a scenario jump, a wait for an
// IDE that never answers, a download from a server that never answers, a deep chain of parts, a
// save written over and over, and loops inside the nested runs that native code starts: a
// comparison function, a constructor from NEW, the global constructor, a constructor an engine
// runs): each must end within two seconds of the signal, with status 0,
// its settings written and no file left half-written. The script's exit ends a run holding the
// deep chain as quickly. The two seconds are the runtime's own CPU time from the signal to its
// end, which a loaded machine does not stretch; the wall clock guards against a run that waits
// instead (a sleep waited out, a loop that never looks), far above what load can add, and the
// state's sleep is longer than that guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "app/stand_in_ide.h"
#include "data/libraries.h"
#include "parts/library/parts_engine_library.h"
#include "services/http/http_downloader.h"
#include "support/debug_file_writer.h"
#include "support/loopback_http_server.h"
#include "support/proc_file.h"
#include "support/temp_home.h"
#include "vm/vm_data_type.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;

constexpr char kInState[] = "in state";
constexpr char kLeftState[] = "left the state";  // shown only when a state ends by itself
constexpr double kEndCpuSeconds = 2.0;
constexpr int kHangGuardSeconds = 15;
constexpr int32_t kLongSleepMs = 60000;  // waited out, it fails the guard
constexpr int32_t kSysOutput = 6;
constexpr int32_t kSysPumpMessages = 20;
constexpr int32_t kSysSleep = 21;
constexpr int32_t kSavedValues = 20000;
constexpr int32_t kChainParts = 20000;

// Function bodies a state's declaration hands over: written after main, so that they can be
// declared (and called) from inside it.
using Bodies = std::vector<std::function<void()>>;

using apptest::StandInIDE;

omrtest::LoopbackHttpServer& SilentServer() {
  static omrtest::LoopbackHttpServer s_server;
  s_server.SetMode(omrtest::LoopbackHttpServer::Mode::kSilent);
  return s_server;
}

void CallLibrary(ProgramWriter& w, int lib, const hll::LibraryTable& table, const char* name) {
  w.Emit("CALLHLL", {lib, apptest::FunctionIndex(table, name)});
}

// Writes the value file whole: kSavedValues ints counted down on the stack, after a pause in
// the open file as a game's save between two of its steps makes, where most signals land.
void EmitSave(ProgramWriter& w, int vs, const std::string& file, const std::string& label) {
  const hll::LibraryTable& table = vsfile::VSFileLibrary();
  w.Emit("S_PUSH", {w.AddString(file)});
  CallLibrary(w, vs, table, "OpenWrite");
  w.Emit("POP");
  w.Emit("PUSH", {200});
  w.Emit("CALLSYS", {kSysSleep});
  w.Emit("PUSH", {kSavedValues});
  w.PlaceLabel(label);
  w.Emit("DUP");
  CallLibrary(w, vs, table, "WriteInt");
  w.Emit("POP");
  w.Emit("PUSH", {1});
  w.Emit("MINUS");
  w.Emit("DUP");
  w.Emit("JUMPNZ", {Label(label)});
  w.Emit("POP");
  CallLibrary(w, vs, table, "Close");
  w.Emit("POP");
}

// A function that loops for good without pumping, after a box when one is given.
void EmitLoopingBody(ProgramWriter& w, int function, const std::string& label,
                     const char* box = nullptr) {
  w.BeginFunction(function);
  if (box) omrtest::EmitMsgBox(w, box);
  w.PlaceLabel(label);
  w.Emit("JUMP", {Label(label)});
  w.Emit("PUSH", {0});  // never reached
  w.Emit("RETURN");
  w.EndFunction(function);
}

// A loop for good closed by SWITCH (case 1 and the default both go back), in the function being
// written.
void EmitSwitchLoop(ProgramWriter& w, const std::string& label) {
  const int table = w.AddSwitch(2, {{1, label}}, label);
  w.PlaceLabel(label);
  w.Emit("PUSH", {1});
  w.Emit("SWITCH", {table});
}

// A function that loops for good through a switch, as EmitLoopingBody's does through JUMP.
void EmitSwitchLoopingBody(ProgramWriter& w, int function, const std::string& label) {
  w.BeginFunction(function);
  EmitSwitchLoop(w, label);
  w.Emit("PUSH", {0});  // never reached
  w.Emit("RETURN");
  w.EndFunction(function);
}

// A struct of one member whose constructor loops for good.
int AddLoopingStruct(ProgramWriter& w, Bodies& bodies) {
  const int constructor = w.AddFunction("Looping@0");
  const int s = w.AddStruct("Looping", {omrtest::Var("v", halm3vm::VMT_INT)}, constructor);
  bodies.push_back([&w, constructor] { EmitLoopingBody(w, constructor, "constructor"); });
  return s;
}

// A_ALLOC of a one-dimensional global array.
void EmitGlobalAlloc(ProgramWriter& w, int global, int32_t count) {
  w.Emit("PUSH_GLOBALS");
  w.Emit("PUSH", {global});
  w.Emit("PUSH", {count});
  w.Emit("PUSH", {1});
  w.Emit("A_ALLOC");
}

// FileOperation as DeclareLibrary declares it, but with GetFileList's array a reference to a
// struct array: the library then fills (and so constructs) the script's own elements.
int DeclareFileListIntoStructs(ProgramWriter& w) {
  const hll::LibraryTable& table = fileoperation::FileOperationLibrary();
  const int lib = w.AddLibrary(table.name);
  for (const hll::Function& f : table.functions) {
    std::vector<int32_t> parameters;
    for (size_t i = 0; i < f.parameters.Count(); ++i)
      parameters.push_back(int32_t(f.parameters[i]));
    if (std::string_view(f.name) == "GetFileList") parameters.at(1) = halm3vm::VMT_REF_ARRAY_STRUCT;
    w.AddLibraryFunction(lib, f.name, int32_t(f.result), parameters);
  }
  return lib;
}

// Parts chained bottom-up by SetParent(k, k + 1) for k = 1 .. kChainParts - 1: part 1 is the
// deepest, and the end of the run deletes the parts in number order, a leaf each time. Were each
// deletion to walk to the top, this many would take several seconds to end.
void EmitDeepChain(ProgramWriter& w) {
  const hll::LibraryTable& table = partsengine::PartsEngineLibrary();
  const int parts = apptest::DeclareLibrary(w, table);
  w.Emit("PUSH", {1});
  w.PlaceLabel("chain");
  w.Emit("DUP");
  w.Emit("DUP");
  w.Emit("PUSH", {1});
  w.Emit("PLUS");
  CallLibrary(w, parts, table, "SetParent");
  w.Emit("PUSH", {1});
  w.Emit("PLUS");
  w.Emit("DUP");
  w.Emit("PUSH", {kChainParts});
  w.Emit("LT");
  w.Emit("JUMPNZ", {Label("chain")});
  w.Emit("POP");
}

// A state of the table: the code that puts the script in it (after the "in state" box), what
// the run needs beside its program, and when the signal goes.
struct State {
  const char* name;
  bool debugGame = false;
  std::vector<std::string> args;
  // Declares what it needs at the start of main (handing the bodies of its functions over);
  // answers the code of the state.
  std::function<std::function<void()>(ProgramWriter&, Bodies&)> declare;
  int delayMs = 300;  // after the box, the signal waits this long
  // Answers whether the game folder holds what the state must leave (checked after the run).
  std::function<bool(const std::filesystem::path& game)> leftWhole;
  // The state's code goes on once the signal has ended its wait; every other state holds the run
  // until the signal ends it.
  bool endsByItself = false;
};

std::vector<State> States() {
  std::vector<State> states;
  states.push_back({"SleepWithoutPumping", false, {}, [](ProgramWriter& w, Bodies&) {
                      return [&w] {
                        w.PlaceLabel("sleep");
                        w.Emit("PUSH", {kLongSleepMs});
                        w.Emit("CALLSYS", {kSysSleep});
                        w.Emit("JUMP", {Label("sleep")});
                      };
                    }});
  states.push_back({"BusyLoopWithoutPumping", false, {}, [](ProgramWriter& w, Bodies&) {
                      return [&w] {
                        w.PlaceLabel("busy");
                        w.Emit("JUMP", {Label("busy")});
                      };
                    }});
  // Loops closed by a transfer other than a jump, each signalled as soon as it is in its loop.
  states.push_back({"SwitchLoop",
                    false,
                    {},
                    [](ProgramWriter& w, Bodies&) { return [&w] { EmitSwitchLoop(w, "switch"); }; },
                    0});
  states.push_back({"StringSwitchLoop",
                    false,
                    {},
                    [](ProgramWriter& w, Bodies&) {
                      return [&w] {
                        const int a = w.AddString("a");
                        const int table = w.AddSwitch(4, {{a, "strswitch"}}, "strswitch");
                        w.PlaceLabel("strswitch");
                        w.Emit("S_PUSH", {a});
                        w.Emit("STRSWITCH", {table});
                      };
                    },
                    0});
  states.push_back({"ScenarioFunctionJumpingToItself",
                    false,
                    {},
                    [](ProgramWriter& w, Bodies& bodies) {
                      const int scene = w.AddFunction("LoopingScene");
                      w.GetFunction(scene).scenario = 1;
                      const int name = w.AddString("LoopingScene");
                      bodies.push_back([&w, scene, name] {
                        w.BeginFunction(scene);
                        w.Emit("S_PUSH", {name});
                        w.Emit("SJUMP");
                        w.Emit("RETURN");
                        w.EndFunction(scene);
                      });
                      return std::function<void()>([&w, name] {
                        w.Emit("S_PUSH", {name});
                        w.Emit("SJUMP");
                      });
                    },
                    0});
  states.push_back({"SwitchLoopInDebugMode",
                    true,
                    {},
                    [](ProgramWriter& w, Bodies&) { return [&w] { EmitSwitchLoop(w, "switch"); }; },
                    0});
  // A debug game's output goes to the IDE first, which holds it unanswered.
  states.push_back({"IDEThatNeverAnswers",
                    true,
                    {"-H=1de7"},
                    [](ProgramWriter& w, Bodies&) {
                      return [&w] {
                        w.Emit("S_PUSH", {w.AddString("to the IDE\n")});
                        w.Emit("CALLSYS", {kSysOutput});
                        w.Emit("S_POP");
                      };
                    },
                    300,
                    {},
                    true});
  states.push_back(
      {"DownloadFromSilentServer", false, {}, [](ProgramWriter& w, Bodies&) {
         const int http = apptest::DeclareLibrary(w, httpdownloader::HTTPDownloaderLibrary());
         return [&w, http] {
           const hll::LibraryTable& table = httpdownloader::HTTPDownloaderLibrary();
           w.Emit("S_PUSH", {w.AddString("http://" + SilentServer().Host() + "/never")});
           CallLibrary(w, http, table, "Get");
           w.Emit("POP");
           // Waits for the download as a game waits, without pumping.
           w.PlaceLabel("busy");
           w.Emit("PUSH", {50});
           w.Emit("CALLSYS", {kSysSleep});
           CallLibrary(w, http, table, "IsBusy");
           w.Emit("JUMPNZ", {Label("busy")});
         };
       }});
  // A deep chain of parts, built before the box, waits in the frame loop (past the state's end).
  states.push_back({"DeepPartChain",
                    false,
                    {},
                    [](ProgramWriter& w, Bodies&) {
                      EmitDeepChain(w);
                      return [] {};
                    },
                    300,
                    {},
                    true});
  // The same save written over and over, without pumping: the file the run leaves must be the
  // whole save, as the first, written before the box, is.
  states.push_back({"SaveWrittenOverAndOver",
                    false,
                    {},
                    [](ProgramWriter& w, Bodies&) {
                      const int vs = apptest::DeclareLibrary(w, vsfile::VSFileLibrary());
                      EmitSave(w, vs, "whole.vsf", "first");
                      return [&w, vs] {
                        w.PlaceLabel("again");
                        EmitSave(w, vs, "save.vsf", "values");
                        w.Emit("JUMP", {Label("again")});
                      };
                    },
                    500,
                    [](const std::filesystem::path& game) {
                      auto bytes = [](const std::filesystem::path& path) {
                        std::ifstream in(path, std::ios::binary);
                        return std::string(std::istreambuf_iterator<char>(in), {});
                      };
                      const std::string whole = bytes(game / "whole.vsf");
                      return !whole.empty() && bytes(game / "save.vsf") == whole;
                    }});
  // Nested runs: native code runs a script function to its end, each here looping for good.
  // A_SORT of a two-element array with a comparison function whose body `emitBody` writes.
  using EmitBody = void (*)(ProgramWriter&, int, const std::string&);
  const auto sortComparingWith = [](const char* function, EmitBody emitBody, const char* state) {
    return [=](ProgramWriter& w, Bodies& bodies) {
      const int compare =
          w.AddFunction(function, halm3vm::VMT_INT,
                        {omrtest::Var("a", halm3vm::VMT_INT), omrtest::Var("b", halm3vm::VMT_INT)});
      const int sorted = w.AddGlobal(omrtest::Var("g_sorted", halm3vm::VMT_ARRAY_INT, -1, 1));
      bodies.push_back([&w, compare, emitBody, state] { emitBody(w, compare, state); });
      return std::function<void()>([&w, compare, sorted] {
        EmitGlobalAlloc(w, sorted, 2);
        w.Emit("PUSH_GLOBALS");
        w.Emit("PUSH", {sorted});
        w.Emit("PUSH", {compare});
        w.Emit("A_SORT");
      });
    };
  };
  const auto sortWithLoopingComparison = sortComparingWith(
      "LoopingCompare",
      [](ProgramWriter& w, int f, const std::string& l) { EmitLoopingBody(w, f, l); }, "compare");
  states.push_back({"LoopingComparisonFunction", false, {}, sortWithLoopingComparison});
  // The debug loop runs the script; the nested run is the same.
  states.push_back({"LoopingComparisonFunctionInDebugMode", true, {}, sortWithLoopingComparison});
  states.push_back({"ComparisonFunctionLoopingThroughASwitch",
                    false,
                    {},
                    sortComparingWith("SwitchingCompare", EmitSwitchLoopingBody, "compare switch"),
                    0});
  states.push_back({"LoopingConstructorFromNew", false, {}, [](ProgramWriter& w, Bodies& bodies) {
                      const int s = AddLoopingStruct(w, bodies);
                      return [&w, s] {
                        w.Emit("PUSH", {s});
                        w.Emit("NEW");
                        w.Emit("POP");
                      };
                    }});
  // Run before main, so the constructor shows the box itself.
  states.push_back({"LoopingGlobalConstructor", false, {}, [](ProgramWriter& w, Bodies& bodies) {
                      const int constructor = w.AddFunction("0");
                      bodies.push_back([&w, constructor] {
                        EmitLoopingBody(w, constructor, "global", kInState);
                      });
                      return [] {};
                    }});
  // An engine's library call makes the elements of a struct array, running their constructor.
  states.push_back(
      {"LoopingConstructorAnEngineRuns", false, {}, [](ProgramWriter& w, Bodies& bodies) {
         const int files = DeclareFileListIntoStructs(w);
         const int s = AddLoopingStruct(w, bodies);
         const int list = w.AddGlobal(omrtest::Var("g_list", halm3vm::VMT_ARRAY_STRUCT, s, 1));
         return [&w, files, list] {
           w.Emit("S_PUSH", {w.AddString(".")});
           w.Emit("PUSH_GLOBALS");
           w.Emit("PUSH", {list});
           w.Emit("REF");
           CallLibrary(w, files, fileoperation::FileOperationLibrary(), "GetFileList");
           w.Emit("POP");
         };
       }});
  return states;
}

// main: the state's set-up, the "in state" box, the state, then frames pumped until the pump
// answers false (the state's loop never ends by itself but through the signal); then the bodies
// of the state's functions.
ProgramWriter Program(const State& state) {
  ProgramWriter w;
  Bodies bodies;
  const int main = omrtest::BeginMainFunction(w);
  const std::function<void()> code = state.declare(w, bodies);
  omrtest::EmitMsgBox(w, kInState);
  code();
  omrtest::EmitMsgBox(w, kLeftState);
  omrtest::EmitPumpForever(w);
  omrtest::EndMainWithExit(w, main);
  for (const std::function<void()>& body : bodies) body();
  return w;
}

// Debug information for a program of that many functions (no lines): the run is in debug mode.
bool WriteDebugFile(const std::filesystem::path& game, int functions) {
  omrtest::DebugFileWriter debug;
  debug.lineTables = {{0, omrtest::kDebugNoCode}};
  debug.sources = {{"main.src", "int main() {\n}\n"}};
  for (int i = 0; i < functions; ++i) {
    omrtest::DebugFunction function;
    function.name = i == 0 ? "main" : "f" + std::to_string(i);
    function.returnType = {halm3vm::VMT_INT, 0, ""};
    function.fileName = "main.src";
    debug.functions.push_back(function);
  }
  debug.varSourceGroups = {{}};
  return debug.Save((game / "code.DebugA").string());
}

// The files a write left behind unfinished under the folder (the atomic writes' temporaries).
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
  return found;
}

TEST(TerminationTest, SIGTERMEndsEachStateWithinTwoSecondsAsTheCloseCommandDoes) {
  for (const State& state : States()) {
    SCOPED_TRACE(state.name);
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(state.name, state.name)));
    const ProgramWriter program = Program(state);
    ASSERT_TRUE(game.WriteProgram(program));
    if (state.debugGame) ASSERT_TRUE(WriteDebugFile(game.Path(), program.FunctionCount()));

    std::unique_ptr<StandInIDE> ide;
    apptest::SignalOn term{kInState, SIGTERM, {}, state.delayMs, kHangGuardSeconds};
    if (std::find(state.args.begin(), state.args.end(), "-H=1de7") != state.args.end()) {
      ide = std::make_unique<StandInIDE>("hang");
      ASSERT_TRUE(ide->Ready());
      term = {{}, SIGTERM, [&ide] { return ide->HasMessage(); }, state.delayMs, kHangGuardSeconds};
    }
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, game.Path(), state.args, 120, &term);
    // Each state reports on its own: one that hangs does not hide the others.
    EXPECT_FALSE(run.timedOut) << run.errorText;
    EXPECT_TRUE(run.signalled) << run.errorText;
    if (run.timedOut || !run.signalled) continue;
    RecordProperty(std::string(state.name) + "_seconds", std::to_string(run.secondsToEnd));
    RecordProperty(std::string(state.name) + "_cpu_seconds", std::to_string(run.cpuSecondsToEnd));
    EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
    EXPECT_GE(run.cpuSecondsToEnd, 0) << run.errorText;
    EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
    if (!state.endsByItself)
      EXPECT_EQ(run.errorText.find(kLeftState), std::string::npos) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(state.name)) << run.errorText;
    EXPECT_EQ(TemporaryFiles(home.Root()), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFiles(game.Path()), std::vector<std::string>{});
    if (state.leftWhole) EXPECT_TRUE(state.leftWhole(game.Path()));
  }
}

// A process that sleeps until killed; reaped by the destructor.
class Sleeper {
 public:
  Sleeper() : m_pid(fork()) {
    if (m_pid == 0) {
      for (;;) pause();
    }
  }
  ~Sleeper() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  pid_t Pid() const { return m_pid; }
  bool Alive() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t m_pid;
};

// Whether a process started with -P=<waited> holds a pidfd: it is in the wait for that process.
bool WaitsOnPidfd(pid_t waited) {
  const std::string option = "-P=" + std::to_string(waited) + '\0';
  // Every process of a busy machine is looked at, and any may end meanwhile: nothing here throws.
  namespace fs = std::filesystem;
  const fs::directory_iterator end;
  std::error_code ec;
  for (fs::directory_iterator process("/proc", ec); !ec && process != end; process.increment(ec)) {
    if (omrtest::ReadProcFile(process->path() / "cmdline").find(option) == std::string::npos)
      continue;
    std::error_code fdError;
    for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
         fd.increment(fdError)) {
      std::error_code linkError;
      if (fs::read_symlink(fd->path(), linkError) == "anon_inode:[pidfd]") return true;
    }
  }
  return false;
}

// The wait for the process -P names, ended by each signal: the process ends with status 0
// without starting the game, leaving the process it waited for alone.
TEST(TerminationTest, ASignalDuringTheWaitForAnotherProcessEndsTheStartWithStatusZero) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    omrtest::TempHome home;
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("WaitingGame", "TerminationWait")));
    ProgramWriter w;
    const int main = omrtest::BeginMainFunction(w);
    omrtest::EmitMsgBox(w, "the game started");
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));
    Sleeper sleeper;
    ASSERT_GT(sleeper.Pid(), 0);
    // Sent once the runtime waits on the process (a slow start must not meet the signal first).
    const pid_t waited = sleeper.Pid();
    apptest::SignalOn end{
        {}, signal, [waited] { return WaitsOnPidfd(waited); }, 100, kHangGuardSeconds};
    const apptest::RunResult run = apptest::RunProgram(
        apptest::kOmrelrun, game.Path(), {"-P=" + std::to_string(sleeper.Pid())}, 120, &end);
    ASSERT_FALSE(run.timedOut) << run.errorText;
    EXPECT_TRUE(run.signalled);
    EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
    EXPECT_GE(run.cpuSecondsToEnd, 0) << run.errorText;
    EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
    EXPECT_EQ(run.BoxLines(), std::vector<std::string>{}) << run.errorText;
    EXPECT_FALSE(apptest::WindowSettingsWritten("WaitingGame"));
    EXPECT_TRUE(sleeper.Alive());
  }
}

// The script's exit ends a run holding the deep chain as quickly: the time from the box to the
// process's end is measured by a signal that does nothing (0).
TEST(TerminationTest, TheScriptsExitEndsARunHoldingADeepPartChainWithinTwoSeconds) {
  omrtest::TempHome home;
  apptest::GameFolder game;
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody("DeepChainExit", "DeepChainExit")));
  ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  EmitDeepChain(w);
  omrtest::EmitMsgBox(w, kInState);
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(game.WriteProgram(w));
  const apptest::SignalOn measure{kInState, 0, {}, 0, kHangGuardSeconds};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120, &measure);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
  EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{kInState}) << run.errorText;
  ASSERT_TRUE(run.signalled) << run.errorText;
  RecordProperty("seconds", std::to_string(run.secondsToEnd));
  RecordProperty("cpu_seconds", std::to_string(run.cpuSecondsToEnd));
  EXPECT_GE(run.cpuSecondsToEnd, 0) << run.errorText;
  EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
}

}  // namespace
