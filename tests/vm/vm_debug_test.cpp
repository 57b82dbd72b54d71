// The debug views: only in debug mode; names and types of the program; pages and stacks; run
// control with the trace callback; globals by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/string_wrapper.h"
#include "vm/vm_debug_interface.h"
#include "vm/vm_global_lookup.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::Label;
using omrtest::Var;
using vmtest::VMRun;

namespace {

// The trace callback setter is left out of this list because, unlike these views, it is answered
// without debug mode too.
const GUID kViews[] = {kGuidVMDebugPage, kGuidVMDebugPage2, kGuidVMDebugPage3, kGuidVMDebug,
                       kGuidVMDebugZubFile};

// unused (0), main (1) with locals i and s; struct S {int a; string t}; globals of each plain type.
void Declare(VMRun& run, bool debug) {
  // Each test calls this before Start, so the flag and the declarations are in place when the
  // program is loaded.
  run.m_main.m_debugMode = debug;
  run.m_main.m_debugFunctionCount = 2;
  // Takes function index 0 so that main, added later by BeginMain, gets index 1, the number the
  // tests use for it.
  run.w.AddFunction("unused");
  run.w.AddStruct("S", {Var("a", VMT_INT), Var("t", VMT_STRING)});
  // The order of these four calls fixes the global indices the tests rely on: n is 0, f is 1, b is
  // 2 and s is 3.
  run.w.AddGlobalInit(run.w.AddGlobal(Var("n", VMT_INT)), 5);
  run.w.AddGlobalInit(run.w.AddGlobal(Var("f", VMT_FLOAT)), 1.5f);
  run.w.AddGlobalInit(run.w.AddGlobal(Var("b", VMT_BOOL)), 1, VMT_BOOL);
  run.w.AddGlobalInit(run.w.AddGlobal(Var("s", VMT_STRING)), std::string("txt"));
}

// The two values differ so that the stack shows how far execution got: after one instruction it
// holds 7 alone.
void MainThatPushes(VMRun& run) {
  run.BeginMain({Var("i", VMT_INT), Var("s", VMT_STRING)});
  run.w.Emit("PUSH", {7});
  run.w.Emit("PUSH", {8});
  run.EndMain();
}

// Keeps every reported offset in order, so the size of the list is the number of callbacks
// received.
class RecordingTrace : public IVMTraceCallback {
 public:
  bool Trace(int32_t offset) override {
    offsets.push_back(offset);
    return false;
  }
  std::vector<int32_t> offsets;
};

}  // namespace

TEST(VMDebugTest, ViewsExistOnlyInDebugMode) {
  VMRun run;
  Declare(run, false);
  MainThatPushes(run);
  ASSERT_TRUE(run.Start());
  for (const GUID& id : kViews) EXPECT_EQ(run.vm().GetInterface(id), nullptr);
  EXPECT_NE(run.vm().GetInterface(kGuidVMSetTraceCallback), nullptr);
  // A nonzero start value shows that a failed read leaves the output untouched.
  int value = 3;
  // Declare did add a global n, so the -1 comes from debug mode being off and not from a missing
  // name.
  EXPECT_EQ(FindVMGlobal(&run.m_main, "n"), -1);
  EXPECT_FALSE(GetVMGlobalInt(&run.m_main, "n", value));
  EXPECT_EQ(value, 3);
}

