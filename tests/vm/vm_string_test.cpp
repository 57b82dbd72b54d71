// String instructions and the format operator in generated programs: double-byte characters,
// character codes, substrings, comparisons, conversions and the reports of failing operands.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "support/thread_cpu_time.h"
#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using omrtest::Var;
using vmtest::VMRun;

// Three two-byte characters and one ASCII letter.
const std::string kWide =
    "\xB0\xA1\xB0\xA2\xB0\xA3"
    "A";

// A table of small programs, each leaving one value on the stack: an int, or a string page whose
// text is compared.
struct Case {
  const char* what;
  std::function<void(VMRun&)> emit;
  // The alternative held here picks the check in RunCases: an int is compared with the stack cell
  // itself, a string with the text of the page whose number is in that cell.
  std::variant<int32_t, std::string> expected;
};

// Leaves the number of a string page on the stack. AddString gives the index in the program's
// string table, and that index is the operand S_PUSH takes.
void PushText(VMRun& run, const std::string& text) {
  run.w.Emit("S_PUSH", {run.w.AddString(text)});
}

// The operands are pushed left to right, so a is the left side of a comparison and the text
// searched by S_FIND. Positions come back in characters: "z" in "a\xB0\xA1z" is at 2, although its
// byte offset is 3.
Case Binary(const char* op, std::string a, std::string b, int32_t expected) {
  // The closure runs later, from RunCases, when the parameters are gone, so it captures copies.
  // The same op serves as the case's name and as the instruction emitted.
  return {op,
          [=](VMRun& run) {
            PushText(run, a);
            PushText(run, b);
            run.w.Emit(op);
          },
          expected};
}

// Start and length count characters, so (1, 1) on two double-byte characters and "z" yields the
// whole second one. A negative start is taken as 0 with the length unchanged: (-4, 2) on "abcdef"
// gives "ab". A length past the end is cut there, while -1 gives the whole text from start 0 but
// nothing from start 3.
Case GetPart(const std::string& text, int32_t start, int32_t length, std::string expected) {
  return {"S_GETPART",
          [=](VMRun& run) {
            PushText(run, text);
            run.w.Emit("PUSH", {start});
            run.w.Emit("PUSH", {length});
            run.w.Emit("S_GETPART");
          },
          expected};
}

// str, i → code (the page stays alive: C_REF releases nothing).
Case CharRef(const std::string& text, int32_t index, int32_t expected) {
  // A two-byte character is returned with its first byte in the low half: B0 A1 becomes 0xA1B0,
  // which is 41392. A negative index such as -3 reads the first character, and an index past the
  // end gives 0.
  return {"C_REF",
          [=](VMRun& run) {
            PushText(run, text);
            run.w.Emit("PUSH", {index});
            run.w.Emit("C_REF");
          },
          expected};
}

