// Struct, page-reference and delegate instructions in generated programs: constructors and
// destructors of struct elements, copies and swaps, reference counts, delegate lists and the
// delegate call loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_ARRAY_INT;
using halm3vm::VMT_ARRAY_STRUCT;
using halm3vm::VMT_DELEGATE;
using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using halm3vm::VMT_STRING;
using halm3vm::VMT_STRUCT;
using halm3vm::VMT_VOID;
using omrtest::Label;
using omrtest::Var;
using vmtest::Alloc;
using vmtest::Global;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::VMRun;

// A struct "Counted" {int id} whose constructor and destructor count themselves in globals 0
// and 1.
int AddCountedStruct(omrtest::ProgramWriter& w) {
  w.AddGlobal(Var("constructed", VMT_INT));
  w.AddGlobal(Var("destructed", VMT_INT));
  const int ctor = w.AddFunction("Counted@0");
  const int dtor = w.AddFunction("Counted@1");
  const int s = w.AddStruct("Counted", {Var("id", VMT_INT)}, ctor, dtor);
  for (const auto& [f, counter] : {std::pair{ctor, 0}, std::pair{dtor, 1}}) {
    w.BeginFunction(f);
    Global(w, counter), w.Emit("INC");
    w.Emit("RETURN");
    w.EndFunction(f);
  }
  return s;
}

void PushCounts(omrtest::ProgramWriter& w) {
  Global(w, 0), w.Emit("REF"), Global(w, 1), w.Emit("REF");
}

// Every way an element is made or dropped runs its constructor or destructor exactly once, and
// the pages balance: only the array, main's frame and the globals are left.
TEST(VMStructTest, ElementConstructorsAndDestructorsRunOncePerInstance) {
  VMRun run;
  auto& w = run.w;
  const int s = AddCountedStruct(w);
  run.BeginMain({Var("a", VMT_ARRAY_STRUCT, s)});
  const auto newObject = [&] { w.Emit("PUSH", {s}), w.Emit("NEW"); };
  Alloc(w, 0, {3});
  PushCounts(w);  // 3, 0
  Local(w, 0), w.Emit("PUSH", {5}), w.Emit("PUSH", {1}), w.Emit("A_REALLOC");
  PushCounts(w);  // 5, 0
  Local(w, 0), newObject(), w.Emit("A_PUSHBACK");
  PushCounts(w);  // 7, 1: the value object and the new element; the value is released
  Local(w, 0), w.Emit("A_POPBACK");
  Local(w, 0), w.Emit("PUSH", {0}), w.Emit("A_ERASE"), w.Emit("POP");
  PushCounts(w);  // 7, 3
  Local(w, 0), w.Emit("PUSH", {1}), newObject(), w.Emit("A_INSERT");
  PushCounts(w);  // 8, 3: the inserted object is the element
  Alloc(w, 0, {2});
  PushCounts(w);  // 10, 8: the five elements go, two new ones come
  Local(w, 0), w.Emit("A_FREE");
  Local(w, 0), w.Emit("PUSH", {0}), newObject(), w.Emit("A_INSERT");
  PushCounts(w);  // 11, 10: inserting into nothing constructs no extra element
  Local(w, 0), w.Emit("A_POPBACK");
  PushCounts(w);  // 11, 11
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(),
            (std::vector<int32_t>{3, 0, 5, 0, 7, 1, 7, 3, 8, 3, 10, 8, 11, 10, 11, 11}))
      << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 1 + 2);
}

