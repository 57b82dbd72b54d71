// The termination request (SIGTERM, SIGINT, SIGHUP) inside nested runs: a comparison function,
// a constructor from NEW and the global constructor stop at their next jump or call, the script
// stops with them, and the run returns; and every other instruction that moves the instruction
// pointer (switches, scenario jumps, calls, a delegate loop's exit, a snapshot's load) is where a
// plain, per-frame or nested run stops, on both loops. The request is the process's for good, so
// each case runs in a child process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/termination_request.h"
#include "vm_heap_util.h"
#include "vm_run_util.h"

namespace {

// The child's exit code once it ends; -1 when it ends by a signal or is still running after a
// hang guard far above any load (then it is killed).
int ChildExitCode(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using omrtest::Label;
using omrtest::Var;
using vmtest::Global;
using vmtest::VMRun;
using namespace halm3vm;

// What the child answers through its exit status.
enum TerminationOutcome : int {
  kAsExpected = 0,
  kStartFailed = 1,
  kNotStopped = 2,  // the run returned, but the script was not stopped
  kCalleeRan = 3,   // the call after the request ran its callee's code
  kLeftNested = 4,  // the code after the nested run's instruction ran
};

// Global 0: set by the callee (a call after the request must not run it); global 1: set after
// the instruction that starts the nested run (the outer run must not go on).
void AddTerminationMarkers(omrtest::ProgramWriter& w) {
  w.AddGlobal(Var("callee_ran", VMT_INT));
  w.AddGlobal(Var("went_on", VMT_INT));
}

void EmitSetMarker(omrtest::ProgramWriter& w, int32_t global) {
  Global(w, global), w.Emit("PUSH", {1}), w.Emit("ASSIGN"), w.Emit("POP");
}

// The nested body: a loop for good when `loops`, else a call of `callee` and a return.
void EmitNestedTerminationBody(omrtest::ProgramWriter& w, int function, bool loops, int callee,
                               bool returnsInt) {
  w.BeginFunction(function);
  if (loops) {
    w.PlaceLabel("forever");
    w.Emit("JUMP", {Label("forever")});
  } else {
    w.Emit("CALLFUNC", {callee});
  }
  if (returnsInt) w.Emit("PUSH", {0});
  w.Emit("RETURN");
  w.EndFunction(function);
}

// callee(): sets global 0.
int AddMarkingCallee(omrtest::ProgramWriter& w) {
  const int callee = w.AddFunction("callee");
  w.BeginFunction(callee);
  EmitSetMarker(w, 0);
  w.Emit("RETURN");
  w.EndFunction(callee);
  return callee;
}

struct NestedCase {
  const char* what;
  // Writes the program: the nested run's function (looping or calling the callee) and main.
  std::function<void(VMRun& run, bool loops)> build;
};

// Runs the case in a child with a termination request already made; the child's outcome, or -1
// when it did not end within the bound (the nested run never stopped).
int RunNestedCaseInChild(const NestedCase& c, bool loops) {
  const pid_t pid = fork();
  if (pid == 0) {
    VMRun run;
    c.build(run, loops);
    platform::NoteTerminationRequest();
    if (!run.Start()) _exit(kStartFailed);
    run.vm().Run();
    int32_t calleeRan = 0, wentOn = 0;
    auto& pages = run.vm().Pages();
    pages.GetCell(pages.GlobalPage(), 0, calleeRan);
    pages.GetCell(pages.GlobalPage(), 1, wentOn);
    if (calleeRan) _exit(kCalleeRan);
    if (wentOn) _exit(kLeftNested);
    _exit(run.vm().IsStopped() ? kAsExpected : kNotStopped);
  }
  return ChildExitCode(pid);
}

TEST(VMTerminationTest, ANestedRunStopsAtItsNextJumpOrCallAndTheRunReturns) {
  const NestedCase cases[] = {
      {"a comparison function of A_SORT",
       [](VMRun& run, bool loops) {
         auto& w = run.w;
         vmtest::ReserveFunctionZero(w);
         AddTerminationMarkers(w);
         const int callee = AddMarkingCallee(w);
         const int compare =
             w.AddFunction("compare", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
         EmitNestedTerminationBody(w, compare, loops, callee, true);
         run.BeginMain({Var("a", VMT_ARRAY_INT)});
         vmtest::SetCells(w, 0, {2, 1});
         vmtest::Local(w, 0), w.Emit("PUSH", {compare}), w.Emit("A_SORT");
         EmitSetMarker(w, 1);
         run.EndMain();
       }},
      {"a constructor run by NEW",
       [](VMRun& run, bool loops) {
         auto& w = run.w;
         vmtest::ReserveFunctionZero(w);
         AddTerminationMarkers(w);
         const int callee = AddMarkingCallee(w);
         const int constructor = w.AddFunction("S@0");
         const int s = w.AddStruct("S", {Var("v", VMT_INT)}, constructor);
         EmitNestedTerminationBody(w, constructor, loops, callee, false);
         run.BeginMain();
         w.Emit("PUSH", {s}), w.Emit("NEW"), w.Emit("POP");
         EmitSetMarker(w, 1);
         run.EndMain();
       }},
      {"the global constructor",
       [](VMRun& run, bool loops) {
         auto& w = run.w;
         const int constructor = w.AddFunction("0");
         AddTerminationMarkers(w);
         const int callee = AddMarkingCallee(w);
         EmitNestedTerminationBody(w, constructor, loops, callee, false);
         run.BeginMain();
         EmitSetMarker(w, 1);
         run.EndMain();
       }},
  };
  for (const NestedCase& c : cases) {
    for (const bool loops : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (loops ? ", looping" : ", calling"));
      EXPECT_EQ(RunNestedCaseInChild(c, loops), kAsExpected);
    }
  }
}

/* ===== transfers ===== */

// Where the transfer's code is written: main of a plain run or of one frame, or the comparison
// function of an A_SORT, a nested run.
enum class Host { Plain, Frame, Nested };

const char* HostName(Host host) {
  switch (host) {
    case Host::Plain:
      return "plain run";
    case Host::Frame:
      return "per-frame run";
    case Host::Nested:
      return "nested run";
  }
  return "";
}

// Global 0 counts the passes of code after the transfer's target (a snapshot's load makes a loop
// of them); global 1 is set there.
constexpr int32_t kTransferDelegateSlot = 2;  // of the host function (after a comparison's a, b)

struct TransferCase {
  const char* what;
  bool nested;  // also inside a nested run
  // Writes, in the host function, an instruction that moves the instruction pointer to code that
  // sets global 1 (never to its own end); `bodies` takes functions written after the host.
  std::function<void(omrtest::ProgramWriter& w, std::vector<std::function<void()>>& bodies)> emit;
};

// A filler between a transfer and its target, so that the target is not the transfer's own end.
void EmitFiller(omrtest::ProgramWriter& w) { w.Emit("PUSH", {0}), w.Emit("POP"); }

// A function (with a string local, so that no call of it takes a light frame) that sets global 1.
void EmitMarkingFunction(omrtest::ProgramWriter& w, int function) {
  w.BeginFunction(function);
  EmitSetMarker(w, 1);
  w.Emit("RETURN");
  w.EndFunction(function);
}

std::vector<TransferCase> TransferCases() {
  return {
      {"SWITCH", true,
       [](omrtest::ProgramWriter& w, auto&) {
         const int table = w.AddSwitch(2, {{1, "target"}}, std::string("target"));
         w.Emit("PUSH", {1}), w.Emit("SWITCH", {table});
         EmitFiller(w);
         w.PlaceLabel("target");
         EmitSetMarker(w, 1);
       }},
      {"STRSWITCH", true,
       [](omrtest::ProgramWriter& w, auto&) {
         const int a = w.AddString("a");
         const int table = w.AddSwitch(4, {{a, "target"}}, std::string("target"));
         w.Emit("S_PUSH", {a}), w.Emit("STRSWITCH", {table});
         EmitFiller(w);
         w.PlaceLabel("target");
         EmitSetMarker(w, 1);
       }},
      {"SJUMP", false,
       [](omrtest::ProgramWriter& w, auto& bodies) {
         const int scene = w.AddFunction("scene", VMT_VOID, {}, {Var("t", VMT_STRING)});
         w.GetFunction(scene).scenario = 1;
         w.Emit("S_PUSH", {w.AddString("scene")}), w.Emit("SJUMP");
         bodies.push_back([&w, scene] { EmitMarkingFunction(w, scene); });
       }},
      {"CALLJUMP", true,
       [](omrtest::ProgramWriter& w, auto& bodies) {
         const int onJump =
             w.AddFunction("onjump", VMT_VOID, {Var("n", VMT_INT)}, {Var("t", VMT_STRING)});
         w.SetOnJump(onJump);
         w.Emit("PUSH", {0}), w.Emit("CALLJUMP");
         bodies.push_back([&w, onJump] { EmitMarkingFunction(w, onJump); });
       }},
      {"CALLFUNC", true,
       [](omrtest::ProgramWriter& w, auto& bodies) {
         const int callee = w.AddFunction("heavy", VMT_VOID, {}, {Var("t", VMT_STRING)});
         w.Emit("CALLFUNC", {callee});
         bodies.push_back([&w, callee] { EmitMarkingFunction(w, callee); });
       }},
      {"DG_CALL", true,
       [](omrtest::ProgramWriter& w, auto&) {
         // The delegate is empty: DG_CALL jumps to its address at once.
         w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {kTransferDelegateSlot}), w.Emit("REF");
         w.Emit("DG_CALLBEGIN", {0});
         w.Emit("DG_CALL", {0, Label("target")});
         EmitFiller(w);
         w.PlaceLabel("target");
         EmitSetMarker(w, 1);
       }},
      // Saves a snapshot, counts a pass and loads it: the load goes back to just after the save,
      // for good unless the load is where the run stops.
      {"a snapshot's load", false,
       [](omrtest::ProgramWriter& w, auto&) {
         const int key = w.AddString("key"), file = w.AddString("loop.sav");
         w.Emit("S_PUSH", {key}), w.Emit("S_PUSH", {file}), Global(w, 0);
         w.Emit("CALLSYS", {8}), w.Emit("POP");
         Global(w, 1), w.Emit("PUSH", {1}), w.Emit("PLUSA"), w.Emit("POP");
         w.Emit("S_PUSH", {key}), w.Emit("S_PUSH", {file}), w.Emit("CALLSYS", {9});
         EmitSetMarker(w, 1);
       }},
  };
}

// Writes the case into the host: main, or the comparison function of main's A_SORT.
void BuildTransferProgram(VMRun& run, const TransferCase& c, Host host) {
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  w.AddDelegateType("D", VMT_VOID, {});  // type 0
  w.AddGlobal(Var("count", VMT_INT));
  w.AddGlobal(Var("went_on", VMT_INT));
  std::vector<std::function<void()>> bodies;
  const std::vector<omrtest::ProgramVar> hostLocals = {Var("x", VMT_INT), Var("y", VMT_INT),
                                                       Var("d", VMT_DELEGATE, 0)};
  if (host == Host::Nested) {
    const int compare =
        w.AddFunction("compare", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)}, {hostLocals[2]});
    run.BeginMain({Var("list", VMT_ARRAY_INT)});
    vmtest::SetCells(w, 0, {2, 1});
    vmtest::Local(w, 0), w.Emit("PUSH", {compare}), w.Emit("A_SORT");
    run.EndMain();
    w.BeginFunction(compare);
    c.emit(w, bodies);
    w.Emit("PUSH", {0}), w.Emit("RETURN");
    w.EndFunction(compare);
  } else {
    run.BeginMain(hostLocals);
    c.emit(w, bodies);
    run.EndMain();
  }
  for (const auto& body : bodies) body();
}

