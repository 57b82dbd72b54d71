// The core instructions run in generated programs: integer and float arithmetic with their edge
// values, variables and op-assigns, references, jumps, switches, and the checks that keep a broken
// program from crashing the VM.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "vm_run_util.h"

namespace {

using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using omrtest::Label;
using omrtest::Var;
using vmtest::VMRun;

// Cells are untyped 32-bit values, so a float travels through the stack as its bit pattern.
// Comparing patterns also tells 0.0f from -0.0f, which compare equal as floats.
int32_t Bits(float f) { return std::bit_cast<int32_t>(f); }
float Float(int32_t cell) { return std::bit_cast<float>(cell); }

// The operand a is pushed first and b last, so b lies on top and the instruction computes a op b.
// For MINUS, INT_MIN and 1 mean INT_MIN - 1, which wraps to INT_MAX.
struct BinaryCase {
  const char* op;
  int32_t a;
  int32_t b;
  int32_t expected;
};

// All cases share one program. Each pushes two cells and its operator leaves one, so the final
// stack, read from the bottom, holds one result per case in table order.
TEST(VMInstructionTest, IntegerArithmeticTable) {
  // Shift counts act modulo 32: 33 shifts by 1, 32 leaves 256 as it is, and -1 shifts by 31, which
  // turns 1 into INT_MIN. Division truncates toward zero and MOD takes the sign of the dividend,
  // so -7 by 2 gives -3 and -1, and -3 * 2 - 1 is -7 again. A zero divisor gives 0 for both.
  const std::vector<BinaryCase> cases = {
      {"PLUS", 2, 3, 5},
      {"PLUS", INT_MAX, 1, INT_MIN},  // wraps
      {"MINUS", INT_MIN, 1, INT_MAX},
      {"MUL", 65536, 65536, 0},
      {"MUL", -7, 3, -21},
      {"DIV", 7, 0, 0},
      {"DIV", -7, 2, -3},
      {"DIV", INT_MIN, -1, INT_MIN},  // no trap
      {"MOD", 7, 0, 0},
      {"MOD", -7, 2, -1},
      {"MOD", INT_MIN, -1, 0},
      {"AND", 12, 10, 8},
      {"OR", 12, 10, 14},
      {"XOR", 12, 10, 6},
      {"LSHIFT", 1, 33, 2},
      {"LSHIFT", 1, -1, INT_MIN},
      {"LSHIFT", 0x40000000, 1, INT_MIN},
      {"RSHIFT", -8, 1, -4},
      {"RSHIFT", 256, 32, 256},
      {"LT", -1, 0, 1},
      {"GT", -1, 0, 0},
      {"LTE", 3, 3, 1},
      {"GTE", 2, 3, 0},
      {"NE", 3, 3, 0},
      {"EQ", 3, 3, 1},
  };
  VMRun run;
  run.BeginMain();
  for (const BinaryCase& c : cases) {
    run.w.Emit("PUSH", {c.a});
    run.w.Emit("PUSH", {c.b});
    run.w.Emit(c.op);
  }
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  // The size check must be an ASSERT, as the loop below indexes the stack by case number and a
  // program that stopped early may leave fewer cells. The last box text then tells why it stopped.
  ASSERT_EQ(stack.size(), cases.size()) << run.boxes.LastText();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(stack[i], cases[i].expected) << cases[i].a << " " << cases[i].op << " " << cases[i].b;
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(VMInstructionTest, UnaryAndConversionTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct UnaryCase {
    const char* op;
    int32_t value;
    int32_t expected;
  };
  // FTOI truncates toward zero, and NaN or a value beyond the int range becomes INT_MIN, even for
  // the positive 3e9. ITOB turns a nonzero value into 1. 16777217 is 2^24 + 1, which a float
  // cannot hold; the tie goes to the even neighbour 16777216.
  const std::vector<UnaryCase> cases = {
      {"NEG", 5, -5},
      {"NEG", INT_MIN, INT_MIN},
      {"NOT", 0, 1},
      {"NOT", 7, 0},
      {"BITNOT", 0, -1},
      {"ITOB", -3, 1},
      {"ITOB", 0, 0},
      {"FTOI", Bits(-2.7f), -2},
      {"FTOI", Bits(2.7f), 2},
      {"FTOI", Bits(3e9f), INT_MIN},
      {"FTOI", Bits(-3e9f), INT_MIN},
      {"FTOI", Bits(nan), INT_MIN},
      {"ITOF", 7, Bits(7.0f)},
      {"ITOF", 16777217, Bits(16777216.0f)},  // rounded to nearest
      {"F_NEG", Bits(1.5f), Bits(-1.5f)},
      {"F_NEG", Bits(0.0f), Bits(-0.0f)},
  };
  VMRun run;
  run.BeginMain();
  for (const UnaryCase& c : cases) {
    run.w.Emit("PUSH", {c.value});
    run.w.Emit(c.op);
  }
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  ASSERT_EQ(stack.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(stack[i], cases[i].expected) << cases[i].op << " " << cases[i].value;
}

TEST(VMInstructionTest, FloatArithmeticAndComparisons) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The struct has no expected value: results are checked below by position, so adding or moving a
  // case means renumbering those checks. Indices 0 to 6 are arithmetic, 7 onwards comparisons.
  struct FloatCase {
    const char* op;
    float a;
    float b;
  };
  const std::vector<FloatCase> cases = {
      {"F_PLUS", 1.5f, 2.25f}, {"F_MINUS", 1.5f, 2.25f}, {"F_MUL", 1.5f, -2.0f},
      {"F_DIV", 3.0f, 2.0f},   {"F_DIV", 3.0f, 0.0f},    {"F_DIV", 3.0f, -0.0f},
      {"F_DIV", 3.0f, nan},    {"F_LT", nan, 1.0f},      {"F_GT", nan, 1.0f},
      {"F_LTE", 1.0f, 1.0f},   {"F_GTE", nan, nan},      {"F_EQ", nan, nan},
      {"F_NE", nan, nan},      {"F_NE", 1.0f, 1.0f},     {"F_EQ", 0.0f, -0.0f},
  };
  VMRun run;
  run.BeginMain();
  for (const FloatCase& c : cases) {
    run.w.Emit("F_PUSH", {c.a});
    run.w.Emit("F_PUSH", {c.b});
    run.w.Emit(c.op);
  }
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  ASSERT_EQ(s.size(), cases.size());
  EXPECT_EQ(Float(s[0]), 3.75f);
  EXPECT_EQ(Float(s[1]), -0.75f);
  EXPECT_EQ(Float(s[2]), -3.0f);
  EXPECT_EQ(Float(s[3]), 1.5f);
  // The check is on bits because an ordinary float comparison would also accept -0.0.
  EXPECT_EQ(s[4], Bits(0.0f));  // either zero gives +0.0
  EXPECT_EQ(s[5], Bits(0.0f));
  EXPECT_TRUE(std::isnan(Float(s[6])));  // a NaN divisor divides normally
  // Comparisons leave plain integers 0 or 1, not floats. With a NaN operand they all give 0 except
  // F_NE, which gives 1; 0.0 and -0.0 count as equal.
  const std::vector<int32_t> comparisons(s.begin() + 7, s.end());
  EXPECT_EQ(comparisons, (std::vector<int32_t>{0, 0, 1, 0, 0, 1, 0, 1}));
}

// Locals: i (int), f (float).
TEST(VMInstructionTest, VariablesAndOpAssigns) {
  VMRun run;
  run.BeginMain({Var("i", VMT_INT), Var("f", VMT_FLOAT)});
  auto& w = run.w;
  // Pushes the address of a local as two cells, page then slot. The assigning instructions take
  // this pair and the value above it, and leave the new value on the stack, which is how each step
  // shows up in the final check.
  auto slot = [&](int s) {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {s});
  };
  slot(0), w.Emit("PUSH", {7}), w.Emit("ASSIGN");    // 7
  slot(0), w.Emit("PUSH", {5}), w.Emit("PLUSA");     // 12
  slot(0), w.Emit("PUSH", {20}), w.Emit("MINUSA");   // -8
  // The count 33 acts as 1, so -8 becomes -16.
  slot(0), w.Emit("PUSH", {33}), w.Emit("LSHIFTA");  // -16
  slot(0), w.Emit("INC");                            // nothing pushed
  slot(0), w.Emit("INC");
  slot(0), w.Emit("DEC");
  // INC and DEC leave no result, so the variable has to be read back: -16 + 1 + 1 - 1 is -15.
  slot(0), w.Emit("REF");                        // -15
  slot(0), w.Emit("PUSH", {0}), w.Emit("DIVA");  // 0: cleared, not left
  // The variable is 0 after DIVA. It needs a nonzero value again, or the 0 expected from MODA
  // would prove nothing.
  slot(0), w.Emit("PUSH", {9}), w.Emit("ASSIGN");
  slot(0), w.Emit("PUSH", {0}), w.Emit("MODA");  // 0
  slot(1), w.Emit("F_PUSH", {2.5f}), w.Emit("F_ASSIGN");
  slot(1), w.Emit("F_PUSH", {-0.0f}), w.Emit("F_DIVA");  // 0.0
  // This also proves that the division stored its result: 0.0 + 1.5 is 1.5, while a variable still
  // holding 2.5 would give 4.0.
  slot(1), w.Emit("F_PUSH", {1.5f}), w.Emit("F_PLUSA");  // 1.5
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  EXPECT_EQ(
      s, (std::vector<int32_t>{7, 12, -8, -16, -15, 0, 9, 0, Bits(2.5f), Bits(0.0f), Bits(1.5f)}))
      << run.boxes.LastText();
}

TEST(VMInstructionTest, StackShufflesAndReferences) {
  VMRun run;
  run.BeginMain({Var("r", halm3vm::VMT_REF_INT), Var("pad", VMT_INT), Var("x", VMT_INT)});
  auto& w = run.w;
  w.Emit("PUSH", {1}), w.Emit("PUSH", {2}), w.Emit("DUP2");  // 1 2 1 2
  // DUP_X2 copies the top cell beneath the two cells below it, so 1 2 1 2 3 becomes 1 2 3 1 2 3.
  w.Emit("PUSH", {3}), w.Emit("DUP_X2");                     // 1 2 3 1 2 3
  w.Emit("SWAP"), w.Emit("OVER"), w.Emit("DUP");             // 1 2 3 1 3 2 3 3
  // Store the reference (-1, 0) into r and read it back.
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("PUSH", {-1}), w.Emit("PUSH", {0});
  w.Emit("R_ASSIGN");  // pushes the pair back
  // No address is pushed first: REFREF works on the pair that R_ASSIGN left. The pair it reads is
  // then the left operand of the R_EQ below.
  w.Emit("REFREF");
  w.Emit("PUSH", {-1}), w.Emit("PUSH", {5}), w.Emit("R_EQ");  // (-1,0) vs (-1,5): 0
  // These are the same operands as for R_EQ above, and both instructions answer 0, so R_NE is not
  // simply the negation of R_EQ when the page is -1.
  w.Emit("PUSH", {-1}), w.Emit("PUSH", {0}), w.Emit("PUSH", {-1}), w.Emit("PUSH", {5});
  w.Emit("R_NE");  // null references are never unequal: 0
  // The page is the same and only the slots differ, which is enough to make two references
  // unequal.
  w.Emit("PUSH", {4}), w.Emit("PUSH", {1}), w.Emit("PUSH", {4}), w.Emit("PUSH", {2});
  w.Emit("R_NE");  // 1
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  EXPECT_EQ(s, (std::vector<int32_t>{1, 2, 3, 1, 3, 2, 3, 3, 0, 0, 1})) << run.boxes.LastText();
}

// Each stretch of code pushes its own marker, so the final stack is a trace of the path taken. A
// branch that goes wrong leaves a negative marker, 100 or 300, or drops an expected one.
TEST(VMInstructionTest, JumpsAndSwitches) {
  VMRun run;
  auto& w = run.w;
  const int abc = w.AddString("abc");
  const int xyz = w.AddString("xyz");
  // The first argument gives the kind of the cases, 2 for integers and 4 for strings, whose keys
  // are the numbers AddString returned. Targets are label names, as the labels are placed only
  // later, while main is emitted.
  const int t1 = w.AddSwitch(2, {{1, "one"}, {2, "two"}}, std::string("other"));
  const int t2 = w.AddSwitch(2, {{1, "x"}}, std::string("d2"));
  const int t3 = w.AddSwitch(2, {{1, "x"}});
  const int tString = w.AddSwitch(4, {{abc, "sabc"}});
  run.BeginMain();
  // The value 2 selects "two", which pushes 200 and jumps to a1, past the default's 300.
  w.Emit("PUSH", {2}), w.Emit("SWITCH", {t1});
  w.PlaceLabel("one"), w.Emit("PUSH", {100}), w.Emit("JUMP", {Label("a1")});
  w.PlaceLabel("two"), w.Emit("PUSH", {200}), w.Emit("JUMP", {Label("a1")});
  w.PlaceLabel("other"), w.Emit("PUSH", {300});
  w.PlaceLabel("a1");
  w.Emit("PUSH", {9}), w.Emit("SWITCH", {t2});  // no match: the default
  w.PlaceLabel("x"), w.Emit("PUSH", {-100});
  w.PlaceLabel("d2");
  w.Emit("PUSH", {9}), w.Emit("SWITCH", {t3});  // no match, no default: continues
  w.Emit("PUSH", {400});
  w.Emit("PUSH", {1}), w.Emit("SWITCH", {tString});  // string cases: popped, continues
  w.Emit("PUSH", {500});
  w.Emit("S_PUSH", {xyz}), w.Emit("STRSWITCH", {t1});  // int cases: released, continues
  w.Emit("PUSH", {600});
  // The text matches, so control goes to sabc and -1 is never pushed.
  w.Emit("S_PUSH", {abc}), w.Emit("STRSWITCH", {tString});
  w.Emit("PUSH", {-1});
  w.PlaceLabel("sabc"), w.Emit("PUSH", {700});
  w.Emit("PUSH", {0}), w.Emit("JUMPZ", {Label("z")});
  w.Emit("PUSH", {-2});
  w.PlaceLabel("z");
  w.Emit("PUSH", {1}), w.Emit("JUMPNZ", {Label("end")});
  w.Emit("PUSH", {-3});
  w.PlaceLabel("end");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{200, 400, 500, 600, 700}))
      << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  // Both string operands were released.
  auto& pages = run.vm().Pages();
  // Walks the whole page table, as a leaked string could sit under any number. The null test skips
  // numbers that have no page.
  for (int32_t n = 0; n < pages.TableSize(); ++n) {
    const halm3vm::CPage* page = pages.GetPage(n);
    EXPECT_FALSE(page && page->m_kind == halm3vm::VMPAGE_STRING) << "page " << n;
  }
}

