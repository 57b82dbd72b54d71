// The call profiler: nested timing, the report, the Halm3VM library and the debug keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/components.h"
#include "app/hll_binder.h"
#include "vm/call_func_profiler.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::Label;
using omrtest::Var;
using vmtest::VMRun;

namespace {

constexpr int64_t kMs = CCallFuncProfiler::kFrequency / 1000;

// The order of the additions fixes the numbers the tests pass to CALLHLL: 0 lists the names, 1
// starts, 2 stops, 3 counts pages, 4 sums their memory. A new entry belongs at the end, or those
// numbers shift.
int AddVMLibrary(omrtest::ProgramWriter& w) {
  const int lib = w.AddLibrary("Halm3VM");
  w.AddLibraryFunction(lib, "GetFunctionNameList", VMT_BOOL, {VMT_REF_ARRAY_STRING});
  w.AddLibraryFunction(lib, "StartProfiler", VMT_BOOL, {});
  w.AddLibraryFunction(lib, "StopProfiler", VMT_BOOL, {});
  w.AddLibraryFunction(lib, "GetNumofPage", VMT_INT, {});
  w.AddLibraryFunction(lib, "GetPageMemorySize", VMT_INT, {});
  return lib;
}

// A run whose libraries are the runtime's own.
struct LibraryRun : VMRun {
  // binder points at a member of this same object, so a LibraryRun has to stay where it was built;
  // a copy would carry the old address along.
  LibraryRun() { binder = &m_binder; }
  hllbinder::CLibraryBinder m_binder{halm0::StandardComponents()};
};

}  // namespace

// An End closes one open Begin, and an End with none open changes nothing. The starts at 0 and 10
// meet the ends at 15 and 30, giving (15 - 10) + (30 - 0) = 35, so nested time is counted again in
// the outer call. The End at 40 finds nothing open.
TEST(ProfilerTest, NestedStartsAreTimedOncePerActiveCall) {
  CCallFuncCount record("f");
  record.End(5);  // no start: nothing
  record.Begin(0);
  record.Begin(10);
  record.End(15);
  record.End(30);
  record.End(40);
  EXPECT_EQ(record.Count(), 2);
  EXPECT_EQ(record.Total(), 35);
}

TEST(ProfilerTest, ReportRanksTheCalledRecordsOnly) {
  LibraryRun run;
  run.w.AddFunction("slow");
  run.w.AddFunction("fast");
  const int lib = run.w.AddLibrary("Math");
  run.w.AddLibraryFunction(lib, "Sin", VMT_FLOAT, {VMT_FLOAT});
  run.BeginMain();
  run.EndMain();
  ASSERT_TRUE(run.Start());
  CCallFuncProfiler profiler;
  profiler.Prepare(run.vm().Program());
  EXPECT_EQ(profiler.ReportText(0, 4000 * kMs), vmtest::Sys("総時間リスト\n総時間 = 4000 ms\n\n"));
  // fast is timed first, yet it must come last in the report: rows are ranked by total time, with
  // functions and library functions in one list.
  profiler.Function(1)->Begin(0);
  profiler.Function(1)->End(1 * kMs);
  profiler.Function(0)->Begin(0);
  profiler.Function(0)->End(2000 * kMs);
  profiler.LibraryFunction(0, 0)->Begin(0);
  profiler.LibraryFunction(0, 0)->End(3 * kMs);
  profiler.LibraryFunction(0, 0)->Begin(0);
  profiler.LibraryFunction(0, 0)->End(3 * kMs);
  // Math.Sin ran twice for 3 ms: 6 ms in total, 6 / 2 = 3 ms or 3000 μs per call, and 6 of 4000 ms
  // shows as 0%. main, number 2, was not called and has no row.
  EXPECT_EQ(profiler.ReportText(0, 4000 * kMs),
            vmtest::Sys("総時間リスト\n総時間 = 4000 ms\n\n"
                        "        2000 ms |  50% |      2000000 μs/回 | slow\n"
                        "           6 ms |   0% |         3000 μs/回 | Math.Sin\n"
                        "           1 ms |   0% |         1000 μs/回 | fast\n"));
  profiler.Reset();
  EXPECT_EQ(profiler.ReportText(0, 0), vmtest::Sys("総時間リスト\n総時間 = 0 ms\n\n"));
}

