// The decoded loop against the byte loop: the decoder's offset table, errors inside fused groups,
// the stack's growth, jumps into groups and instructions, the frame pump, the trace callback,
// nested runs, light frames whose page is still referenced, and snapshots inside a loop.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "loop_compare_util.h"
#include "vm/decoded_code.h"
#include "vm/zub_file.h"
#include "vm_heap_util.h"

namespace {

using halm3vm::CDecodedCode;
using halm3vm::OpKind;
using halm3vm::VMT_ARRAY_INT;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRUCT;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::LoopState;
using vmtest::VMRun;

// The names take slots 0 to 3 in this order, which makes slot 4 the first that does not exist. The
// tests address the variables by slot number, not by name.
std::vector<omrtest::ProgramVar> FourInts() {
  return {Var("w", VMT_INT), Var("x", VMT_INT), Var("y", VMT_INT), Var("z", VMT_INT)};
}

TEST(DecodedLoopTest, TheOffsetTableNamesOnlyOperationStarts) {
  ProgramWriter w;
  const int main = w.AddFunction("main", VMT_INT, {}, {Var("x", VMT_INT)});
  w.SetMain(main);
  w.BeginFunction(main);                                      // FUNC_START at 0, 6 bytes
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");  // one group at 6, 10 bytes
  w.Emit("POP");                                              // 16
  w.EmitBytes({43, 0});                                       // 18: an undefined opcode
  w.Emit("PUSH", {1});                                        // 20
  w.EndFunction(main);                                        // 26
  // A whole PUSH takes 6 bytes, as at offset 20, but only 3 are left here. Decoding therefore
  // stops at 32, with an operation whose start and end are equal.
  w.EmitBytes({0, 0, 1});  // 32: a PUSH whose operand passes the end
  halm3vm::CZubFile program;
  const std::vector<uint8_t> file = w.File();
  ASSERT_TRUE(program.LoadImage(file.data(), file.size(), "code.zub"));
  CDecodedCode code;
  code.Decode(program);

  struct Op {
    OpKind kind;
    uint32_t start, end;
  };
  const std::vector<Op> expected = {
      {OpKind::HANDOVER, 0, 6},   {OpKind::LOCAL_LOAD, 6, 16}, {OpKind::POP, 16, 18},
      {OpKind::HANDOVER, 18, 20}, {OpKind::PUSH, 20, 26},      {OpKind::HANDOVER, 26, 32},
      {OpKind::HANDOVER, 32, 32},  // the end: the byte loop reports what lies there
  };
  ASSERT_EQ(code.OpCount(), int32_t(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(code.Ops()[i].kind, expected[i].kind) << i;
    EXPECT_EQ(code.Ops()[i].start, expected[i].start) << i;
    EXPECT_EQ(code.Ops()[i].end, expected[i].end) << i;
  }
  // The range runs from before the code to past its last byte at 34. Offsets inside an operation
  // must give -1 as well: 6 finds the fused load, while 8 and 14, where its later instructions
  // begin, find nothing.
  for (int64_t offset = -1; offset <= 36; ++offset) {
    int32_t index = -1;
    // The last entry is left out because offset 32 has no operation to enter, so Find is expected
    // to give -1 there.
    for (size_t i = 0; i + 1 < expected.size(); ++i)
      if (expected[i].start == offset) index = int32_t(i);
    EXPECT_EQ(code.Find(offset), index) << "offset " << offset;
  }
}

// Each fused group with a slot that does not exist at each of its slot positions: the report, its
// offset, the partial effects and the stack are the byte loop's.
TEST(DecodedLoopTest, ABadSlotInsideAFusedGroupReportsAsTheByteLoopDoes) {
  using Slots = std::array<int32_t, 3>;
  // The slots field says how many entries of the array the idiom uses, and so how many positions
  // the test breaks one after another.
  struct Idiom {
    const char* what;
    int slots;
    std::function<void(ProgramWriter&, Slots)> emit;
  };
  // In the names, a and b are values read from locals and k is a constant. The jump idioms place
  // their label directly behind the jump, so both outcomes continue at the same instruction with
  // the same stack.
  const std::vector<Idiom> idioms = {
      {"load", 1, [](auto& w, Slots s) { LocalValue(w, s[0]); }},
      {"set k", 1,
       [](auto& w, Slots s) {
         Local(w, s[0]), w.Emit("PUSH", {5}), w.Emit("ASSIGN"), w.Emit("POP");
       }},
      {"set a + k", 2,
       [](auto& w, Slots s) {
         Local(w, s[0]), LocalValue(w, s[1]), w.Emit("PUSH", {3}), w.Emit("PLUS");
         w.Emit("ASSIGN"), w.Emit("POP");
       }},
      {"set a * b", 3,
       [](auto& w, Slots s) {
         Local(w, s[0]), LocalValue(w, s[1]), LocalValue(w, s[2]), w.Emit("MUL");
         w.Emit("ASSIGN"), w.Emit("POP");
       }},
      {"push a - k", 1,
       [](auto& w, Slots s) { LocalValue(w, s[0]), w.Emit("PUSH", {2}), w.Emit("MINUS"); }},
      {"jump when a < k", 1,
       [](auto& w, Slots s) {
         LocalValue(w, s[0]), w.Emit("PUSH", {2}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("j")});
         w.PlaceLabel("j");
       }},
      {"jump unless a >= b", 2,
       [](auto& w, Slots s) {
         LocalValue(w, s[0]), LocalValue(w, s[1]), w.Emit("GTE"), w.Emit("JUMPZ", {Label("j")});
         w.PlaceLabel("j");
       }},
      {"step and test", 1,
       [](auto& w, Slots s) {
         // One slot is used throughout: the variable is lowered by 2, stored, read again and
         // compared with 5. The bad slot is therefore met at the first access.
         Local(w, s[0]), LocalValue(w, s[0]), w.Emit("PUSH", {2}), w.Emit("MINUS");
         w.Emit("ASSIGN"), w.Emit("POP");
         LocalValue(w, s[0]), w.Emit("PUSH", {5}), w.Emit("GT"), w.Emit("JUMPZ", {Label("j")});
         w.PlaceLabel("j");
       }},
      {"op-assign k", 1,
       [](auto& w, Slots s) {
         Local(w, s[0]), w.Emit("PUSH", {3}), w.Emit("MULA"), w.Emit("POP");
       }},
      {"inc", 1, [](auto& w, Slots s) { Local(w, s[0]), w.Emit("INC"); }},
      {"dec", 1, [](auto& w, Slots s) { Local(w, s[0]), w.Emit("DEC"); }},
  };
  for (const Idiom& idiom : idioms) {
    // With good slots the group is one operation.
    {
      VMRun run;
      run.BeginMain(FourInts());
      // The two labels mark where the idiom begins and ends. If the operation found at the first
      // one ends at the second, the whole idiom was fused. Without this check the error cases
      // could pass without running a group at all.
      run.w.PlaceLabel("group");
      idiom.emit(run.w, {1, 2, 3});
      run.w.PlaceLabel("after");
      run.EndMain();
      ASSERT_TRUE(run.Start());
      const CDecodedCode& code = run.vm().DecodedCode();
      const int32_t index = code.Find(run.w.LabelAddress("group"));
      ASSERT_GE(index, 0) << idiom.what;
      EXPECT_EQ(int32_t(code.Ops()[index].end), run.w.LabelAddress("after")) << idiom.what;
    }
    for (int position = 0; position < idiom.slots; ++position) {
      // One value below the range, the first one past the four variables, and the largest int,
      // where adding 1 to the slot would overflow.
      for (const int32_t bad : {-1, 4, 0x7FFFFFFF}) {
        // Set afresh in each round, so that exactly one position is bad at a time.
        Slots slots = {1, 2, 3};
        slots[size_t(position)] = bad;
        const std::string what = std::string(idiom.what) + ", slot " + std::to_string(position) +
                                 " = " + std::to_string(bad);
        const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
            [&](VMRun& run) {
              run.BeginMain(FourInts());
              // A known cell lies under the group, so the compared stacks also show whether a
              // failing group removed more than it had pushed.
              run.w.Emit("PUSH", {9});
              idiom.emit(run.w, slots);
              run.EndMain();
            },
            1, what);
        ASSERT_EQ(states.size(), 1u);
        // Agreement between the loops is not enough, since both could stay silent. The bad slot
        // must give exactly one report.
        EXPECT_EQ(states[0].reports.size(), 1u) << what;
      }
    }
  }
}