// Struct arrays filled, cloned and copied element by element: every element stays a page of its
// own with its own text, and the temporary value of the fill is released.
TEST(VMStructTest, StructArraysFillCloneAndCopyDeeply) {
  VMRun run;
  auto& w = run.w;
  const int s = w.AddStruct("Named", {Var("n", VMT_INT), Var("text", VMT_STRING)});
  run.BeginMain({Var("a", VMT_ARRAY_STRUCT, s), Var("b", VMT_ARRAY_STRUCT, s)});
  Alloc(w, 0, {3});
  // fill(a, 1, 2, {n = 7, text = "seven"})
  Local(w, 0), w.Emit("PUSH", {1}), w.Emit("PUSH", {2});
  w.Emit("PUSH", {s}), w.Emit("NEW");
  w.Emit("DUP"), w.Emit("PUSH", {0}), w.Emit("PUSH", {7}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("DUP"), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("S_PUSH", {w.AddString("seven")});
  w.Emit("S_ASSIGN"), w.Emit("S_POP");
  w.Emit("A_FILL");  // 2
  // b = clone of a (b's own empty array dropped first); then a[0] = b[2] through A_COPY.
  LocalValue(w, 1), w.Emit("DELETE");
  Local(w, 1), LocalValue(w, 0), w.Emit("A_CLONE"), w.Emit("ASSIGN"), w.Emit("POP");
  vmtest::Local(w, 0), w.Emit("PUSH", {0}), LocalValue(w, 1), w.Emit("PUSH", {2});
  w.Emit("PUSH", {1}), w.Emit("A_COPY");  // 1
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{2, 1})) << run.boxes.LastText();
  auto& pages = run.vm().Pages();
  std::vector<int32_t> texts;
  for (int slot : {0, 1}) {
    std::vector<int32_t> ns;
    for (int32_t element : vmtest::Cells(vmtest::LocalArray(run, slot))) {
      const halm3vm::CPage* page = pages.GetPage(element);
      ASSERT_NE(page, nullptr);
      ns.push_back(page->Cells()[0]);
      texts.push_back(page->Cells()[1]);
      EXPECT_EQ(run.Text(page->Cells()[1]), page->Cells()[0] == 7 ? "seven" : "");
    }
    EXPECT_EQ(ns, (std::vector<int32_t>{slot == 0 ? 7 : 0, 7, 7})) << slot;
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
  // Six elements with their texts, the two arrays, main's frame and the globals: the value of
  // the fill is gone.
  EXPECT_EQ(pages.LivePageCount(), 12 + 2 + 2);
}

TEST(VMStructTest, NewCopiesAndAssignments) {
  VMRun run;
  auto& w = run.w;
  const int ctor = w.AddFunction("Named@0");
  const int s = w.AddStruct("Named", {Var("n", VMT_INT), Var("text", VMT_STRING)}, ctor);
  w.BeginFunction(ctor);
  w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("PUSH", {11}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("RETURN");
  w.EndFunction(ctor);
  run.BeginMain({Var("a", VMT_STRUCT, s), Var("b", VMT_STRUCT, s)});
  // NEW has run the constructor by the time the number is pushed.
  w.Emit("PUSH", {s}), w.Emit("NEW"), w.Emit("DUP"), w.Emit("PUSH", {0}), w.Emit("REF");
  w.Emit("SWAP"), w.Emit("SR_POP");
  w.Emit("LOCALCREATE", {0, s});
  LocalValue(w, 0), w.Emit("PUSH", {1}), w.Emit("REF"), w.Emit("S_PUSH", {w.AddString("one")});
  w.Emit("S_ASSIGN"), w.Emit("S_POP");
  // b = copy of a (no constructor run, the members copied).
  Local(w, 1), Local(w, 0), w.Emit("SR_REF", {s}), w.Emit("ASSIGN"), w.Emit("POP");
  const auto setText = [&](int32_t slot, const char* text) {
    LocalValue(w, slot), w.Emit("PUSH", {1}), w.Emit("REF");
    w.Emit("S_PUSH", {w.AddString(text)}), w.Emit("S_ASSIGN"), w.Emit("S_POP");
  };
  setText(0, "two");
  // SR_ASSIGN copies a into b and leaves the source on the stack; a changes again afterwards.
  LocalValue(w, 1), LocalValue(w, 0), w.Emit("SR_ASSIGN");
  LocalValue(w, 0), w.Emit("EQ");
  setText(0, "three");
  LocalValue(w, 1), w.Emit("PUSH", {0}), w.Emit("REF");
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  EXPECT_EQ(stack, (std::vector<int32_t>{11, 1, 11})) << run.boxes.LastText();
  auto& pages = run.vm().Pages();
  const halm3vm::CPage* local = pages.GetPage(run.vm().CurrentLocalPage());
  const halm3vm::CPage* a = pages.GetPage(local->Cells()[0]);
  const halm3vm::CPage* b = pages.GetPage(local->Cells()[1]);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->Cells()[1], b->Cells()[1]);
  EXPECT_EQ(run.Text(a->Cells()[1]), "three");
  EXPECT_EQ(run.Text(b->Cells()[1]), "two");
  // a, b, their texts, main's frame and the globals.
  EXPECT_EQ(pages.LivePageCount(), 4 + 2);
}