TEST(ProfilerTest, TheLibraryStartsAndStopsAndCountsEveryCall) {
  LibraryRun run;
  run.w.AddFunction("unused");
  const int countdown = vmtest::AddCountdown(run.w);
  const int lib = AddVMLibrary(run.w);
  run.BeginMain();
  run.w.Emit("CALLHLL", {lib, 2});  // stop without a start: false
  run.w.Emit("CALLHLL", {lib, 1});
  run.w.Emit("CALLHLL", {lib, 1});  // already running: false
  run.w.Emit("PUSH", {3}), run.w.Emit("CALLFUNC", {countdown}), run.w.Emit("POP");
  run.w.Emit("CALLHLL", {lib, 2});
  run.EndMain();
  omrtest::DebugCapture debug;
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  CCallFuncProfiler& profiler = run.vm().Profiler();
  EXPECT_EQ(profiler.Function(countdown)->Count(), 4);  // prepared by the first start
  // Start is called twice but counted once: the first call began before profiling was on. The
  // library is the first one added, hence number 0.
  EXPECT_EQ(profiler.LibraryFunction(0, 1)->Count(), 1);
  EXPECT_FALSE(run.vm().IsProfiling());
  EXPECT_TRUE(debug.Contains("総時間リスト"));
  EXPECT_TRUE(debug.Contains("| countdown\n"));
}

TEST(ProfilerTest, FunctionNamesAndHeapFigures) {
  {
    LibraryRun run;  // methods only: the array is freed
    run.w.AddFunction("S@method");
    run.w.AddStruct("S", {});
    const int lib = AddVMLibrary(run.w);
    // main is declared by hand under a name with an @, as BeginMain would name it "main" and the
    // list would not be empty. That also means the frame pump, CALLSYS 20, has to be emitted here.
    const int main = run.w.AddFunction("G@main", VMT_INT, {}, {Var("a", VMT_ARRAY_STRING, -1, 1)});
    run.w.SetMain(main);
    run.w.BeginFunction(main);
    // The array starts with one text, so Numof 0 afterwards shows that the call freed it instead
    // of leaving it alone.
    vmtest::SetTexts(run.w, 0, {"x"});
    vmtest::LocalValue(run.w, 0);
    run.w.Emit("CALLHLL", {lib, 0});
    run.w.Emit("CALLSYS", {20});
    run.w.EndFunction(main);
    ASSERT_EQ(run.RunToFrame(), std::vector<int32_t>{1}) << run.boxes.LastText();
    const CPage* local = run.vm().Pages().GetPage(run.vm().CurrentLocalPage());
    ASSERT_TRUE(local);
    const CPage* array = run.vm().Pages().GetPage(local->Cells()[0]);
    ASSERT_TRUE(array) << local->Cells()[0] << " " << local->SlotCount();
    EXPECT_EQ(array->Numof(), 0);
  }
  LibraryRun run;
  run.w.AddFunction("unused");
  run.w.AddFunction("S@method");
  run.w.AddFunction("");
  const int lib = AddVMLibrary(run.w);
  const int text = run.w.AddGlobal(Var("text", VMT_STRING));
  run.w.AddGlobalInit(text, std::string("abc"));
  run.w.AddGlobal(Var("n", VMT_INT));
  run.BeginMain({Var("a", VMT_ARRAY_STRING, -1, 1)});
  run.w.Emit("CALLHLL", {lib, 3});  // global, its text, main's frame, the array
  // Bytes per page: two global cells, "abc" with its terminator, one local cell, and an array not
  // yet allocated.
  run.w.Emit("CALLHLL", {lib, 4});  // 8 + 4 + 4 + 0
  vmtest::LocalValue(run.w, 0);
  run.w.Emit("CALLHLL", {lib, 0});
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{4, 16, 1}));
  const CPage& local = *run.vm().Pages().GetPage(run.vm().CurrentLocalPage());
  const CPage& names = *run.vm().Pages().GetPage(local.Cells()[0]);
  ASSERT_EQ(names.Numof(), 2);
  EXPECT_EQ(run.Text(names.Cells()[0]), "unused");
  EXPECT_EQ(run.Text(names.Cells()[1]), "main");
}