// The fused groups check their room before they start: the stack grows under the same instruction
// as in the byte loop, whatever cell the loop ends at.
TEST(DecodedLoopTest, TheStackGrowsWhereTheByteLoopGrowsIt) {
  // Each step makes the final stack one cell deeper, so over the nine lengths the growth falls on
  // different instructions within the groups.
  for (int32_t cells = 16378; cells <= 16386; ++cells) {
    vmtest::ExpectSameOnBothLoops(
        [cells](VMRun& run) {
          auto& w = run.w;
          run.BeginMain(FourInts());
          w.PlaceLabel("loop");
          // This cell is never popped, so the stack gains one cell per round. The groups that
          // follow need further cells for a moment on top of that.
          w.Emit("PUSH", {7});
          Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
          w.Emit("POP");
          LocalValue(w, 0), w.Emit("PUSH", {cells}), w.Emit("LT");
          w.Emit("JUMPNZ", {Label("loop")});
          // Runs one more group and then a load at the final depth, which covers groups outside
          // the loop as well.
          Local(w, 1), LocalValue(w, 0), LocalValue(w, 0), w.Emit("PLUS"), w.Emit("ASSIGN");
          w.Emit("POP");
          LocalValue(w, 1);
          run.EndMain();
        },
        1, "cells " + std::to_string(cells));
  }
}