TEST(VMInstructionTest, UndefinedOpcodesAreReported) {
  for (int opcode : {43, 300}) {
    VMRun run;
    run.BeginMain();
    // An opcode is two bytes, low byte first. 300 is 0x012C, so it is emitted as 0x2C, 0x01, and
    // the reported number is right only if the high byte is read too.
    run.w.EmitBytes({uint8_t(opcode), uint8_t(opcode >> 8)});
    run.EndMain();
    run.RunToFrame();
    ASSERT_EQ(run.boxes.Count(), 1u);
    EXPECT_EQ(run.boxes.LastText(),
              "未定義命令コード【 " + std::to_string(opcode) +
                  " 】が現れました\nOmrelRun.exeが最新かどうか確認してください");
    EXPECT_EQ(run.vm().GetRunState(), halm3vm::RunState::Debug);
    EXPECT_FALSE(run.vm().IsRunning());
  }
}

TEST(VMInstructionTest, RefOutsideThePageNamesTheSlot) {
  VMRun run;
  run.BeginMain({Var("a", VMT_INT), Var("b", VMT_INT)});
  run.w.Emit("PUSH_LOCALS"), run.w.Emit("PUSH", {-1}), run.w.Emit("REF");
  run.EndMain();
  run.RunToFrame();
  // The page number is assigned at run time, so the expected text is built after the stop, while
  // the frame is still the current one. The count of 2 in the message is main's two locals.
  const int32_t page = run.vm().CurrentLocalPage();
  EXPECT_EQ(run.boxes.LastText(), "【 REF 】命令\n範囲外アクセスエラー\n(Page = " +
                                      std::to_string(page) + ", Index = -1)\n要素数 = 2");
}

