// Calls, returns and frames in generated programs: arguments and results, the depth limit, method
// calls on null, the message and on-jump functions, jumps to scenario functions, local struct
// slots, the markers, and the nested runs native code uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vm_run_util.h"

namespace {

using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using omrtest::Label;
using omrtest::Var;
using vmtest::VMRun;

TEST(VMCallTest, ArgumentsAndResults) {
  VMRun run;
  auto& w = run.w;
  // sub(a, b) = a - b: the deepest popped cell is the first argument.
  const int sub = w.AddFunction("sub", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.BeginFunction(sub);
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF");
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {1}), w.Emit("REF");
  w.Emit("MINUS"), w.Emit("RETURN");
  w.EndFunction(sub);
  run.BeginMain();
  w.Emit("PUSH", {10}), w.Emit("PUSH", {3}), w.Emit("CALLFUNC", {sub});
  w.Emit("PUSH_LOCALS");  // back in main's frame
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  ASSERT_EQ(s.size(), 2u) << run.boxes.LastText();
  EXPECT_EQ(s[0], 7);
  EXPECT_EQ(s[1], run.vm().CurrentLocalPage());
  EXPECT_EQ(run.vm().LocalStack().Count(), 2);  // the bottom and main
}

TEST(VMCallTest, DepthLimitHitsAtTheDocumentedFrame) {
  for (const int depth : {253, 254}) {
    VMRun run;
    const int f = vmtest::AddCountdown(run.w);
    run.BeginMain();
    run.w.Emit("PUSH", {depth});  // depth + 1 frames below main
    run.w.Emit("CALLFUNC", {f});
    run.EndMain();
    const std::vector<int32_t> s = run.RunToFrame();
    if (depth == 253) {
      EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
      EXPECT_EQ(s, std::vector<int32_t>{0});
    } else {
      const std::vector<std::string> texts = run.boxes.Texts();
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[0], "関数呼び出しの深さ制限に到達しました");
      EXPECT_EQ(texts[1], "【 CALLFUNC 】命令\n関数呼び出しに失敗しました");
      EXPECT_EQ(run.vm().LocalStack().Count(), 256);
    }
  }
}

TEST(VMCallTest, CallErrorsNameTheInstruction) {
  struct Failure {
    std::function<void(omrtest::ProgramWriter&)> emit;
    std::string message;
  };
  const std::vector<Failure> cases = {
      {[](auto& w) { w.Emit("CALLFUNC", {99}); }, "存在しない関数番号99：命令コード【 CALLFUNC 】"},
      {[](auto& w) {
         const int m = w.AddFunction("S@m", VMT_INT);
         w.Emit("PUSH", {-1});
         w.Emit("CALLMETHOD", {m});
       },
       "【 CALLMETHOD 】命令\nNULLオブジェクトからメソッドが呼び出されました"},
      {[](auto& w) {
         const int g = w.AddFunction("msgf", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
         w.SetMessageFunction(g);
         w.AddMessage("hello");
         w.Emit("MSG", {0});
       },
       "【 MSG 】命令\nmessage関数の引数個数が一致しません"},
      {[](auto& w) {
         const int g = w.AddFunction("plain", VMT_INT);
         w.Emit("S_PUSH", {w.AddString("plain")});
         w.Emit("SJUMP");
         (void)g;
       },
       "関数【 plain 】はシナリオ関数ではないのでジャンプできません"},
      {[](auto& w) {
         w.Emit("S_PUSH", {w.AddString("nowhere")});
         w.Emit("SJUMP");
       },
       "関数【 nowhere 】は存在しません"},
  };
  for (const Failure& c : cases) {
    VMRun run;
    run.BeginMain();
    c.emit(run.w);
    run.EndMain();
    run.RunToFrame();
    ASSERT_GE(run.boxes.Count(), 1u) << c.message;
    EXPECT_EQ(run.boxes.Texts().front(), c.message);
  }
}

TEST(VMCallTest, MessageAndOnJumpFunctions) {
  VMRun run;
  auto& w = run.w;
  // msgf(number, count, text) = number * 100 + count * 10 + length(text)
  const int msgf =
      w.AddFunction("msgf", VMT_INT, {Var("n", VMT_INT), Var("c", VMT_INT), Var("t", VMT_STRING)});
  w.BeginFunction(msgf);
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF"), w.Emit("PUSH", {100}), w.Emit("MUL");
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("PUSH", {10}), w.Emit("MUL");
  w.Emit("PLUS");
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {2}), w.Emit("S_LENGTH"), w.Emit("PLUS");
  w.Emit("RETURN");
  w.EndFunction(msgf);
  w.SetMessageFunction(msgf);
  w.AddMessage("zero");
  w.AddMessage("one!!");
  run.BeginMain();
  w.Emit("MSG", {1});  // 1 * 100 + 2 * 10 + 5
  w.Emit("PUSH", {55});
  w.SetOnJump(-1);
  w.Emit("CALLJUMP");  // no on-jump function: the argument stays
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{125, 55})) << run.boxes.LastText();
}