TEST(ProfilerTest, HeldKeysInDebugModeGiveOneReportWhenLetGo) {
  static uint8_t s_keys[256] = {};
  // The key source belongs to the class, not to one VM, so it is cleared again after the run;
  // otherwise later tests would read these keys.
  CDorvyVM::SetKeyStateSource(
      s_keys, [](const void* keys, int key) { return static_cast<const uint8_t*>(keys)[key]; });
  VMRun run;
  run.m_main.m_debugMode = true;
  run.w.AddFunction("unused");
  run.BeginMain();
  run.w.PlaceLabel("frame");
  run.w.Emit("CALLSYS", {20});
  run.w.Emit("JUMP", {Label("frame")});
  // main loops forever, so it is closed without EndMain, and the pump's false on call 10 is what
  // ends Run.
  run.w.EndFunction(1);
  run.m_main.m_debugFunctionCount = 2;
  run.m_main.m_pump = [&](int call) {
    const uint8_t down = call >= 3 && call <= 6 ? 0x80 : 0;
    s_keys[0xBA] = down;
    // Both keys are down for calls 3 and 4, broken at 5, down at 6 and up from 7, so the pair is
    // let go twice and two reports are due. Holding on for several frames adds none.
    s_keys[0xBB] = call == 5 ? 0 : down;  // one key let go for a frame: a second report
    return call < 10;
  };
  omrtest::DebugCapture debug;
  ASSERT_TRUE(run.Start());
  run.vm().Run();
  CDorvyVM::SetKeyStateSource(nullptr, nullptr);
  const std::string text = debug.Text();
  size_t reports = 0;
  for (size_t at = text.find("総時間リスト"); at != std::string::npos;
       at = text.find("総時間リスト", at + 1))
    ++reports;
  EXPECT_EQ(reports, 2u);
  EXPECT_FALSE(run.vm().IsProfiling());
}

TEST(ProfilerTest, DelegateCallsAreTimedLikeCalls) {
  LibraryRun run;
  auto& w = run.w;
  w.AddFunction("unused");
  const int plusOne = w.AddFunction("plusOne", VMT_INT, {Var("x", VMT_INT)});
  w.BeginFunction(plusOne);
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("RETURN");
  w.EndFunction(plusOne);
  const int type = w.AddDelegateType("I", VMT_INT, {Var("x", VMT_INT)});
  const int lib = AddVMLibrary(w);
  run.BeginMain({Var("d", VMT_DELEGATE)});
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {plusOne}), w.Emit("DG_ADD");
  w.Emit("CALLHLL", {lib, 1}), w.Emit("POP");
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {5}), w.Emit("DG_CALLBEGIN", {type});
  w.PlaceLabel("loop");
  // DG_CALL runs the next entry of the delegate and jumps to "end" once none is left. With one
  // entry the function runs once: 5 + 1 = 6 stays on the stack as the result.
  w.Emit("DG_CALL", {type, Label("end")});
  w.Emit("JUMP", {Label("loop")});
  w.PlaceLabel("end");
  w.Emit("CALLHLL", {lib, 2}), w.Emit("POP");
  run.EndMain();
  omrtest::DebugCapture debug;
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{6}) << run.boxes.LastText();
  EXPECT_EQ(run.vm().Profiler().Function(plusOne)->Count(), 1);
  EXPECT_TRUE(debug.Contains("| plusOne\n"));
}