TEST(VMInstructionTest, OpAssignOnAMissingPageNamesTheInstruction) {
  VMRun run;
  run.BeginMain();
  // Page 77 does not exist in this small program. The three cells are page, slot and value, so the
  // stack is deep enough and the page is what fails.
  run.w.Emit("PUSH", {77}), run.w.Emit("PUSH", {0}), run.w.Emit("PUSH", {1});
  run.w.Emit("F_DIVA");
  run.EndMain();
  run.RunToFrame();
  EXPECT_EQ(run.boxes.LastText(), "ページエラー：命令コード【 F_DIVA 】");
}

// Broken programs stop with a report naming what went wrong; none of them may crash.
TEST(VMInstructionTest, BrokenCodeStopsWithAReport) {
  struct Broken {
    const char* what;
    // Runs between BeginMain and EndMain, so what it emits is the body of main.
    std::function<void(omrtest::ProgramWriter&)> emit;
    const char* message;
  };
  const std::vector<Broken> cases = {
      {"pop from an empty stack", [](auto& w) { w.Emit("POP"); },
       "【 POP 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = 1, 現在 = "
       "0)"},
      {"binary operator on one cell",
       [](auto& w) {
         w.Emit("PUSH", {1});
         w.Emit("PLUS");
       },
       "【 PLUS 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = 2, 現在 = "
       "1)"},
      {"jump outside the code", [](auto& w) { w.Emit("JUMP", {100000}); },
       "【 JUMP 】命令\nジャンプ先がコードの範囲外です (Address = 100000)"},
      {"negative jump", [](auto& w) { w.Emit("JUMP", {-4}); },
       "【 JUMP 】命令\nジャンプ先がコードの範囲外です (Address = -4)"},
      {"call without its arguments",
       [](auto& w) {
         // The function is only declared and gets no body: the missing argument must be reported
         // before control would enter it. It takes 2 cells and finds 1.
         const int f = w.AddFunction("f", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
         w.Emit("PUSH", {1});
         w.Emit("CALLFUNC", {f});
       },
       "【 CALLFUNC 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = 2, 現在 "
       "= 1)"},
  };
  for (const Broken& c : cases) {
    // Every case needs its own VM, since the report ends the run.
    VMRun run;
    run.BeginMain();
    c.emit(run.w);
    run.EndMain();
    run.RunToFrame();
    EXPECT_EQ(run.boxes.LastText(), c.message) << c.what;
    EXPECT_FALSE(run.vm().IsRunning()) << c.what;
  }
}

TEST(VMInstructionTest, CodeEndingInsideAnInstructionStops) {
  {
    // EndMain is left out on purpose in both blocks: whatever it emitted would follow the cut
    // instruction and supply the missing bytes.
    VMRun run;
    run.BeginMain();
    run.w.Emit("PUSH", {1});
    // PUSH's opcode with only two of its four operand bytes: the code ends there.
    run.w.EmitBytes({0, 0, 1, 0});
    run.RunToFrame();
    EXPECT_TRUE(run.boxes.Contains("【 PUSH 】命令\nオペランドがコードの終端を越えています"))
        << run.boxes.LastText();
  }
  {
    VMRun run;
    run.BeginMain();
    run.w.Emit("PUSH", {1});  // and nothing after it: the pointer runs off the end
    // The last PUSH is complete, so it runs normally, and the failure comes only when the next
    // opcode is fetched at the end of the code.
    run.RunToFrame();
    EXPECT_TRUE(run.boxes.Contains("命令ポインタがコードの範囲外に出ました"))
        << run.boxes.LastText();
  }
}

}  // namespace