TEST(VMStructTest, ReferenceCountsAndSwaps) {
  VMRun run;
  auto& w = run.w;
  const int s = w.AddStruct("P", {Var("x", VMT_INT)});
  run.BeginMain({Var("s1", VMT_STRING), Var("s2", VMT_STRING), Var("i1", VMT_INT),
                 Var("i2", VMT_INT), Var("a1", VMT_ARRAY_INT), Var("a2", VMT_ARRAY_INT),
                 Var("o", VMT_STRUCT, s)});
  for (const auto& [slot, text] : {std::pair{0, "left"}, std::pair{1, "right"}}) {
    LocalValue(w, slot), w.Emit("S_PUSH", {w.AddString(text)}), w.Emit("S_ASSIGN");
    w.Emit("S_POP");
  }
  Local(w, 2), w.Emit("PUSH", {5}), w.Emit("ASSIGN"), w.Emit("POP");
  Local(w, 3), w.Emit("PUSH", {6}), w.Emit("ASSIGN"), w.Emit("POP");
  vmtest::SetCells(w, 4, {1, 2, 3});
  const auto swap = [&](int32_t first, int32_t second, int32_t type) {
    Local(w, first), Local(w, second), w.Emit("PUSH", {type}), w.Emit("OBJSWAP");
  };
  swap(0, 1, VMT_STRING);
  swap(2, 3, VMT_INT);
  swap(4, 5, VMT_ARRAY_INT);
  // SP_INC then SP_DEC leaves the count as it was; SP_INIT and DELETE ignore -1.
  w.Emit("LOCALCREATE", {6, s});
  LocalValue(w, 6), w.Emit("SP_INC"), LocalValue(w, 6), w.Emit("SP_DEC");
  w.Emit("PUSH", {-1}), w.Emit("SP_INIT"), w.Emit("PUSH", {-1}), w.Emit("DELETE");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{}) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  auto& pages = run.vm().Pages();
  const halm3vm::CPage* local = pages.GetPage(run.vm().CurrentLocalPage());
  const int32_t* cells = local->Cells();
  EXPECT_EQ(run.Text(cells[0]), "right");
  EXPECT_EQ(run.Text(cells[1]), "left");
  EXPECT_EQ(cells[2], 6);
  EXPECT_EQ(cells[3], 5);
  EXPECT_EQ(vmtest::Cells(pages.GetPage(cells[4])), std::vector<int32_t>{});
  EXPECT_EQ(vmtest::Cells(pages.GetPage(cells[5])), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(pages.GetPage(cells[6])->m_refCount, 1);
}