// An instruction that changes the string in place: the page is duplicated first and the copy
// stays on the stack.
Case InPlace(const char* what, const std::string& text, std::vector<int32_t> operands,
             const char* op, std::string expected, bool pushesBack = false) {
  return {what,
          [=](VMRun& run) {
            // The instruction uses up one copy of the page number and the other is left for
            // RunCases to look up, so the text compared is that of the changed page itself.
            PushText(run, text);
            run.w.Emit("DUP");
            for (int32_t v : operands) run.w.Emit("PUSH", {v});
            run.w.Emit(op);
            // C_ASSIGN leaves a value of its own above the page number. Without this POP the case
            // would leave two cells and shift all later cases by one.
            if (pushesBack) run.w.Emit("POP");
          },
          expected};
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "
// -12abc" gives -12 and "abc" gives 0. Full-width digits count as digits, and a number too large
// for an int stops at INT_MAX.
Case Stoi(const std::string& text, int32_t expected) {
  return {"STOI",
          [=](VMRun& run) {
            PushText(run, text);
            run.w.Emit("STOI");
          },
          expected};
}

// A digit count of -1 gives the six decimals that printf uses by default, and 0 drops the point as
// well. Other counts round: 2.26 with one digit is "2.3".
Case Ftos(float value, int32_t digits, std::string expected) {
  return {"FTOS",
          [=](VMRun& run) {
            run.w.Emit("F_PUSH", {value});
            run.w.Emit("PUSH", {digits});
            run.w.Emit("FTOS");
          },
          expected};
}

// The kind goes on top of the value and tells S_MOD how to read the cell below it: as an int, a
// float or a string page. The value is a callback because each of these is pushed by a different
// instruction.
Case SMod(const std::string& format, std::function<void(VMRun&)> value, int32_t kind,
          std::string expected) {
  return {"S_MOD",
          [=](VMRun& run) {
            PushText(run, format);
            value(run);
            run.w.Emit("PUSH", {kind});
            run.w.Emit("S_MOD");
          },
          expected};
}

// All cases run in one program, one after another on the same stack. Each must leave exactly one
// cell, so that stack[i] belongs to cases[i].
void RunCases(const std::vector<Case>& cases) {
  VMRun run;
  run.BeginMain();
  for (const Case& c : cases) c.emit(run);
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  // Checked before any indexing: a case that leaves too few or too many cells would otherwise be
  // blamed on its neighbours.
  ASSERT_EQ(stack.size(), cases.size()) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  for (size_t i = 0; i < cases.size(); ++i) {
    if (const auto* number = std::get_if<int32_t>(&cases[i].expected))
      EXPECT_EQ(stack[i], *number) << "case " << i << " " << cases[i].what;
    else
      EXPECT_EQ(run.Text(stack[i]), std::get<std::string>(cases[i].expected))
          << "case " << i << " " << cases[i].what;
  }
}

// Positions and lengths are in characters unless the instruction names bytes. kWide is three
// two-byte characters and one letter, so it measures 4 characters and 3 * 2 + 1 = 7 bytes.
TEST(VMStringTest, MeasuringFindingAndComparing) {
  RunCases({
      {"S_LENGTH2",
       [](VMRun& run) {
         PushText(run, kWide);
         run.w.Emit("S_LENGTH2");
       },
       4},
      {"S_LENGTHBYTE2",
       [](VMRun& run) {
         PushText(run, kWide);
         run.w.Emit("S_LENGTHBYTE2");
       },
       7},
      Binary("S_FIND", "xxa", "a", 2),
      // "A" is the second byte of the first character: never found on its own.
      Binary("S_FIND",
             "\xB0"
             "A",
             "A", -1),
      Binary("S_FIND", "abc", "", 0),
      Binary("S_FIND", "", "a", -1),
      Binary("S_FIND", "a\xB0\xA1z", "z", 2),
      Binary("S_LT", "abc", "abd", 1),
      Binary("S_LT", "ab", "abc", 1),
      Binary("S_GT", "\x81", "A", 1),  // unsigned bytes
      Binary("S_LTE", "b", "a", 0),
      Binary("S_GTE", "a", "a", 1),
      Binary("S_EQ", "a", "a", 1),
      Binary("S_NE", "a", "b", 1),
      {"S_EMPTY",
       [](VMRun& run) {
         PushText(run, "");
         run.w.Emit("S_EMPTY");
       },
       1},
      CharRef("\xB0\xA1", 0, 41392),
      CharRef("\xB0\xA1"
              "b",
              -3, 41392),
      CharRef("ab", 1, 'b'),
      CharRef("ab", 2, 0),
      Stoi("  -12abc", -12),
      Stoi(vmtest::Sys("１２"), 12),
      Stoi("abc", 0),
      Stoi("99999999999", INT_MAX),
  });
}

// Character codes hold the first byte in the low half, so appending 0xA1B0 adds B0 A1, while 65
// and -1 add one byte each. Removing or replacing works on whole characters: putting 'A' over a
// two-byte character shortens the text by one byte. Positions outside the string leave it
// unchanged.
TEST(VMStringTest, MakingAndChangingStrings) {
  RunCases({
      GetPart("abcdef", 2, 3, "cde"),
      GetPart("abcdef", -4, 2, "ab"),
      GetPart("abcdef", 4, 10, "ef"),
      GetPart("abcdef", 2, 0, ""),
      GetPart("abcdef", 3, -1, ""),
      GetPart("abcdef", 0, -1, "abcdef"),
      GetPart("abcdef", 6, 1, ""),
      GetPart("\xB0\xA1\xB0\xA2z", 1, 1, "\xB0\xA2"),
      InPlace("S_PUSHBACK2 two-byte", "x", {0xA1B0}, "S_PUSHBACK2", "x\xB0\xA1"),
      InPlace("S_PUSHBACK2 ASCII", "x", {65}, "S_PUSHBACK2", "xA"),
      InPlace("S_PUSHBACK2 -1", "x", {-1}, "S_PUSHBACK2", "x\xFF"),
      InPlace("S_POPBACK2", "a\xB0\xA1", {}, "S_POPBACK2", "a"),
      InPlace("S_POPBACK2 empty", "", {}, "S_POPBACK2", ""),
      InPlace("S_ERASE2",
              "a\xB0\xA1"
              "b",
              {1, 0}, "S_ERASE2", "ab"),
      InPlace("S_ERASE2 past the end", "ab", {5, 0}, "S_ERASE2", "ab"),
      InPlace("C_ASSIGN shortens",
              "a\xB0\xA1"
              "b",
              {1, 'A'}, "C_ASSIGN", "aAb", true),
      InPlace("C_ASSIGN lengthens", "abc", {1, 0xA1B0}, "C_ASSIGN",
              "a\xB0\xA1"
              "c",
              true),
      InPlace("C_ASSIGN past the end", "abc", {-1, 'x'}, "C_ASSIGN", "abc", true),
      {"S_ADD",
       [](VMRun& run) {
         PushText(run, "ab");
         PushText(run, "cd");
         run.w.Emit("S_ADD");
       },
       std::string("abcd")},
      {"I_STRING",
       [](VMRun& run) {
         run.w.Emit("PUSH", {-42});
         run.w.Emit("I_STRING");
       },
       std::string("-42")},
      Ftos(1.5f, -1, "1.500000"),
      Ftos(2.26f, 1, "2.3"),
      Ftos(3.0f, 0, "3"),
      Ftos(1.0f, 100000, "1." + std::string(99, '0')),  // the count is capped
  });
}

// One S_MOD fills one specifier. Text before it is formatted, so "100%% %d" gives "100% 7", but
// text after it is kept as written: "%d%%" gives "7%%", and the second %s of "%s and %s" stays.
TEST(VMStringTest, FormatOperator) {
  auto pushInt = [](int32_t v) { return [v](VMRun& run) { run.w.Emit("PUSH", {v}); }; };
  auto pushText = [](std::string t) { return [t](VMRun& run) { PushText(run, t); }; };
  RunCases({
      SMod("%d%%", pushInt(7), 2, "7%%"),
      SMod("100%% %d", pushInt(7), 2, "100% 7"),
      SMod("%s and %s", pushText("a"), 4, "a and %s"),
      SMod("%b", pushInt(0), 48, "false"),
      SMod(
          "[%5.1f]", [](VMRun& run) { run.w.Emit("F_PUSH", {2.5f}); }, 3, "[  2.5]"),
  });
}

TEST(VMStringTest, LocalStringVariables) {
  VMRun run;
  run.BeginMain({Var("t", VMT_STRING)});
  auto& w = run.w;
  // Pushes the page number held in slot 0. Without the REF, the frame page and the index stay on
  // the stack as a reference to the variable, which is the form S_LENGTH, S_LENGTHBYTE and S_REF
  // take.
  auto page = [&] {
    w.Emit("PUSH_LOCALS");
    w.Emit("PUSH", {0});
    w.Emit("REF");
  };
  // S_ASSIGN copies the text into t's page and leaves the source page on the stack, where S_POP
  // releases it; a plain POP would drop only the number.
  page(), PushText(run, kWide), w.Emit("S_ASSIGN"), w.Emit("S_POP");
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("S_LENGTH");      // 4
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("S_LENGTHBYTE");  // 7
  // The appended text also ends up in t, which is why the S_REF after it sees the "!" too.
  page(), PushText(run, "!"), w.Emit("S_PLUSA2");                      // new page: kWide + "!"
  w.Emit("PUSH_LOCALS"), w.Emit("PUSH", {0}), w.Emit("S_REF");         // copy of t
  run.EndMain();
  const std::vector<int32_t> s = run.RunToFrame();
  ASSERT_EQ(s.size(), 4u) << run.boxes.LastText();
  EXPECT_EQ(s[0], 4);
  EXPECT_EQ(s[1], 7);
  EXPECT_EQ(run.Text(s[2]), kWide + "!");
  EXPECT_EQ(run.Text(s[3]), kWide + "!");
  // Equal text is not enough: the result of S_PLUSA2 and the copy made by S_REF must be separate
  // pages, or changing one would change the other.
  EXPECT_NE(s[2], s[3]);
}

// Each failing instruction must name itself and the bad operand in its message. In the first case
// 1 is the value and 5 the kind, and it is the kind that S_MOD rejects. The numbers 999 and 42
// name a page and a string that the small program does not have.
TEST(VMStringTest, FailingOperandsAreReported) {
  struct Failure {
    std::function<void(VMRun&)> emit;
    std::string message;
  };
  const std::vector<Failure> cases = {
      {[](VMRun& run) {
         PushText(run, "%d");
         run.w.Emit("PUSH", {1});
         run.w.Emit("PUSH", {5});
         run.w.Emit("S_MOD");
       },
       "【 S_MOD 】命令\n未対応の型が現れました"},
      {[](VMRun& run) {
         run.w.Emit("PUSH", {999});
         run.w.Emit("STOI");
       },
       "【 STOI 】命令\n関数ページの取得に失敗999"},
      {[](VMRun& run) { run.w.Emit("S_PUSH", {42}); },
       "存在しない文字列データ42：命令コード【 S_PUSH 】"},
      {[](VMRun& run) {
         run.w.Emit("PUSH", {999});
         run.w.Emit("PUSH", {0});
         run.w.Emit("C_REF");
       },
       "ページエラー：命令コード【 C_REF 】"},
      {[](VMRun& run) {
         run.w.Emit("PUSH", {999});
         run.w.Emit("S_POP");
       },
       "存在しない文字列ページを削除しようとしている：命令コード【 S_POP 】"},
  };
  for (const Failure& c : cases) {
    // A new VM for each case, so that a failure cannot affect the next one and the box count
    // starts from zero.
    VMRun run;
    run.BeginMain();
    c.emit(run);
    run.EndMain();
    run.RunToFrame();
    // Exactly one box: the failure must not set off further reports from the instructions that
    // follow it. The values left on the stack are not checked.
    ASSERT_EQ(run.boxes.Count(), 1u) << c.message;
    EXPECT_EQ(run.boxes.LastText(), c.message);
  }
}

// A page of another kind where a string is expected is the instruction's missing page: nothing
// reads or writes it as text, and no reference on it is dropped. {a} stands for the number of
// the int array, {g} for the global page.
TEST(VMStringTest, OtherPageKindsAreMissingStringPages) {
  // Pushes the array's page number, as a string value would be pushed. The S_LENGTH case uses
  // Local instead, because that instruction takes a reference to the variable and reads the page
  // number from it.
  const auto array = [](VMRun& run) { vmtest::LocalValue(run.w, 0); };
  const std::vector<std::pair<std::function<void(VMRun&)>, std::string>> cases = {
      {[&](VMRun& run) { array(run), run.w.Emit("CALLSYS", {7}); },
       "ページの取得に失敗１:{a}：命令コード【 system.MsgBox 】"},
      {[&](VMRun& run) { array(run), run.w.Emit("S_LENGTHBYTE2"); },
       "【 S_LENGTHBYTE2 】命令\n文字列ページ[{a}]の取得に失敗しました"},
      {[&](VMRun& run) { vmtest::Local(run.w, 0), run.w.Emit("S_LENGTH"); },
       "【 S_LENGTH 】命令\n文字列ページ[{a}]の取得に失敗しました"},
      {[&](VMRun& run) { array(run), PushText(run, "x"), run.w.Emit("S_ASSIGN"); },
       "ページの取得に失敗１:{a}：命令コード【  S_ASSIGN 】"},
      {[&](VMRun& run) { run.w.Emit("PUSH_GLOBALS"), PushText(run, "x"), run.w.Emit("S_ASSIGN"); },
       "ページの取得に失敗１:{g}：命令コード【  S_ASSIGN 】"},
      {[&](VMRun& run) { array(run), PushText(run, "x"), run.w.Emit("S_ADD"); },
       "ページの取得に失敗１：命令コード【 S_ADD 】"},
      {[&](VMRun& run) {
         array(run), run.w.Emit("PUSH", {0}), run.w.Emit("PUSH", {65}), run.w.Emit("C_ASSIGN");
       },
       "ページエラー：命令コード【 C_ASSIGN 】"},
      {[&](VMRun& run) { array(run), run.w.Emit("STOI"); },
       "【 STOI 】命令\n関数ページの取得に失敗{a}"},
      {[&](VMRun& run) { array(run), run.w.Emit("S_POP"); },
       "存在しない文字列ページを削除しようとしている：命令コード【 S_POP 】"},
  };
  // Sixteen bytes of 'A' with no zero among them, so code that took the cells for text would find
  // no terminator inside the page.
  const std::vector<int32_t> noTerminator(4, 0x41414141);
  for (const auto& [emit, message] : cases) {
    SCOPED_TRACE(message);
    VMRun run;
    run.w.AddGlobal(Var("n", VMT_INT));
    run.BeginMain({Var("a", halm3vm::VMT_ARRAY_INT, -1, 1)});
    vmtest::SetCells(run.w, 0, noTerminator);
    emit(run);
    run.EndMain();
    run.RunToFrame();
    const halm3vm::CPage* page = vmtest::LocalArray(run, 0);
    ASSERT_NE(page, nullptr);
    int32_t number = -1;
    // The array's page number is only known once the program has run, so it is read from slot 0 of
    // main's frame and then put into the expected message.
    ASSERT_TRUE(run.vm().Pages().GetCell(run.vm().CurrentLocalPage(), 0, number));
    std::string expected = message;
    for (const auto& [token, value] : {std::pair{"{a}", number}, {"{g}", run.vm().GlobalPage()}}) {
      const size_t at = expected.find(token);
      // The 3 is the length of a token, "{a}" or "{g}". A message without the token is left as it
      // is.
      if (at != std::string::npos) expected.replace(at, 3, std::to_string(value));
    }
    ASSERT_EQ(run.boxes.Count(), 1u);
    EXPECT_EQ(run.boxes.LastText(), expected);
    // The rejected instruction must have written nothing to the array, and the one reference left
    // must be that of the local variable.
    EXPECT_EQ(vmtest::Cells(page), noTerminator);
    EXPECT_EQ(page->m_refCount, 1);
  }
}

// S_PUSHBACK2 appends in place: 800,000 rounds of appends (a byte, a two-byte code, a code whose
// low byte is zero and so appends nothing) give the expected text, in time linear in the count.
// The bound is a guard against the quadratic form (copying or measuring the text on every append
// moves over a terabyte: minutes of CPU time): the run takes about a second at rest, a few under
// the sanitizers, more on a loaded machine.
TEST(VMStringTest, PushBackAppendsInAmortisedConstantTime) {
  // Each round adds one byte for 'a', two for 0xA2B0 and none for 0x4100, which makes 3 bytes and
  // 2 characters. The whole run therefore ends at 2,400,000 bytes and 1,600,000 characters.
  constexpr int32_t kRounds = 800000;
  VMRun run;
  run.BeginMain({Var("s", VMT_STRING), Var("i", VMT_INT)});
  auto& w = run.w;
  w.PlaceLabel("loop");
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {'a'}), w.Emit("S_PUSHBACK2");
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {0xA2B0}), w.Emit("S_PUSHBACK2");
  vmtest::LocalValue(w, 0), w.Emit("PUSH", {0x4100}), w.Emit("S_PUSHBACK2");
  // INC works on the variable through its reference, while the comparison after it needs the
  // value, hence Local here and LocalValue there.
  vmtest::Local(w, 1), w.Emit("INC");
  vmtest::LocalValue(w, 1), w.Emit("PUSH", {kRounds}), w.Emit("LT");
  w.Emit("JUMPNZ", {omrtest::Label("loop")});
  // Bytes are pushed first and characters second, the order of the expected vector.
  vmtest::Local(w, 0), w.Emit("S_LENGTHBYTE");
  vmtest::Local(w, 0), w.Emit("S_LENGTH");
  run.EndMain();
  // Taken after the program has been built, so the time covers writing it out, starting the VM and
  // running the loop. CPU time of the thread is used so that waiting for other processes does not
  // count.
  const double start = omrtest::ThreadCpuSeconds();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{3 * kRounds, 2 * kRounds}))
      << run.boxes.LastText();
  EXPECT_LT(omrtest::ThreadCpuSeconds() - start, 60.0);
}

}  // namespace