TEST(VMCallTest, MessageWithoutMessageFunctionDoesNothing) {
  VMRun run;
  run.BeginMain();
  run.w.Emit("MSG", {0});
  run.w.Emit("PUSH", {1});
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{1});
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(VMCallTest, ScenarioJumpUnwindsEveryFrame) {
  VMRun run;
  auto& w = run.w;
  // scene(a) pushes a * 2 and returns; it was entered by name from inside helper().
  const int scene = w.AddFunction("scene", VMT_INT, {Var("a", VMT_INT)});
  w.GetFunction(scene).scenario = 1;
  w.BeginFunction(scene);
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF"), w.Emit("PUSH", {2}), w.Emit("MUL");
  w.Emit("RETURN");
  w.EndFunction(scene);
  const int helper = w.AddFunction("helper", VMT_INT);
  w.BeginFunction(helper);
  w.Emit("PUSH", {21});  // the scenario function's argument, pushed before the name
  w.Emit("S_PUSH", {w.AddString("scene")});
  w.Emit("SJUMP");
  // Execution continues here after scene returns, with no frame left.
  w.Emit("PUSH_LOCALS");
  w.Emit("RETURN");  // only the base is left: changes nothing
  w.Emit("CALLSYS", {20});
  w.EndFunction(helper);
  run.BeginMain();
  w.Emit("CALLFUNC", {helper});
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  EXPECT_EQ(s, (std::vector<int32_t>{42, -1})) << run.boxes.LastText();
  EXPECT_EQ(run.vm().LocalStack().Count(), 1);
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(VMCallTest, MarkersReportWhereExecutionRanInto) {
  VMRun run;
  run.BeginMain();
  run.w.EndFunction(0);  // main runs into its own end marker
  run.RunToFrame();
  EXPECT_EQ(run.boxes.LastText(), "【 main 】関数の終端に到達しました");
}

TEST(VMCallTest, LocalDeleteOfAnEmptySlotDoesNothing) {
  VMRun run;
  const int s = run.w.AddStruct("S", {Var("x", VMT_INT)});
  run.BeginMain({Var("obj", halm3vm::VMT_STRUCT, s)});
  run.w.Emit("LOCALDELETE", {0});
  run.w.Emit("LOCALCREATE", {0, s});
  run.w.Emit("PUSH_LOCALS"), run.w.Emit("PUSH", {0}), run.w.Emit("REF");
  run.w.Emit("LOCALDELETE", {0});
  run.w.Emit("PUSH_LOCALS"), run.w.Emit("PUSH", {0}), run.w.Emit("REF");
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  ASSERT_EQ(stack.size(), 2u) << run.boxes.LastText();
  EXPECT_GE(stack[0], 0);
  EXPECT_EQ(stack[1], -1);
  EXPECT_FALSE(run.vm().Pages().IsLive(stack[0]));
}

// Constructors run through RunMethod; RunFunction hands native code a script function's result.
TEST(VMCallTest, NestedRunsForNativeCode) {
  VMRun run;
  auto& w = run.w;
  const int ctor = w.AddFunction("S@0", 0);
  const int s = w.AddStruct("S", {Var("x", VMT_INT)}, ctor);
  w.BeginFunction(ctor);
  w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH", {11}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("RETURN");
  w.EndFunction(ctor);
  // cmp(a, b) = a * 10 + b
  const int cmp = w.AddFunction("cmp", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.BeginFunction(cmp);
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF"), w.Emit("PUSH", {10}), w.Emit("MUL");
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("PLUS");
  w.Emit("RETURN");
  w.EndFunction(cmp);
  run.BeginMain({Var("obj", halm3vm::VMT_STRUCT, s)});
  w.Emit("LOCALCREATE", {0, s});
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("REF"), w.Emit("PUSH", {0}), w.Emit("REF");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{11}) << run.boxes.LastText();

  // The first given cell lands in the second variable.
  int32_t result = 0;
  ASSERT_TRUE(run.vm().RunFunction(cmp, 3, 4, result));
  EXPECT_EQ(result, 43);
  EXPECT_EQ(run.vm().Stack().Size(), 1);  // the frame's result was taken, nothing else moved
  EXPECT_TRUE(run.vm().IsRunning());
}

// Once the pump has answered false inside a constructor (a close, or a reset the constructor
// asked for), an error there shows nothing, and it still ends the nested run, as does running
// into the end of the code: nothing spins and the game resets or closes without a dialog.
TEST(VMCallTest, NestedRunsEndSilentlyOnErrorsAfterThePumpAnsweredFalse) {
  struct Case {
    const char* what;
    std::function<void(omrtest::ProgramWriter&)> fault;  // inside the constructor
  };
  const Case cases[] = {
      {"an error", [](auto& w) { w.Emit("CALLSYS", {20}), w.Emit("S_PUSH", {999}); }},
      {"the end of the code", [](auto& w) { w.Emit("CALLSYS", {20}); }},
      {"a reset, then an undefined opcode",
       [](auto& w) {
         w.Emit("CALLSYS", {5}), w.Emit("CALLSYS", {20}), w.EmitBytes({43, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun run;
    auto& w = run.w;
    run.m_main.m_pump = [](int) { return false; };
    const int ctor = w.AddFunction("Made@0");
    const int s = w.AddStruct("Made", {omrtest::Var("n", halm3vm::VMT_INT)}, ctor);
    const int main = run.BeginMain();
    w.Emit("PUSH", {s}), w.Emit("NEW"), w.Emit("POP");
    w.Emit("PUSH", {0}), w.Emit("RETURN");
    w.EndFunction(main);
    // The constructor is the last code: without its end marker, the code simply ends.
    w.BeginFunction(ctor);
    c.fault(w);
    ASSERT_TRUE(run.Start());
    run.vm().RunFrame();
    EXPECT_TRUE(run.vm().IsStopped());
    EXPECT_FALSE(run.vm().IsRunning());
    EXPECT_EQ(run.vm().GetRunState(), halm3vm::RunState::Stop);
    EXPECT_EQ(run.boxes.Count(), 0u) << (run.boxes.Count() ? run.boxes.Texts()[0] : "");
  }
}

}  // namespace