TEST(VMStructTest, ReportsNameTheInstruction) {
  struct Case {
    std::function<void(omrtest::ProgramWriter&, int)> emit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[](auto& w, int) { w.Emit("PUSH", {42}), w.Emit("NEW"); },
       "【 NEW 】命令\n構造体ページの作成に失敗しました StructNum = 42"},
      {[](auto& w, int s) { Local(w, 0), w.Emit("SR_REF", {s}); },  // the slot holds -1
       "構造体のコピー生成に失敗：命令コード【 SR_REF 】"},
      {[](auto& w, int s) { Local(w, 9), w.Emit("SR_REF", {s}); },
       "構造体ページ番号の取得に失敗：命令コード【 SR_REF 】"},
      {[](auto& w, int) {
         w.Emit("LOCALCREATE", {0, 0});
         LocalValue(w, 0), w.Emit("SR_REF2", {1});  // a page of another struct
       },
       "構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = 3, StructNumber = 1"},
      {[](auto& w, int) {
         w.Emit("LOCALCREATE", {0, 0}), w.Emit("PUSH", {1}), w.Emit("NEW");
         LocalValue(w, 0), w.Emit("SR_ASSIGN");
       },
       "構造体のコピーに失敗しました：命令コード【 SR_ASSIGN 】"},
      {[](auto& w, int) { w.Emit("PUSH", {99}), w.Emit("SR_POP"); },
       "存在しない構造体ページを削除しようとしている：命令コード【 SR_POP 】"},
      {[](auto& w, int) { w.Emit("PUSH", {-1}), w.Emit("SP_DEC"); },
       "【 SP_DEC 】命令\nページ-1をデクリメントできません"},
      {[](auto& w, int) { w.Emit("PUSH", {99}), w.Emit("SP_INIT"); },
       "【 SP_INIT 】命令\nページ99をデクリメントできません"},
      {[](auto& w, int) { w.Emit("PUSH", {99}), w.Emit("SP_INC"); },
       "命令コード【 SP_INC 】\nページ99をインクリメントできません"},
      {[](auto& w, int) { w.Emit("PUSH", {99}), w.Emit("DELETE"); },
       "【 DeletePage 】命令\nページ削除に失敗しました Page = 99"},
      {[](auto& w, int) {
         Local(w, 1), Local(w, 1), w.Emit("PUSH", {VMT_DELEGATE}), w.Emit("OBJSWAP");
       },
       "【 OBJSWAP 】命令\n未対応の型です"},
      {[](auto& w, int) { Local(w, 1), Local(w, 7), w.Emit("PUSH", {VMT_INT}), w.Emit("OBJSWAP"); },
       "【 OBJSWAP 】命令\nデータ取得に失敗しました\nPage = 1, Index = 7"},
      {[](auto& w, int) {
         w.Emit("LOCALCREATE", {0, 0});
         Local(w, 2), w.Emit("PUSH", {1}), w.Emit("NEW"), w.Emit("ASSIGN"), w.Emit("POP");
         Local(w, 0), Local(w, 2), w.Emit("PUSH", {VMT_STRUCT}), w.Emit("OBJSWAP");
       },
       "【 OBJSWAP 】命令\nメモリイメージのスワップに失敗しました\nPage = 3, 4"},
  };
  for (const Case& c : cases) {
    VMRun run;
    const int s = run.w.AddStruct("A", {Var("x", VMT_INT)});
    run.w.AddStruct("B", {Var("t", VMT_STRING)});
    run.BeginMain({Var("a", VMT_STRUCT, s), Var("d", VMT_DELEGATE), Var("raw", VMT_INT)});
    c.emit(run.w, s);
    run.EndMain();
    run.RunToFrame();
    ASSERT_GE(run.boxes.Count(), 1u) << c.message;
    EXPECT_EQ(run.boxes.Texts().front(), c.message);
  }
}

/* ===== delegates ===== */

// Calls the delegate in local slot 0 with the arguments the callback pushes.
void CallDelegate(omrtest::ProgramWriter& w, int type, const std::string& tag,
                  const std::function<void()>& pushArguments) {
  LocalValue(w, 0);
  pushArguments();
  w.Emit("DG_CALLBEGIN", {type});
  w.PlaceLabel("loop" + tag);
  w.Emit("DG_CALL", {type, Label("end" + tag)});
  w.Emit("JUMP", {Label("loop" + tag)});
  w.PlaceLabel("end" + tag);
}

// Delegate entries as (object, function) pairs.
std::vector<std::pair<int32_t, int32_t>> Entries(VMRun& run, int32_t slot) {
  const halm3vm::CPage* page = vmtest::LocalArray(run, slot);
  std::vector<std::pair<int32_t, int32_t>> entries;
  for (int32_t i = 0; page && i < page->DelegateCount(); ++i) {
    const halm3vm::DelegateEntry e = page->GetDelegateEntry(i);
    entries.emplace_back(e.object, e.function);
  }
  return entries;
}

