// The debug loop with a narrowed trace: the fast run between trace stops must show the trace
// exactly the passes the every-instruction trace shows at those offsets, on both loops, also when
// the stops or the trace's scope change while the script runs; and the decoded form's stand-ins
// for the operations that hold stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "loop_compare_util.h"
#include "vm/decoded_code.h"
#include "vm/vm_debug_interface.h"
#include "vm/zub_file.h"
#include "vm_heap_util.h"

using namespace halm3vm;
using omrtest::Label;
using omrtest::Var;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::Loop;
using vmtest::VMRun;

namespace {

constexpr Loop kLoops[] = {Loop::Decoded, Loop::ByteLoop};
const char* Name(Loop loop) { return loop == Loop::Decoded ? "decoded loop" : "byte loop"; }

// One trace call while the script runs: the offset and the current frame's first variable.
struct Pass {
  int32_t offset;
  int32_t first;
  bool operator==(const Pass&) const = default;
};

void PrintTo(const Pass& pass, std::ostream* os) {
  *os << "{offset " << pass.offset << ", first " << pass.first << "}";
}

class RecordingTrace : public IVMTraceCallback {
 public:
  explicit RecordingTrace(CDorvyVM& vm) : m_vm(vm) {}
  bool Trace(int32_t offset) override {
    if (!m_vm.IsRunning()) return true;  // the stopped script's passes are not the fast run's
    const CPage* page = m_vm.Pages().GetPage(m_vm.CurrentLocalPage());
    m_passes.push_back({offset, page && page->SlotCount() > 0 ? page->Cells()[0] : -1});
    if (m_then) m_then(m_passes.back());
    return true;
  }
  CDorvyVM& m_vm;
  std::vector<Pass> m_passes;
  std::function<void(const Pass&)> m_then;  // acts on the VM from inside the trace
};

// A started run in debug mode on the loop, the recording trace installed and, unless every
// instruction is to be traced, narrowed to the stops.
struct TracedRun {
  VMRun run;
  std::unique_ptr<RecordingTrace> trace;
  IVMTraceFilter* filter = nullptr;
  IVMDebug* debug = nullptr;

  bool Start(Loop loop, int functions) {
    run.m_main.m_debugMode = true;
    run.m_main.m_debugFunctionCount = functions;
    if (!run.Start()) return false;
    run.vm().SetByteLoopOnly(loop == Loop::ByteLoop);
    filter = Lookup<IVMTraceFilter>(&run.vm()).get();
    debug = Lookup<IVMDebug>(&run.vm()).get();
    auto setter = Lookup<IVMSetTraceCallback>(&run.vm());
    if (!filter || !debug || !setter) return false;
    trace = std::make_unique<RecordingTrace>(run.vm());
    setter->SetTraceCallback(trace.get());
    // The window stays open while the script runs and closes once it has stopped.
    run.m_main.m_pump = [this](int) { return run.vm().IsRunning(); };
    return true;
  }
  void Narrow(const std::vector<uint32_t>& stops) {
    filter->SetTraceOffsets(stops.data(), int32_t(stops.size()));
    filter->SetTraceEveryInstruction(false);
  }
  void Run() {
    run.vm().Run();
    Lookup<IVMSetTraceCallback>(&run.vm())->SetTraceCallback(nullptr);
  }
};

/* main (i, s):   i = 0
 *   loop:        s = s + i        (one fused group; "in group" is its third instruction)
 *                f()              (a light call)
 *   after call:  POP
 *                i = i + 1; if (i < 5) goto loop   (one group; "in step" is its test's load)
 * f:             return 7                                                                    */
struct CallingLoop {
  uint32_t loop = 0, inGroup = 0, fEntry = 0, afterCall = 0, inStep = 0;

  void Build(VMRun& run) {
    auto& w = run.w;
    const int f = w.AddFunction("f", VMT_INT);
    run.BeginMain({Var("i", VMT_INT), Var("s", VMT_INT)});
    Local(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
    w.PlaceLabel("loop");
    loop = uint32_t(w.CodeSize());
    Local(w, 1);
    inGroup = uint32_t(w.CodeSize());
    LocalValue(w, 1), LocalValue(w, 0), w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP");
    w.Emit("CALLFUNC", {f});
    afterCall = uint32_t(w.CodeSize());
    w.Emit("POP");
    Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
    w.Emit("POP");
    inStep = uint32_t(w.CodeSize());
    LocalValue(w, 0), w.Emit("PUSH", {5}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("loop")});
    run.EndMain();
    w.BeginFunction(f);
    fEntry = uint32_t(w.CodeSize());
    w.Emit("PUSH", {7}), w.Emit("RETURN");
    w.EndFunction(f);
  }
};

/* main (i):      i = 0
 *   head:        frame pump
 *   after pump:  i = i + 1; if (i < 8) goto head                                            */
struct PumpingLoop {
  uint32_t head = 0, afterPump = 0;