// Runs the case in a child with a termination request already made: the first transfer must
// stop the run, before the code at its target runs. The outcome, or -1 when the run did not end
// within the bound.
int RunTransferCaseInChild(const TransferCase& c, Host host, bool byteLoop) {
  const pid_t pid = fork();
  if (pid == 0) {
    VMRun run;
    BuildTransferProgram(run, c, host);
    platform::NoteTerminationRequest();
    if (!run.Start()) _exit(kStartFailed);
    run.vm().SetByteLoopOnly(byteLoop);
    if (host == Host::Frame)
      run.vm().RunFrame();
    else
      run.vm().Run();
    int32_t wentOn = 0;
    auto& pages = run.vm().Pages();
    pages.GetCell(pages.GlobalPage(), 1, wentOn);
    if (wentOn) _exit(kLeftNested);
    if (run.boxes.Count() != 0) _exit(kNotStopped);
    const bool stopped =
        host == Host::Nested ? run.vm().IsStopped() : run.vm().GetRunState() == RunState::Stop;
    _exit(stopped ? kAsExpected : kNotStopped);
  }
  return ChildExitCode(pid);
}

TEST(VMTerminationTest, EveryInstructionThatMovesTheInstructionPointerStopsTheRunAsAJumpDoes) {
  for (const TransferCase& c : TransferCases()) {
    for (const Host host : {Host::Plain, Host::Frame, Host::Nested}) {
      if (host == Host::Nested && !c.nested) continue;
      for (const bool byteLoop : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + " in a " + HostName(host) + ", " +
                     (byteLoop ? "byte loop" : "decoded loop"));
        EXPECT_EQ(RunTransferCaseInChild(c, host, byteLoop), kAsExpected);
      }
    }
  }
}

}  // namespace
