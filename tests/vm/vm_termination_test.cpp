// The termination request (SIGTERM, SIGINT) inside nested runs: a comparison function, a
// constructor from NEW and the global constructor stop at their next jump or call, the script
// stops with them, and the run returns. The request is the process's for good, so each case runs
// in a child process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/termination_request.h"
#include "vm_heap_util.h"
#include "vm_run_util.h"

namespace {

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

}  // namespace
