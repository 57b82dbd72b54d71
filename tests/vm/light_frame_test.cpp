// Frames of functions whose variables are all plain values, made and dropped inline by the decoded
// loop, against the byte loop: at the depth limit, when the callee leaves the loop and the frame
// changes meanwhile, and on page objects that held another function's frame before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "loop_compare_util.h"
#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_BOOL;
using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using omrtest::Label;
using omrtest::ProgramWriter;
using omrtest::Var;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::LoopState;
using vmtest::VMRun;

// A function of two unused variables that returns 0: its page object, with room for two slots,
// goes back to the pool at once, so that the next call of a function of up to two slots finds
// one there and can take the light path.
int AddNothing(ProgramWriter& w) {
  const int f = w.AddFunction("nothing", VMT_INT, {}, {Var("u", VMT_INT), Var("v", VMT_INT)});
  w.BeginFunction(f);
  w.Emit("PUSH", {0}), w.Emit("RETURN");
  w.EndFunction(f);
  return f;
}

// down(n): nothing(); 0 when n is 0, else down(n - 1). Every level's call of nothing returns an
// object to the pool, so the next level's call of down is a light one, up to the depth limit.
TEST(LightFrameTest, LightCallsMeetTheDepthLimitAsGeneralCallsDo) {
  for (int depth = 250; depth <= 256; ++depth) {
    const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
        [depth](VMRun& run) {
          ProgramWriter& w = run.w;
          const int nothing = AddNothing(w);
          const int down = w.AddFunction("down", VMT_INT, {Var("n", VMT_INT)});
          w.BeginFunction(down);
          w.Emit("CALLFUNC", {nothing}), w.Emit("POP");
          LocalValue(w, 0), w.Emit("JUMPZ", {Label("done")});
          LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("MINUS"), w.Emit("CALLFUNC", {down});
          w.Emit("RETURN");
          w.PlaceLabel("done");
          w.Emit("PUSH", {0}), w.Emit("RETURN");
          w.EndFunction(down);
          run.BeginMain();
          w.Emit("CALLFUNC", {nothing}), w.Emit("POP");
          w.Emit("PUSH", {depth}), w.Emit("CALLFUNC", {down});
          run.EndMain();
        },
        1, "depth " + std::to_string(depth));
    ASSERT_EQ(states.size(), 1u);
    if (depth == 250) {
      EXPECT_TRUE(states[0].reports.empty()) << vmtest::Describe(states[0]);
      EXPECT_EQ(states[0].stack, std::vector<int32_t>{0});
    }
    if (depth == 256) {
      ASSERT_EQ(states[0].reports.size(), 2u) << vmtest::Describe(states[0]);
      EXPECT_EQ(states[0].reports[0], "関数呼び出しの深さ制限に到達しました");
      EXPECT_EQ(states[0].reports[1], "【 CALLFUNC 】命令\n関数呼び出しに失敗しました");
      EXPECT_EQ(states[0].locals.size(), 256u);
    }
    if (::testing::Test::HasFailure()) break;
  }
}

// endless(): a string made and dropped (its page object goes to the pool), then endless() again.
// A function without slots fits any pooled object, so every call is a light one, the one at the
// depth limit included.
TEST(LightFrameTest, ALightCallAtTheDepthLimitReportsAsTheGeneralPathDoes) {
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
      [](VMRun& run) {
        ProgramWriter& w = run.w;
        const int text = w.AddString("x");
        const int endless = w.AddFunction("endless", VMT_INT);
        w.BeginFunction(endless);
        w.Emit("S_PUSH", {text}), w.Emit("S_POP");
        w.Emit("CALLFUNC", {endless}), w.Emit("RETURN");
        w.EndFunction(endless);
        run.BeginMain();
        w.Emit("CALLFUNC", {endless});
        run.EndMain();
      },
      1, "endless");
  ASSERT_EQ(states.size(), 1u);
  ASSERT_EQ(states[0].reports.size(), 2u) << vmtest::Describe(states[0]);
  EXPECT_EQ(states[0].reports[0], "関数呼び出しの深さ制限に到達しました");
  EXPECT_EQ(states[0].reports[1], "【 CALLFUNC 】命令\n関数呼び出しに失敗しました");
  EXPECT_EQ(states[0].locals.size(), 256u);
}