TEST(DecodedLoopTest, JumpsIntoGroupsAndInstructionsRunAsInTheByteLoop) {
  // A PUSH whose operand bytes read as DUP, POP; from its third byte, an undefined opcode.
  constexpr int32_t kPad = 0x0001007A;
  struct Case {
    const char* what;
    std::function<void(ProgramWriter&)> emit;
    std::vector<int32_t> stack;  // empty: a report is expected
  };
  const std::vector<Case> cases = {
      {"the second instruction of a group",
       [](auto& w) {
         // The jump skips the group's own PUSH_LOCALS, so the one before the jump takes its place.
         // The store then works as usual: 0 + 41 puts 41 into slot 0.
         w.Emit("PUSH_LOCALS"), w.Emit("JUMP", {Label("second")});
         w.Emit("PUSH_LOCALS");
         w.PlaceLabel("second");
         w.Emit("PUSH", {0}), LocalValue(w, 0), w.Emit("PUSH", {41}), w.Emit("PLUS");
         w.Emit("ASSIGN"), w.Emit("POP");
         LocalValue(w, 0);
       },
       {41}},
      {"the operand of an instruction",
       [](auto& w) {
         w.Emit("PUSH", {5});
         // The JUMP itself takes 6 bytes and the opcode of the PUSH behind it takes 2, so the
         // target is the first operand byte. Read from there, 5 is doubled and dropped again, and
         // PUSH 6 follows, which leaves 5 and 6.
         w.Emit("JUMP", {w.CodeSize() + 6 + 2});
         w.Emit("PUSH", {kPad});
         w.Emit("PUSH", {6});
       },
       {5, 6}},
      {"an odd byte of an operand",
       [](auto& w) {
         w.Emit("PUSH", {5});
         w.Emit("JUMP", {w.CodeSize() + 6 + 1});
         w.Emit("PUSH", {kPad});
       },
       {}},
  };
  for (const Case& c : cases) {
    const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
        [&](VMRun& run) {
          run.BeginMain(FourInts());
          c.emit(run.w);
          run.EndMain();
        },
        1, c.what);
    ASSERT_EQ(states.size(), 1u);
    if (c.stack.empty()) {
      EXPECT_EQ(states[0].reports.size(), 1u) << c.what;
    } else {
      EXPECT_TRUE(states[0].reports.empty()) << c.what;
      EXPECT_EQ(states[0].stack, c.stack) << c.what;
    }
  }
}

TEST(DecodedLoopTest, RunFrameStopsAtTheFramePumpInsideALoop) {
  // Filled in while the program is built, because the address of the label is known only then.
  int32_t afterPump = -1;
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
      [&](VMRun& run) {
        auto& w = run.w;
        run.BeginMain(FourInts());
        w.PlaceLabel("loop");
        // Adds 1 to slot 0 and pushes the result, so the stack at each stop shows which round the
        // loop is in.
        Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
        w.Emit("POP");
        LocalValue(w, 0);
        w.Emit("CALLSYS", {20});
        w.PlaceLabel("afterPump");
        afterPump = w.LabelAddress("afterPump");
        w.Emit("POP");
        LocalValue(w, 0), w.Emit("PUSH", {3}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("loop")});
        w.Emit("PUSH", {100});
        run.EndMain();
      },
      4, "frames");
  // Three runs stop at the pump, with 1, 2 and 3 on the stack. In the fourth, 3 < 3 is false, so
  // the loop ends and 100 is pushed.
  ASSERT_EQ(states.size(), 4u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(states[size_t(i)].stack, std::vector<int32_t>{i + 1});
    // The saved offset is the instruction behind the CALLSYS. Resuming at the call itself would
    // pump again without any progress.
    EXPECT_EQ(states[size_t(i)].codeOffset, afterPump);
  }
  EXPECT_EQ(states[3].stack, std::vector<int32_t>{100});
  EXPECT_TRUE(states[3].reports.empty());
}