TEST(VMDelegateTest, EntryListsAddMoveAndDrop) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  const int s = w.AddStruct("S", {Var("x", VMT_INT)});
  const int f1 = w.AddFunction("f1"), f2 = w.AddFunction("f2"), f3 = w.AddFunction("f3");
  run.BeginMain({Var("d", VMT_DELEGATE), Var("e", VMT_DELEGATE), Var("o", VMT_STRUCT, s)});
  const auto op = [&](const char* name, int32_t object, int32_t function) {
    LocalValue(w, 0), w.Emit("PUSH", {object}), w.Emit("PUSH", {function}), w.Emit(name);
  };
  op("DG_ADD", -1, f1), op("DG_ADD", -1, f2), op("DG_ADD", -1, f1);  // f2, f1
  op("DG_ADD", -1, 0);                                               // nothing
  LocalValue(w, 0), w.Emit("DG_NUMOF");                              // 2
  // A method entry whose object is released disappears at the next count.
  w.Emit("LOCALCREATE", {2, s});
  LocalValue(w, 0), LocalValue(w, 2), w.Emit("PUSH", {f3}), w.Emit("DG_ADD");
  LocalValue(w, 0), w.Emit("DG_NUMOF");  // 3
  LocalValue(w, 2);                      // the object's number, kept for the check below
  w.Emit("LOCALDELETE", {2});
  w.Emit("LOCALCREATE", {2, s});   // the number is reused by a new object
  LocalValue(w, 2), w.Emit("EQ");  // 1: same number
  LocalValue(w, 0), LocalValue(w, 2), w.Emit("PUSH", {f3}), w.Emit("DG_EXIST");  // 0
  LocalValue(w, 0), w.Emit("DG_NUMOF");                                          // 2
  // e = copy of d, less f2, plus f3; d += e moves f1 to the end and adds f3.
  LocalValue(w, 1), LocalValue(w, 0), w.Emit("DG_ASSIGN"), w.Emit("POP");
  LocalValue(w, 1), w.Emit("PUSH", {-1}), w.Emit("PUSH", {f2}), w.Emit("DG_ERASE");
  LocalValue(w, 1), w.Emit("PUSH", {-1}), w.Emit("PUSH", {f3}), w.Emit("DG_ADD");
  LocalValue(w, 0), LocalValue(w, 1), w.Emit("DG_PLUSA"), w.Emit("POP");
  LocalValue(w, 0), w.Emit("DG_COPY"), w.Emit("DUP"), w.Emit("DG_NUMOF"), w.Emit("SWAP");
  w.Emit("DG_POP");  // 3
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{2, 3, 1, 0, 2, 3})) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  using E = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Entries(run, 0), (E{{-1, f2}, {-1, f1}, {-1, f3}}));
  EXPECT_EQ(Entries(run, 1), (E{{-1, f1}, {-1, f3}}));
}

TEST(VMDelegateTest, SetMinusClearAndStringToMethod) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  const int ints = w.AddFunction("ints", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.AddFunction("mixed", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_FLOAT)});
  const int type = w.AddDelegateType("T", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  run.BeginMain({Var("d", VMT_DELEGATE), Var("e", VMT_DELEGATE)});
  const auto op = [&](int32_t slot, const char* name, int32_t function) {
    LocalValue(w, slot), w.Emit("PUSH", {-1}), w.Emit("PUSH", {function}), w.Emit(name);
  };
  op(0, "DG_ADD", 3), op(0, "DG_ADD", 4), op(0, "DG_SET", ints);
  LocalValue(w, 0), w.Emit("DG_NUMOF");  // 1
  op(0, "DG_SET", 0);
  LocalValue(w, 0), w.Emit("DG_NUMOF");  // 0: set with function 0 empties it
  op(0, "DG_ADD", 3), op(0, "DG_ADD", 4), op(0, "DG_ADD", 5), op(1, "DG_ADD", 4);
  LocalValue(w, 0), LocalValue(w, 1), w.Emit("DG_MINUSA"), w.Emit("POP");
  LocalValue(w, 0), w.Emit("DG_NUMOF");  // 2
  LocalValue(w, 1), w.Emit("DG_CLEAR");
  LocalValue(w, 1), w.Emit("DG_NUMOF");  // 0
  for (const char* name : {"ints", "mixed", "nothing"}) {
    w.Emit("S_PUSH", {w.AddString(name)}), w.Emit("PUSH", {type}), w.Emit("DG_STR_TO_METHOD");
  }
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{1, 0, 2, 0, ints, 0, 0}))
      << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  // The names were released.
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 2 + 2);
}