TEST(VMDebugTest, ProgramNamesPagesAndStacks) {
  VMRun run;
  Declare(run, true);
  MainThatPushes(run);
  ASSERT_TRUE(run.Start());
  CDorvyVM& vm = run.vm();
  // static_cast makes no run-time check, so the interface type must match the id that was asked
  // for.
  auto* zub = static_cast<IVMDebugZubFile*>(vm.GetInterface(kGuidVMDebugZubFile));
  auto* pages = static_cast<IVMDebugPage*>(vm.GetInterface(kGuidVMDebugPage));
  ASSERT_TRUE(zub && pages);
  // Both ids answer the same pointer, so one object serves both page views.
  EXPECT_EQ(vm.GetInterface(kGuidVMDebugPage3), pages);
  EXPECT_EQ(std::string(zub->GetFunctionName(1)), "main");
  EXPECT_EQ(zub->GetFunctionName(2), nullptr);
  EXPECT_EQ(std::string(zub->GetStructName(0)), "S");
  EXPECT_EQ(zub->GetStructName(-1), nullptr);
  EXPECT_EQ(zub->GetNumofLocal(1), 2);
  // An unknown function gives -1 locals, while an unknown struct below gives 0 members; callers
  // can't test both the same way.
  EXPECT_EQ(zub->GetNumofLocal(5), -1);
  EXPECT_EQ(zub->GetLocalType(1, 1), VMT_STRING);
  EXPECT_EQ(zub->GetLocalType(1, 2), -1);
  EXPECT_EQ(std::string(zub->GetLocalName(1, 0)), "i");
  EXPECT_EQ(zub->GetNumofGlobal(), 4);
  EXPECT_EQ(zub->GetGlobalType(2), VMT_BOOL);
  EXPECT_EQ(std::string(zub->GetGlobalName(3)), "s");
  EXPECT_EQ(zub->GetGlobalName(4), nullptr);
  EXPECT_EQ(zub->GetNumofMember(0), 2);
  EXPECT_EQ(zub->GetNumofMember(1), 0);
  EXPECT_EQ(zub->GetMemberType(0, 1), VMT_STRING);
  EXPECT_EQ(std::string(zub->GetMemberName(0, 0)), "a");
  EXPECT_EQ(zub->GetMemberName(0, 2), nullptr);

  const int32_t global = pages->GetGlobalPage();
  EXPECT_EQ(global, vm.GlobalPage());
  EXPECT_EQ(pages->GetPageKind(global), VMPAGE_GLOBAL);
  EXPECT_EQ(pages->GetReferenceCount(global), 1);
  EXPECT_NE(pages->GetPageMemory(global), nullptr);
  // Covers a negative index, the first index past the end and one far beyond it.
  for (int32_t missing : {-1, pages->GetNumofPage(), 1 << 30}) {
    EXPECT_EQ(pages->GetPageKind(missing), -1);
    EXPECT_EQ(pages->GetPageOwner(missing), -1);
    EXPECT_EQ(pages->GetPageMemory(missing), nullptr);
  }
  // main's frame over the -1 bottom; no object.
  EXPECT_EQ(pages->GetCallDepth(), 2);
  // Index 0 is the innermost frame and higher indices go outwards, so with a depth of 2 index 1 is
  // the bottom.
  EXPECT_EQ(pages->GetCallPage(0), pages->GetLocalPage());
  EXPECT_EQ(pages->GetCurrentLocalPage(), pages->GetLocalPage());
  EXPECT_EQ(pages->GetPageOwner(pages->GetLocalPage()), 1);
  EXPECT_EQ(pages->GetMethodThis(pages->GetLocalPage()), -1);
  EXPECT_EQ(pages->GetCallPage(1), -1);
  // An index equal to the depth is one past the end. It answers -1 just like the bottom cell, so
  // -1 alone doesn't tell the two apart.
  EXPECT_EQ(pages->GetCallPage(pages->GetCallDepth()), -1);
  EXPECT_EQ(pages->GetThisPage(), -1);
  EXPECT_EQ(pages->GetNumofThisPage(), 0);
  EXPECT_EQ(pages->GetThisStackPage(0), -1);
  int32_t object = -1;
  // Construct::Skip makes the page without a constructor run; the checks below need only its kind
  // and its struct index.
  ASSERT_TRUE(vm.Pages().NewStructPage(0, object, Construct::Skip));
  EXPECT_EQ(pages->GetPageStruct(object), 0);
  EXPECT_EQ(pages->GetPageKind(object), VMPAGE_STRUCT);
}