// Keeps the offsets in the order in which they are reported, since the test checks the order as
// well as the values.
class RecordingTrace : public IVMTraceCallback {
 public:
  bool Trace(int32_t offset) override {
    offsets.push_back(offset);
    return true;
  }
  std::vector<int32_t> offsets;
};

// A trace callback set by the frame pump of a plain run: the run goes on in the debug loop, whose
// first trace comes after the next original instruction, not after the fused group.
TEST(DecodedLoopTest, ATraceCallbackSetDuringAPlainRunTracesTheNextInstruction) {
  VMRun run;
  run.m_main.m_debugMode = true;
  run.m_main.m_debugFunctionCount = 1;
  auto& w = run.w;
  run.BeginMain(FourInts());
  w.PlaceLabel("loop");
  w.Emit("CALLSYS", {20});
  w.PlaceLabel("after");
  Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
  w.Emit("POP");
  // The program has no exit of its own. The run ends when the pump callback returns false, once
  // its call number reaches 3.
  w.Emit("JUMP", {Label("loop")});
  run.EndMain();
  ASSERT_TRUE(run.Start());
  auto setter = Lookup<IVMSetTraceCallback>(&run.vm());
  ASSERT_TRUE(setter);
  RecordingTrace trace;
  run.m_main.m_pump = [&](int call) {
    // The callback is installed while the VM is inside the pump, so the switch to the debug loop
    // has to happen in the middle of Run, directly before a fused group.
    if (call == 1) setter->SetTraceCallback(&trace);
    return call < 3;
  };
  run.vm().Run();
  // The trace object is declared after run and is destroyed before it, so the VM must not keep a
  // pointer to it.
  setter->SetTraceCallback(nullptr);
  const int32_t after = run.w.LabelAddress("after");
  ASSERT_GE(trace.offsets.size(), 3u);
  // An offset is reported after its instruction has run, so it names the next one: 2 bytes for
  // PUSH_LOCALS, 6 for PUSH, 2 for the second PUSH_LOCALS. A group run as one would have skipped
  // these stops.
  EXPECT_EQ(trace.offsets[0], after + 2);      // PUSH_LOCALS
  EXPECT_EQ(trace.offsets[1], after + 2 + 6);  // PUSH 0
  EXPECT_EQ(trace.offsets[2], after + 2 + 6 + 2);
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
}

// A struct constructor (LOCALCREATE) and a sort comparator (A_SORT) are nested runs made from
// inside a loop of fused groups.
TEST(DecodedLoopTest, NestedRunsInsideALoop) {
  const auto build = [](VMRun& run) {
    auto& w = run.w;
    vmtest::ReserveFunctionZero(w);
    const int constructor = w.AddFunction("S@S");
    // The struct takes the index of its constructor, so the function is added first and its body
    // written afterwards.
    const int s = w.AddStruct("S", {Var("a", VMT_INT)}, constructor);
    w.AddGlobal(Var("made", VMT_INT));
    w.BeginFunction(constructor);
    // Adds 1 to the global made. The constructor leaves its mark there, where the main function
    // can read it after the struct is deleted.
    vmtest::Global(w, 0), vmtest::Global(w, 0), w.Emit("REF"), w.Emit("PUSH", {1});
    w.Emit("PLUS"), w.Emit("ASSIGN"), w.Emit("POP"), w.Emit("RETURN");
    w.EndFunction(constructor);
    const int sub = vmtest::AddIntDifference(w, "sub");
    run.BeginMain({Var("i", VMT_INT), Var("o", VMT_STRUCT, s), Var("a", VMT_ARRAY_INT)});
    w.PlaceLabel("loop");
    w.Emit("LOCALCREATE", {1, s});
    // Deletes the struct again so that each round can create it anew and run the constructor once
    // more.
    w.Emit("LOCALDELETE", {1});
    // The array is put back to 3, 1, 2 in every round, so the comparator has real work each time
    // and not only in the first.
    vmtest::SetCells(w, 2, {3, 1, 2});
    Local(w, 2), w.Emit("PUSH", {sub}), w.Emit("A_SORT");
    Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
    w.Emit("POP");
    LocalValue(w, 0), w.Emit("PUSH", {3}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("loop")});
    vmtest::Global(w, 0), w.Emit("REF");
    LocalValue(w, 2), w.Emit("PUSH", {0}), w.Emit("REF");
    LocalValue(w, 2), w.Emit("PUSH", {2}), w.Emit("REF");
    run.EndMain();
  };
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(build, 1, "nested");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].reports.empty());
  // Three constructor runs, then the first and the last element of the sorted array, 1 and 3.
  EXPECT_EQ(states[0].stack, (std::vector<int32_t>{3, 1, 3}));
}