// Calls through the loop: every entry in order with the same arguments, the last result kept, the
// dummy result of an empty delegate, and string arguments copied per call.
TEST(VMDelegateTest, CallLoopCallsEveryEntry) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  w.AddGlobal(Var("calls", VMT_INT));
  // plusOne(x) = x + 1, timesTen(x) = x * 10; each counts its call.
  const int plusOne = w.AddFunction("plusOne", VMT_INT, {Var("x", VMT_INT)});
  const int timesTen = w.AddFunction("timesTen", VMT_INT, {Var("x", VMT_INT)});
  for (const auto& [f, op, operand] :
       {std::tuple{plusOne, "PLUS", 1}, std::tuple{timesTen, "MUL", 10}}) {
    w.BeginFunction(f);
    Global(w, 0), w.Emit("INC");
    LocalValue(w, 0), w.Emit("PUSH", {operand}), w.Emit(op), w.Emit("RETURN");
    w.EndFunction(f);
  }
  // bang(s) = s + "!" on its own copy; void tick() counts.
  const int bang = w.AddFunction("bang", VMT_STRING, {Var("s", VMT_STRING)});
  w.BeginFunction(bang);
  Local(w, 0), w.Emit("S_REF"), w.Emit("S_PUSH", {w.AddString("!")}), w.Emit("S_ADD");
  w.Emit("RETURN");
  w.EndFunction(bang);
  const int tick = w.AddFunction("tick", VMT_VOID);
  w.BeginFunction(tick);
  Global(w, 0), w.Emit("INC"), w.Emit("RETURN");
  w.EndFunction(tick);
  const int intType = w.AddDelegateType("I", VMT_INT, {Var("x", VMT_INT)});
  const int stringType = w.AddDelegateType("S", VMT_STRING, {Var("s", VMT_STRING)});
  const int voidType = w.AddDelegateType("V", VMT_VOID, {});
  run.BeginMain({Var("d", VMT_DELEGATE)});
  const auto add = [&](int function) {
    LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {function}), w.Emit("DG_ADD");
  };
  const auto pushInt = [&] { w.Emit("PUSH", {5}); };
  const auto pushText = [&] { w.Emit("S_PUSH", {w.AddString("hey")}); };
  CallDelegate(w, intType, "0", pushInt);  // empty: 0
  add(plusOne), add(timesTen);
  CallDelegate(w, intType, "1", pushInt);  // 50, two calls
  LocalValue(w, 0), w.Emit("DG_CLEAR");
  CallDelegate(w, stringType, "2", pushText);  // empty: a new empty string
  add(bang);
  CallDelegate(w, stringType, "3", pushText);  // "hey!"
  LocalValue(w, 0), w.Emit("DG_CLEAR");
  CallDelegate(w, voidType, "4", [] {});  // nothing
  add(tick);
  CallDelegate(w, voidType, "5", [] {});  // one call
  Global(w, 0), w.Emit("REF");
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  ASSERT_EQ(stack.size(), 5u) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  EXPECT_EQ(stack[0], 0);
  EXPECT_EQ(stack[1], 50);
  EXPECT_EQ(run.Text(stack[2]), "");
  EXPECT_EQ(run.Text(stack[3]), "hey!");
  EXPECT_EQ(stack[4], 3);
  // Left: the two result strings, the delegate, main's frame and the globals; every argument
  // and every copy of one is gone.
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 2 + 1 + 2);
}