// A light call whose callee ends the frame (the frame pump) before it returns: between the frames
// native code changes what the return would find, and the return must see the change.
TEST(LightFrameTest, AReturnAfterTheCalleeLeftTheLoopSeesWhatChangedMeanwhile) {
  struct Case {
    std::string what;
    vmtest::BetweenFrames change;
    std::vector<int32_t> stack;  // after the return: the result, then main's local 0
  };
  const std::vector<Case> cases = {
      {"nothing", [](VMRun&, int) {}, {6, 7}},
      // The page is still held when the callee returns: it stays, with one reference fewer.
      {"held page",
       [](VMRun& run, int) { run.vm().Pages().AddRefPage(run.vm().CurrentLocalPage()); },
       {6, 7}},
      // The callee's and the caller's pages trade memory: the callee reads main's 7, main the
      // callee's argument.
      {"memory swapped",
       [](VMRun& run, int) {
         halm3vm::CDorvyVM& vm = run.vm();
         vm.Pages().SwapPageMemory(vm.LocalStack().At(1), vm.CurrentLocalPage());
       },
       {8, 5}},
  };
  for (const Case& c : cases) {
    const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
        [](VMRun& run) {
          ProgramWriter& w = run.w;
          const int nothing = AddNothing(w);
          const int pump = w.AddFunction("pump", VMT_INT, {Var("a", VMT_INT)});
          w.BeginFunction(pump);
          w.Emit("CALLSYS", {20});
          LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("PLUS"), w.Emit("RETURN");
          w.EndFunction(pump);
          run.BeginMain({Var("x", VMT_INT)});
          w.Emit("CALLFUNC", {nothing}), w.Emit("POP");
          Local(w, 0), w.Emit("PUSH", {7}), w.Emit("ASSIGN"), w.Emit("POP");
          w.Emit("PUSH", {5}), w.Emit("CALLFUNC", {pump});
          LocalValue(w, 0);
          run.EndMain();
        },
        2, c.what, c.change);
    ASSERT_EQ(states.size(), 2u) << c.what;
    EXPECT_TRUE(states[1].reports.empty()) << c.what << "\n" << vmtest::Describe(states[1]);
    EXPECT_EQ(states[1].stack, c.stack) << c.what;
  }
}

// One page object serves frames of functions with different slot types in turn: each frame has
// its own function's types, also after a function with as many slots but other types.
TEST(LightFrameTest, APooledObjectTakesTheSlotTypesOfEachFunctionItServes) {
  using Types = std::vector<int32_t>;
  const std::vector<LoopState> states = vmtest::ExpectSameOnBothLoops(
      [](VMRun& run) {
        ProgramWriter& w = run.w;
        const int f = w.AddFunction("f", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_FLOAT)});
        const int g = w.AddFunction("g", VMT_INT, {Var("c", VMT_BOOL), Var("d", VMT_INT)});
        for (const int function : {f, g}) {
          w.BeginFunction(function);
          w.Emit("CALLSYS", {20});
          LocalValue(w, 1), w.Emit("RETURN");
          w.EndFunction(function);
        }
        run.BeginMain();
        for (const int function : {f, g, f, g}) {
          w.Emit("PUSH", {1}), w.Emit("PUSH", {2}), w.Emit("CALLFUNC", {function});
          w.Emit("POP");
        }
        run.EndMain();
      },
      5, "types");
  ASSERT_EQ(states.size(), 5u);
  const Types f = {VMT_INT, VMT_FLOAT}, g = {VMT_BOOL, VMT_INT};
  const std::vector<Types> expected = {f, g, f, g};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(states[i].reports.empty()) << vmtest::Describe(states[i]);
    ASSERT_FALSE(states[i].localPages.empty());
    // The frame's page: number, serial, references, owner, plain flag, slot count, the cells,
    // then the slot types.
    const std::vector<int32_t>& page = states[i].localPages.back();
    ASSERT_EQ(page.size(), 6u + 2u + 2u) << vmtest::Describe(states[i]);
    EXPECT_EQ(Types(page.end() - 2, page.end()), expected[i]) << "frame " << i + 1;
    EXPECT_EQ(page[4], 1) << "plain flag, frame " << i + 1;
  }
}

}  // namespace