  void Build(VMRun& run) {
    auto& w = run.w;
    run.BeginMain({Var("i", VMT_INT)});
    Local(w, 0), w.Emit("PUSH", {0}), w.Emit("ASSIGN"), w.Emit("POP");
    w.PlaceLabel("head");
    head = uint32_t(w.CodeSize());
    w.Emit("CALLSYS", {20});
    afterPump = uint32_t(w.CodeSize());
    Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
    w.Emit("POP");
    LocalValue(w, 0), w.Emit("PUSH", {8}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("head")});
    run.EndMain();
  }
  int32_t FirstOf(VMRun& run) {
    const CPage* page = run.vm().Pages().GetPage(run.vm().CurrentLocalPage());
    return page ? page->Cells()[0] : -1;
  }
};

std::vector<Pass> Heads(uint32_t offset, int32_t from, int32_t to) {
  std::vector<Pass> passes;
  for (int32_t i = from; i <= to; ++i) passes.push_back({int32_t(offset), i});
  return passes;
}

}  // namespace

// Stops reached by a jump, inside fused groups, at a callee's entry and where its return lands:
// the narrowed trace sees the every-instruction trace's passes at the stops, and no others.
TEST(VMTraceFilterTest, NarrowedTraceSeesTheFullTracesPassesAtItsStops) {
  CallingLoop at;
  {
    VMRun probe;
    at.Build(probe);
  }
  const struct {
    const char* what;
    std::vector<uint32_t> stops;
  } cases[] = {
      {"a loop head reached by a jump", {at.loop}},
      {"inside a fused group", {at.inGroup}},
      {"a called function's entry", {at.fEntry}},
      {"where a return lands", {at.afterCall}},
      {"inside the loop's step and test", {at.inStep}},
      {"all of them", {at.inStep, at.loop, at.fEntry, at.afterCall, at.inGroup}},
      {"inside an instruction's operands, never reached", {at.loop + 1}},
  };
  for (const Loop loop : kLoops) {
    TracedRun full;
    CallingLoop fullAt;
    fullAt.Build(full.run);
    ASSERT_TRUE(full.Start(loop, 2)) << full.run.boxes.LastText();
    full.Run();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " on the " + Name(loop));
      TracedRun narrowed;
      CallingLoop narrowedAt;
      narrowedAt.Build(narrowed.run);
      ASSERT_TRUE(narrowed.Start(loop, 2)) << narrowed.run.boxes.LastText();
      narrowed.Narrow(c.stops);
      narrowed.Run();
      std::vector<Pass> expected;
      for (const Pass& pass : full.trace->m_passes)
        for (const uint32_t stop : c.stops)
          if (pass.offset == int32_t(stop)) expected.push_back(pass);
      EXPECT_EQ(narrowed.trace->m_passes, expected);
      EXPECT_EQ(narrowed.run.Stack(), full.run.Stack());
    }
  }
}

// Changes made while the script runs fast take effect at the next pass they concern.
TEST(VMTraceFilterTest, StopsAndScopeChangedWhileRunning) {
  for (const Loop loop : kLoops) {
    SCOPED_TRACE(Name(loop));
    {
      // A stop set from a pump (the debugger's window) is met at its next pass.
      TracedRun t;
      PumpingLoop at;
      at.Build(t.run);
      ASSERT_TRUE(t.Start(loop, 1));
      t.Narrow({});
      bool set = false;
      t.run.m_main.m_pump = [&](int) {
        if (!set && at.FirstOf(t.run) >= 2) {
          const uint32_t head = at.head;
          t.filter->SetTraceOffsets(&head, 1);
          set = true;
        }
        return t.run.vm().IsRunning();
      };
      t.Run();
      ASSERT_FALSE(t.trace->m_passes.empty());
      // i reached 2 in the pass before or in the pump of the pass with i = 2.
      const int32_t first = t.trace->m_passes[0].first;
      EXPECT_TRUE(first == 2 || first == 3) << first;
      EXPECT_EQ(t.trace->m_passes, Heads(at.head, first, 7));
    }
    {
      // A stop removed at its own hit is passed from then on; the other stays.
      TracedRun t;
      PumpingLoop at;
      at.Build(t.run);
      ASSERT_TRUE(t.Start(loop, 1));
      t.Narrow({at.head, at.afterPump});
      t.trace->m_then = [&](const Pass& pass) {
        if (pass.offset == int32_t(at.head)) t.filter->SetTraceOffsets(&at.afterPump, 1);
      };
      t.Run();
      std::vector<Pass> expected = {{int32_t(at.head), 0}};
      for (const Pass& pass : Heads(at.afterPump, 0, 7)) expected.push_back(pass);
      EXPECT_EQ(t.trace->m_passes, expected);
    }
    {
      // A step started at a stop traces every instruction from the next one on, as a trace that
      // never narrowed does.
      TracedRun full;
      PumpingLoop fullAt;
      fullAt.Build(full.run);
      ASSERT_TRUE(full.Start(loop, 1));
      full.Run();
      TracedRun t;
      PumpingLoop at;
      at.Build(t.run);
      ASSERT_TRUE(t.Start(loop, 1));
      t.Narrow({at.afterPump});
      t.trace->m_then = [&](const Pass& pass) {
        if (pass.first == 3) t.filter->SetTraceEveryInstruction(true);
      };
      t.Run();
      const Pass switched = {int32_t(at.afterPump), 3};
      const auto from =
          std::find(full.trace->m_passes.begin(), full.trace->m_passes.end(), switched);
      ASSERT_NE(from, full.trace->m_passes.end());
      std::vector<Pass> expected = Heads(at.afterPump, 0, 2);
      expected.insert(expected.end(), from, full.trace->m_passes.end());
      EXPECT_EQ(t.trace->m_passes, expected);
    }
    {
      // A pause asked from a pump stops the fast run before the next instruction.
      TracedRun t;
      PumpingLoop at;
      at.Build(t.run);
      ASSERT_TRUE(t.Start(loop, 1));
      t.Narrow({});
      int32_t pausedAt = -1;
      t.run.m_main.m_pump = [&](int) {
        if (pausedAt < 0 && at.FirstOf(t.run) >= 3) {
          t.debug->Break();
          pausedAt = t.debug->GetIP();
          return true;
        }
        return pausedAt < 0;  // the paused loop's first pump closes the window
      };
      t.Run();
      EXPECT_GE(pausedAt, 0);
      EXPECT_EQ(t.debug->GetIP(), pausedAt);
      EXPECT_GE(t.run.m_main.m_idlePumpCount, 1);
      EXPECT_TRUE(t.trace->m_passes.empty());
    }
  }
}