// A string argument passed to a delegate of three entries: each entry gets its own copy (each
// appends to it and logs the length it sees), and the page passed in is released when the loop
// ends.
TEST(VMDelegateTest, StringArgumentsAreCopiedForEveryEntry) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  w.AddGlobal(Var("lengths", VMT_ARRAY_INT));
  std::vector<int> notes;
  for (int i = 0; i < 3; ++i) {
    const int f = w.AddFunction("note" + std::to_string(i), VMT_VOID, {Var("s", VMT_STRING)});
    w.BeginFunction(f);
    LocalValue(w, 0), w.Emit("S_PUSH", {w.AddString("x")}), w.Emit("S_ADD"), w.Emit("POP");
    Global(w, 0), Local(w, 0), w.Emit("S_LENGTH"), w.Emit("A_PUSHBACK"), w.Emit("RETURN");
    w.EndFunction(f);
    notes.push_back(f);
  }
  const int type = w.AddDelegateType("N", VMT_VOID, {Var("s", VMT_STRING)});
  run.BeginMain({Var("d", VMT_DELEGATE)});
  for (int f : notes) {
    LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {f}), w.Emit("DG_ADD");
  }
  // The argument's number stays below the call to be checked afterwards.
  w.Emit("S_PUSH", {w.AddString("text")}), w.Emit("DUP"), LocalValue(w, 0), w.Emit("SWAP");
  w.Emit("DG_CALLBEGIN", {type});
  w.PlaceLabel("loop");
  w.Emit("DG_CALL", {type, Label("end")});
  w.Emit("JUMP", {Label("loop")});
  w.PlaceLabel("end");
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  ASSERT_EQ(stack.size(), 1u) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  auto& pages = run.vm().Pages();
  int32_t lengths = -1;
  ASSERT_TRUE(pages.GetCell(run.vm().GlobalPage(), 0, lengths));
  EXPECT_EQ(vmtest::Cells(pages.GetPage(lengths)), (std::vector<int32_t>{5, 5, 5}));
  EXPECT_FALSE(pages.IsLive(stack[0]));         // the passed page went at the end of the loop
  EXPECT_EQ(pages.LivePageCount(), 1 + 1 + 2);  // lengths, d, main's frame, the globals
}

// Methods are called on their object; an object released by an earlier entry of the same call
// is passed over instead of being called through a dead page number.
TEST(VMDelegateTest, MethodsAndObjectsDyingDuringTheCall) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  w.AddGlobal(Var("object", VMT_INT));  // a struct page number held as a plain int
  w.AddGlobal(Var("log", VMT_ARRAY_INT));
  const int s = w.AddStruct("S", {Var("v", VMT_INT)});
  // S@get(x) logs v + x; kill(x) logs -1 and releases the object.
  const int get = w.AddFunction("S@get", VMT_VOID, {Var("x", VMT_INT)});
  w.BeginFunction(get);
  Global(w, 1), w.Emit("PUSH_THIS"), w.Emit("PUSH", {0}), w.Emit("REF"), LocalValue(w, 0);
  w.Emit("PLUS"), w.Emit("A_PUSHBACK"), w.Emit("RETURN");
  w.EndFunction(get);
  const int kill = w.AddFunction("kill", VMT_VOID, {Var("x", VMT_INT)});
  w.BeginFunction(kill);
  Global(w, 1), w.Emit("PUSH", {-1}), w.Emit("A_PUSHBACK");
  Global(w, 0), w.Emit("REF"), w.Emit("SR_POP"), w.Emit("RETURN");
  w.EndFunction(kill);
  const int type = w.AddDelegateType("D", VMT_VOID, {Var("x", VMT_INT)});
  run.BeginMain({Var("d", VMT_DELEGATE)});
  Global(w, 0), w.Emit("PUSH", {s}), w.Emit("NEW"), w.Emit("ASSIGN");  // the object stays on top
  w.Emit("DUP"), w.Emit("PUSH", {0}), w.Emit("PUSH", {100}), w.Emit("ASSIGN"), w.Emit("POP");
  w.Emit("PUSH", {get}), w.Emit("DG_NEW_FROM_METHOD");
  LocalValue(w, 0), w.Emit("SWAP"), w.Emit("DG_ASSIGN");  // d takes the new delegate's entries
  w.Emit("DG_POP");
  CallDelegate(w, type, "1", [&] { w.Emit("PUSH", {7}); });  // logs 107
  // kill, then the method again: adding it anew moves it behind kill.
  LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {kill}), w.Emit("DG_ADD");
  LocalValue(w, 0), Global(w, 0), w.Emit("REF"), w.Emit("PUSH", {get}), w.Emit("DG_ADD");
  CallDelegate(w, type, "2", [&] { w.Emit("PUSH", {7}); });  // logs -1, then passes over get
  LocalValue(w, 0), w.Emit("DG_NUMOF");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{1}) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  auto& pages = run.vm().Pages();
  int32_t log = -1;
  ASSERT_TRUE(pages.GetCell(run.vm().GlobalPage(), 1, log));
  EXPECT_EQ(vmtest::Cells(pages.GetPage(log)), (std::vector<int32_t>{107, -1}));
  EXPECT_EQ(pages.LivePageCount(), 1 + 1 + 2);  // log, d, main's frame, the globals
}