TEST(VMDebugTest, StepRunsOneInstructionAndTracesIt) {
  VMRun run;
  Declare(run, true);
  MainThatPushes(run);
  ASSERT_TRUE(run.Start());
  auto debug = Lookup<IVMDebug>(&run.vm());
  auto setter = Lookup<IVMSetTraceCallback>(&run.vm());
  ASSERT_TRUE(debug && setter);
  RecordingTrace trace;
  setter->SetTraceCallback(&trace);
  // Breaking before Run makes it start paused, so nothing executes until the pump asks for a step.
  debug->Break();
  const int32_t start = debug->GetIP();
  // The first call requests one step and the second answers false, which ends Run with only the
  // first PUSH executed.
  run.m_main.m_pump = [&](int call) {
    if (call == 1) debug->Step();
    return call < 2;
  };
  run.vm().Run();
  EXPECT_EQ(run.Stack(), std::vector<int32_t>{7});
  ASSERT_EQ(trace.offsets.size(), 1u);
  // The traced offset equals the position after the step, and the next check puts that past the
  // start, so the callback got the offset following the executed PUSH.
  EXPECT_EQ(trace.offsets[0], debug->GetIP());
  EXPECT_GT(debug->GetIP(), start);
  // trace is declared after run and so is destroyed first; detaching it keeps the VM from holding
  // a dangling pointer.
  setter->SetTraceCallback(nullptr);
}

TEST(VMDebugTest, BreakInAPlainRunPausesBeforeTheNextInstruction) {
  VMRun run;
  Declare(run, true);
  run.BeginMain();
  // The loop has no exit of its own, so the run ends only through the pump's answer.
  run.w.PlaceLabel("frame");
  run.w.Emit("CALLSYS", {20});
  run.w.Emit("JUMP", {Label("frame")});
  run.w.EndFunction(1);
  ASSERT_TRUE(run.Start());
  auto debug = Lookup<IVMDebug>(&run.vm());
  ASSERT_TRUE(debug);
  int32_t afterPump = -1;
  // Break comes from inside the second pump call, and the position is saved there for comparison
  // after the run. Answering false from the fourth call on lets Run return although the VM is
  // paused.
  run.m_main.m_pump = [&](int call) {
    if (call == 2) {
      debug->Break();
      afterPump = debug->GetIP();
    }
    return call < 4;
  };
  run.vm().Run();
  EXPECT_EQ(run.m_main.m_pumpCount, 2);  // no frame ran after the break
  // A paused VM still pumps, which is how Run gets to see the false answer.
  EXPECT_GE(run.m_main.m_idlePumpCount, 1);
  EXPECT_EQ(debug->GetIP(), afterPump);
}

TEST(VMDebugTest, GlobalsByNameAnswerOnlyTheirOwnType) {
  VMRun run;
  Declare(run, true);
  MainThatPushes(run);
  ASSERT_TRUE(run.Start());
  IMainSystem* main = &run.m_main;
  EXPECT_EQ(FindVMGlobal(main, "f"), 1);
  // Names are matched with case, so F doesn't find f.
  EXPECT_EQ(FindVMGlobal(main, "F"), -1);
  EXPECT_EQ(GetVMGlobalType(main, "s"), VMT_STRING);
  EXPECT_EQ(GetVMGlobalType(main, "none"), -1);
  int number = 77;
  float real = 0;
  bool flag = false;
  EXPECT_TRUE(GetVMGlobalInt(main, "n", number));
  EXPECT_EQ(number, 5);
  // The successful read above stored 5, so the marker is set again before the read that must fail.
  number = 77;
  EXPECT_FALSE(GetVMGlobalInt(main, "f", number));
  EXPECT_EQ(number, 77);
  EXPECT_TRUE(GetVMGlobalFloat(main, "f", real));
  // 1.5 has an exact binary form, so comparing for equality is reliable here.
  EXPECT_EQ(real, 1.5f);
  EXPECT_TRUE(GetVMGlobalBool(main, "b", flag));
  EXPECT_TRUE(flag);
  // n holds 5, yet it isn't converted to a bool: the declared type must match exactly.
  EXPECT_FALSE(GetVMGlobalBool(main, "n", flag));
  common::CStringWrapper text;
  EXPECT_TRUE(GetVMGlobalString(main, "s", &text));
  EXPECT_EQ(std::string(text.Get()), "txt");
  EXPECT_FALSE(GetVMGlobalString(main, "n", &text));
  // A null main system is accepted and answers -1, the same as an unknown name.
  EXPECT_EQ(FindVMGlobal(nullptr, "n"), -1);
}