// A light function's frame whose page native code still holds when it returns: the return takes
// the general path, which keeps the page.
TEST(DecodedLoopTest, AReturnKeepsAPageThatIsStillReferenced) {
  int32_t held = -1;
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
      [](VMRun& run) {
        auto& w = run.w;
        const int f = w.AddFunction("f", VMT_INT, {Var("a", VMT_INT)}, {Var("b", VMT_INT)});
        w.BeginFunction(f);
        // The pump is called inside f, so the first run stops while the frame of f is still active
        // and its page can be taken.
        w.Emit("CALLSYS", {20});
        LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("RETURN");
        w.EndFunction(f);
        run.BeginMain(FourInts());
        w.Emit("PUSH", {5}), w.Emit("CALLFUNC", {f});
        run.EndMain();
      },
      2, "held page",
      [&](VMRun& run, int) {
        // At the stop the current local page belongs to f. The added reference stands for native
        // code that keeps the page beyond the return.
        held = run.vm().CurrentLocalPage();
        run.vm().Pages().AddRefPage(held);
      });
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(states[1].reports.empty());
  // The result 5 + 1 must come back as usual although the page stays behind.
  EXPECT_EQ(states[1].stack, std::vector<int32_t>{6});
  // The page table must still reach past the held page after f has returned, so the number stays
  // valid for whoever holds it.
  EXPECT_LT(held, states[1].tableSize);
}

// A snapshot saved inside a loop: the load comes back into the loop, which runs to its end again.
TEST(DecodedLoopTest, ASnapshotSavedInsideALoopLoadsAndContinues) {
  const auto build = [](VMRun& run) {
    auto& w = run.w;
    w.AddFunction("unused");
    const int key = w.AddString("key");
    const int file = w.AddString("loop.sav");
    // i, total, seen (what the save pushed), result
    run.BeginMain(FourInts());
    // Starts at -1, a value other than 0, so that the test after the pump can tell a run resumed
    // from the snapshot by the 0 in this slot.
    Local(w, 2), w.Emit("PUSH", {-1}), w.Emit("ASSIGN"), w.Emit("POP");
    w.PlaceLabel("loop");
    Local(w, 0), LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("ASSIGN");
    w.Emit("POP");
    Local(w, 1), LocalValue(w, 1), LocalValue(w, 0), w.Emit("PLUS"), w.Emit("ASSIGN");
    w.Emit("POP");
    // The save happens in the third round only, when i is 3 and total is 1 + 2 + 3 = 6.
    LocalValue(w, 0), w.Emit("PUSH", {3}), w.Emit("NE"), w.Emit("JUMPNZ", {Label("skip")});
    // The address of seen is pushed before the arguments of the call, so that the value left by
    // the save can be assigned to it afterwards.
    Local(w, 2), w.Emit("S_PUSH", {key}), w.Emit("S_PUSH", {file}), Local(w, 3);
    w.Emit("CALLSYS", {8});
    w.Emit("ASSIGN"), w.Emit("POP");
    w.PlaceLabel("skip");
    LocalValue(w, 0), w.Emit("PUSH", {5}), w.Emit("LT"), w.Emit("JUMPNZ", {Label("loop")});
    w.Emit("CALLSYS", {20});
    // On the first pass seen is not 0 and the snapshot is loaded, which leads back into the loop
    // behind the save. On the second pass it is 0, so the load is skipped; otherwise the program
    // would load forever.
    LocalValue(w, 2), w.Emit("JUMPZ", {Label("done")});
    w.Emit("S_PUSH", {key}), w.Emit("S_PUSH", {file}), w.Emit("CALLSYS", {9});
    w.PlaceLabel("done");
    LocalValue(w, 0), LocalValue(w, 1), LocalValue(w, 2);
    run.EndMain();
  };
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(build, 3, "snapshot");
  // The first run stops at the pump, the second loads, finishes the loop again and stops at the
  // same pump, and the third runs to the end.
  ASSERT_EQ(states.size(), 3u);
  EXPECT_TRUE(states[2].reports.empty()) << vmtest::Describe(states[2]);
  // From the restored i = 3 and total = 6, the loop adds 4 and 5 and reaches 15. A load that
  // failed to restore the locals would give a higher total.
  EXPECT_EQ(states[2].stack, (std::vector<int32_t>{5, 15, 0}));
}

}  // namespace