TEST(VMDelegateTest, ReportsNameTheInstruction) {
  struct Case {
    std::function<void(omrtest::ProgramWriter&)> emit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[](auto& w) { w.Emit("PUSH", {99}), w.Emit("DG_NUMOF"); },
       "【 DG_NUMOF 】命令\nページ取得エラー\nページ番号 = 99"},
      {[](auto& w) {
         LocalValue(w, 1), w.Emit("PUSH", {-1}), w.Emit("PUSH", {1}), w.Emit("DG_ADD");
       },  // a string page is no delegate
       "【 DG_ADD 】命令\nページ取得エラー\nページ番号 = 3"},
      {[](auto& w) {
         LocalValue(w, 0), w.Emit("PUSH", {77}), w.Emit("PUSH", {1}), w.Emit("DG_SET");
       },
       "【 DG_SET 】命令\n構造体ページ取得エラー\nページ番号 = 77"},
      {[](auto& w) { LocalValue(w, 0), w.Emit("DG_CALLBEGIN", {5}); },
       "【 DG_CALLBEGIN 】命令\ndelegate型情報取得エラー\ndelegate型番号 = 5"},
      {[](auto& w) { w.Emit("PUSH", {99}), w.Emit("DG_POP"); },
       "【 DG_POP 】命令\ndelegateページの削除に失敗しました\nページ番号 = 99"},
      {[](auto& w) {
         // An entry whose function takes other arguments than the delegate type.
         LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {1}), w.Emit("DG_ADD");
         CallDelegate(w, 0, "", [&] { w.Emit("PUSH", {1}); });
       },
       "【 DG_CALL 】命令\n関数の呼び出しに失敗しました"},
      {[](auto& w) {
         LocalValue(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {50}), w.Emit("DG_ADD");
         CallDelegate(w, 0, "", [&] { w.Emit("PUSH", {1}); });
       },
       "【 DG_CALL 】命令\n関数情報の取得に失敗しました\n関数番号 = 50"},
  };
  for (const Case& c : cases) {
    VMRun run;
    vmtest::ReserveFunctionZero(run.w);
    const int two = run.w.AddFunction("two", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
    run.w.BeginFunction(two);
    run.w.Emit("PUSH", {0}), run.w.Emit("RETURN");
    run.w.EndFunction(two);
    run.w.AddDelegateType("I", VMT_INT, {Var("x", VMT_INT)});
    run.BeginMain({Var("d", VMT_DELEGATE), Var("s", VMT_STRING)});
    c.emit(run.w);
    run.EndMain();
    run.RunToFrame();
    ASSERT_GE(run.boxes.Count(), 1u) << c.message;
    EXPECT_EQ(run.boxes.Texts().front(), c.message);
  }
}

}  // namespace
