// Whole runs of the built omrelrun sent SIGTERM in each state a script can hold the run in (a long
// sleep, a busy loop, a wait for an IDE that never answers, a download from a server that never
// answers, a deep chain of parts, a save written over and over): each must end within two seconds
// of the signal, with status 0, its settings written and no file left half-written. The script's
// exit ends a run holding the deep chain as quickly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "app/stand_in_ide.h"
#include "data/libraries.h"
#include "parts/library/parts_engine_library.h"
#include "services/http/http_downloader.h"
#include "support/debug_file_writer.h"
#include "support/loopback_http_server.h"
#include "support/temp_home.h"

namespace {

using omrtest::Label;
using omrtest::ProgramWriter;

constexpr char kInState[] = "in state";
constexpr double kEndBoundSeconds = 2.0;
constexpr int32_t kSysOutput = 6;
constexpr int32_t kSysPumpMessages = 20;
constexpr int32_t kSysSleep = 21;
constexpr int32_t kSavedValues = 20000;
constexpr int32_t kChainParts = 20000;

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
  // Declares what it needs before main; answers the code of the state.
  std::function<std::function<void()>(ProgramWriter&)> declare;
  int delayMs = 300;  // after the box, the signal waits this long
  // Answers whether the game folder holds what the state must leave (checked after the run).
  std::function<bool(const std::filesystem::path& game)> leftWhole;
};

std::vector<State> States() {
  std::vector<State> states;
  states.push_back({"SleepWithoutPumping", false, {}, [](ProgramWriter& w) {
                      return [&w] {
                        w.PlaceLabel("sleep");
                        w.Emit("PUSH", {31500});
                        w.Emit("CALLSYS", {kSysSleep});
                        w.Emit("JUMP", {Label("sleep")});
                      };
                    }});
  states.push_back({"BusyLoopWithoutPumping", false, {}, [](ProgramWriter& w) {
                      return [&w] {
                        w.PlaceLabel("busy");
                        w.Emit("JUMP", {Label("busy")});
                      };
                    }});
  // A debug game's output goes to the IDE first, which holds it unanswered.
  states.push_back({"IDEThatNeverAnswers", true, {"-H=1de7"}, [](ProgramWriter& w) {
                      return [&w] {
                        w.Emit("S_PUSH", {w.AddString("to the IDE\n")});
                        w.Emit("CALLSYS", {kSysOutput});
                        w.Emit("S_POP");
                      };
                    }});
  states.push_back(
      {"DownloadFromSilentServer", false, {}, [](ProgramWriter& w) {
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
  // A deep chain of parts, built before the box, waits in the frame loop.
  states.push_back({"DeepPartChain", false, {}, [](ProgramWriter& w) {
                      EmitDeepChain(w);
                      return [] {};
                    }});
  // The same save written over and over, without pumping: the file the run leaves must be the
  // whole save, as the first, written before the box, is.
  states.push_back({"SaveWrittenOverAndOver",
                    false,
                    {},
                    [](ProgramWriter& w) {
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
  return states;
}

// main: the state's set-up, the "in state" box, the state, then frames pumped until the pump
// answers false (the state's loop never ends by itself but through the signal).
ProgramWriter Program(const State& state) {
  ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  const std::function<void()> code = state.declare(w);
  omrtest::EmitMsgBox(w, kInState);
  code();
  w.PlaceLabel("frame");
  w.Emit("PUSH", {5});
  w.Emit("CALLSYS", {kSysSleep});
  w.Emit("CALLSYS", {kSysPumpMessages});
  w.Emit("JUMP", {Label("frame")});
  omrtest::EndMainWithExit(w, main);
  return w;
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
    ASSERT_TRUE(game.WriteProgram(Program(state)));
    if (state.debugGame)
      ASSERT_TRUE(omrtest::WriteMainOnlyDebugFile(game.Path(), 0, omrtest::kDebugNoCode));

    std::unique_ptr<StandInIDE> ide;
    apptest::SignalOn term{kInState, SIGTERM, {}, state.delayMs};
    if (state.debugGame) {
      ide = std::make_unique<StandInIDE>("hang");
      ASSERT_TRUE(ide->Ready());
      term = {{}, SIGTERM, [&ide] { return ide->HasMessage(); }, state.delayMs};
    }
    const apptest::RunResult run =
        apptest::RunProgram(apptest::kOmrelrun, game.Path(), state.args, 30, &term);
    // Each state reports on its own: one that hangs does not hide the others.
    EXPECT_FALSE(run.timedOut) << run.errorText;
    EXPECT_TRUE(run.signalled) << run.errorText;
    if (run.timedOut || !run.signalled) continue;
    RecordProperty(std::string(state.name) + "_seconds", std::to_string(run.secondsToEnd));
    EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
    EXPECT_LT(run.secondsToEnd, kEndBoundSeconds) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(state.name)) << run.errorText;
    EXPECT_EQ(TemporaryFiles(home.Root()), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFiles(game.Path()), std::vector<std::string>{});
    if (state.leftWhole) EXPECT_TRUE(state.leftWhole(game.Path()));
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
  const apptest::SignalOn measure{kInState, 0, {}};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 30, &measure);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << "ended by signal " << run.endSignal << "\n" << run.errorText;
  EXPECT_EQ(run.BoxTexts(), std::vector<std::string>{kInState}) << run.errorText;
  ASSERT_TRUE(run.signalled) << run.errorText;
  RecordProperty("seconds", std::to_string(run.secondsToEnd));
  EXPECT_LT(run.secondsToEnd, kEndBoundSeconds) << run.errorText;
}

}  // namespace