// The operation that holds a stop, at its start or inside its group, runs as the stand-in; taking
// the stops away gives every operation its own kind back, and a new decoding keeps the stops.
TEST(VMTraceFilterTest, StopsMarkTheOperationsThatHoldThem) {
  omrtest::ProgramWriter w;
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("x", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);
  const uint32_t group = uint32_t(w.CodeSize());
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");  // one group
  const uint32_t single = uint32_t(w.CodeSize());
  w.Emit("NEG");
  w.Emit("RETURN");
  w.EndFunction(main);
  CZubFile program;
  const std::vector<uint8_t> image = w.File();
  ASSERT_TRUE(program.LoadImage(image.data(), image.size(), "code.zub"));
  CDecodedCode decoded;
  decoded.Decode(program);
  std::vector<OpKind> kinds;
  for (int32_t i = 0; i < decoded.OpCount(); ++i) kinds.push_back(decoded.Ops()[i].kind);
  const int32_t groupOp = decoded.Find(group);
  const int32_t singleOp = decoded.Find(single);
  ASSERT_GE(groupOp, 0);
  ASSERT_GE(singleOp, 0);
  ASSERT_NE(kinds[size_t(groupOp)], OpKind::HANDOVER);

  const struct {
    const char* what;
    std::vector<uint32_t> stops;
    std::vector<int32_t> marked;  // operations that become stand-ins
  } cases[] = {
      {"a group's start", {group}, {groupOp}},
      {"inside a group", {group + 2}, {groupOp}},
      {"twice in one group and a single", {group + 8, group, single}, {groupOp, singleOp}},
      {"past the code", {1u << 30}, {}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    decoded.SetTraceStops(c.stops.data(), c.stops.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (int32_t i = 0; i < decoded.OpCount(); ++i) {
        const bool marked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
        EXPECT_EQ(decoded.Ops()[i].kind, marked ? OpKind::TRACE_STOP : kinds[size_t(i)])
            << "operation " << i << (pass ? " after a new decoding" : "");
      }
      for (const uint32_t stop : c.stops)
        EXPECT_EQ(decoded.IsTraceStop(stop), stop <= uint32_t(w.CodeSize())) << stop;
      decoded.Decode(program);
    }
  }
  EXPECT_FALSE(decoded.IsTraceStop(group));
}

// While every pass is traced the pump comes once per 32 passes, whatever the clock says, so a run
// that the pump ends takes a known number of steps (the fuzz harness ends endless code that way).
TEST(VMTraceFilterTest, EveryPassTracedPumpsOncePer32Passes) {
  for (const Loop loop : kLoops) {
    SCOPED_TRACE(Name(loop));
    TracedRun t;
    t.run.BeginMain();
    t.run.w.PlaceLabel("head");
    t.run.w.Emit("PUSH", {1}), t.run.w.Emit("POP"), t.run.w.Emit("JUMP", {Label("head")});
    t.run.EndMain();
    ASSERT_TRUE(t.Start(loop, 1));
    t.run.m_main.m_pump = [](int call) { return call < 3; };
    t.Run();
    EXPECT_EQ(t.run.m_main.m_pumpCount, 3);
    EXPECT_EQ(t.trace->m_passes.size(), 3u * 32 - 1);  // the third pump ends the run
  }
}
