// Variables of a real VM, paused at the end of its start in debug mode, read through the
// debugger's VM connection.
#include <gtest/gtest.h>

#include <string>

#include "../vm/vm_run_util.h"
#include "platform/codepage.h"
#include "support/library_fakes.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/token_result.h"

namespace {

using namespace dpanalysis;
using namespace halm3vm;
using omrtest::Var;

// The global constructor fills an int, a struct {int a; float b} and an int array of three.
TEST(VariableValuesVMTest, GlobalsFilledByTheGlobalConstructorResolve) {
  vmtest::VMRun run;
  auto& w = run.w;
  const int point = w.AddStruct("Point", {Var("a", VMT_INT), Var("b", VMT_FLOAT)});
  const int count = w.AddGlobal(Var("count", VMT_INT));
  const int where = w.AddGlobal(Var("where", VMT_STRUCT, point));
  const int list = w.AddGlobal(Var("list", VMT_ARRAY_INT, -1, 1));
  const int constructor = w.AddFunction("0", 0);
  w.BeginFunction(constructor);
  auto global = [&](int slot) { w.Emit("PUSH_GLOBALS"), w.Emit("PUSH", {slot}); };
  global(count), w.Emit("PUSH", {5}), w.Emit("ASSIGN"), w.Emit("POP");
  global(where), w.Emit("REF"), w.Emit("PUSH", {0}), w.Emit("PUSH", {7});
  w.Emit("ASSIGN"), w.Emit("POP");
  global(where), w.Emit("REF"), w.Emit("PUSH", {1}), w.Emit("F_PUSH", {2.5f});
  w.Emit("F_ASSIGN"), w.Emit("POP");
  global(list), w.Emit("PUSH", {3}), w.Emit("PUSH", {1}), w.Emit("A_ALLOC");
  for (int i = 0; i < 3; ++i) {
    global(list), w.Emit("REF"), w.Emit("PUSH", {i}), w.Emit("PUSH", {10 * (i + 1)});
    w.Emit("ASSIGN"), w.Emit("POP");
  }
  w.Emit("RETURN");
  w.EndFunction(constructor);
  run.BeginMain();
  run.EndMain();
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 2;
  ASSERT_TRUE(run.Start()) << run.boxes.LastText();

  omrtest::FakeSystem system;
  system.Answer(kGuidVM, run.m_main.m_vm);
  CDebugVM vm;
  ASSERT_TRUE(vm.Open());

  const CTokenResult number = CTokenResult::Resolve("count", &vm);
  EXPECT_EQ(number.GetDescription(), platform::Sys("ｸﾞﾛｰﾊﾞﾙ int count = 5"));
  EXPECT_EQ(CTokenResult::Resolve("where", &vm).GetValueText(1, 0),
            "{\nint a   : 7\nfloat b : 2.500000\n}");
  const CTokenResult array = CTokenResult::Resolve("list", &vm);
  EXPECT_EQ(array.GetValueText(1, 0), "{\n    10, 20, 30, \n}");
  EXPECT_EQ(array.m_dimensions, 0);
  EXPECT_FALSE(CTokenResult::Resolve("nothing", &vm).m_valid);
  EXPECT_EQ(run.boxes.Count(), 0u);
}

// Outside debug mode the VM hands out no debug view, and the connection cannot open.
TEST(VariableValuesVMTest, NoConnectionOutsideDebugMode) {
  vmtest::VMRun run;
  run.BeginMain();
  run.EndMain();
  ASSERT_TRUE(run.Start());
  omrtest::FakeSystem system;
  system.Answer(kGuidVM, run.m_main.m_vm);
  CDebugVM vm;
  EXPECT_FALSE(vm.Open());
  EXPECT_EQ(vm.m_vm, run.m_main.m_vm);
}

}  // namespace
