// Sorting and searching arrays in generated programs: the stable insertion sort with and without
// a script comparison function, member sorts, and comparison functions that change the array
// under the instruction.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_ARRAY_BOOL;
using halm3vm::VMT_ARRAY_FLOAT;
using halm3vm::VMT_ARRAY_INT;
using halm3vm::VMT_ARRAY_STRING;
using halm3vm::VMT_ARRAY_STRUCT;
using halm3vm::VMT_FLOAT;
using halm3vm::VMT_INT;
using halm3vm::VMT_REF_STRUCT;
using halm3vm::VMT_STRING;
using halm3vm::VMT_STRUCT;
using omrtest::Var;
using vmtest::Alloc;
using vmtest::Global;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::SetCells;
using vmtest::SetTexts;
using vmtest::VMRun;

// The tests here build arrays in a local or a global, run A_SORT, A_SORT_MEM or A_FIND over them
// and read the resulting cells back from the pages after the run. Comparison functions are script
// functions written into the same program before main, and their index is pushed as the last
// operand, with 0 standing for no function. Elements wider than a number, such as strings and
// structs, are pages of their own, so several tests also check reference counts and the number of
// live pages. Cells hold int32_t, hence Bits, which passes a float on as its bit pattern.
int32_t Bits(float f) { return std::bit_cast<int32_t>(f); }

// fn(a, b) = a > b.
int AddGreater(omrtest::ProgramWriter& w) {
  const int f = w.AddFunction("greater", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.BeginFunction(f);
  // GT leaves 1 or 0, so this function has no negative result. That is enough for the sort, which
  // moves an element on a positive answer: (3, 1) gives 1 and the two change places, (1, 3) gives
  // 0 and they stay.
  LocalValue(w, 0), LocalValue(w, 1), w.Emit("GT"), w.Emit("RETURN");
  w.EndFunction(f);
  return f;
}

// fn(a, b) = length(a) - length(b) over two strings.
int AddLengthDifference(omrtest::ProgramWriter& w) {
  const int f = w.AddFunction("bylength", VMT_INT, {Var("a", VMT_STRING), Var("b", VMT_STRING)});
  w.BeginFunction(f);
  // S_LENGTH takes the variable itself, so Local is used here and not LocalValue. For "ccc" and
  // "x" the result is 3 - 1 = 2, which puts "ccc" after "x".
  Local(w, 0), w.Emit("S_LENGTH"), Local(w, 1), w.Emit("S_LENGTH"), w.Emit("MINUS");
  w.Emit("RETURN");
  w.EndFunction(f);
  return f;
}

TEST(VMArraySortTest, SortsByValueOrByTheFunction) {
  struct Case {
    const char* what;
    // A builder and not an index, because a function index belongs to one program and each case
    // writes a new one.
    std::function<int(omrtest::ProgramWriter&)> function;  // 0 when none
    std::vector<int32_t> cells;
    std::vector<int32_t> sorted;
  };
  const auto none = [](omrtest::ProgramWriter&) { return 0; };
  const std::vector<Case> cases = {
      {"ascending", none, {3, 1, 2}, {1, 2, 3}},
      {"signed", none, {5, -7, 0, -1}, {-7, -1, 0, 5}},
      {"first minus second",
       [](auto& w) { return vmtest::AddIntDifference(w, "sub"); },
       {3, 1, 2},
       {1, 2, 3}},
      {"first greater than second", AddGreater, {3, 1, 2, 1}, {1, 1, 2, 3}},
      {"second minus first",
       [](auto& w) {
         const int f = w.AddFunction("rsub", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
         w.BeginFunction(f);
         // The operands are swapped, which turns the order round: for a = 1 and b = 2 the result
         // is 2 - 1 = 1, so 1 must follow 2 and the array ends as 3, 2, 1.
         LocalValue(w, 1), LocalValue(w, 0), w.Emit("MINUS"), w.Emit("RETURN");
         w.EndFunction(f);
         return f;
       },
       {3, 1, 2},
       {3, 2, 1}},
      {"one element", none, {4}, {4}},
  };
  for (const Case& c : cases) {
    VMRun run;
    // Index 0 means "no function" to the sort. The slot is filled first, so that the comparison
    // function added next gets another index and is really called.
    vmtest::ReserveFunctionZero(run.w);
    const int fn = c.function(run.w);
    run.BeginMain({Var("a", VMT_ARRAY_INT)});
    SetCells(run.w, 0, c.cells);
    Local(run.w, 0), run.w.Emit("PUSH", {fn}), run.w.Emit("A_SORT");
    run.EndMain();
    run.RunToFrame();
    EXPECT_EQ(run.boxes.Count(), 0u) << c.what << ": " << run.boxes.LastText();
    // RunToFrame leaves main's frame in place, which is why the local array can still be read
    // here.
    EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)), c.sorted) << c.what;
  }
}

TEST(VMArraySortTest, FloatsAndStrings) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  const int byLength = AddLengthDifference(w);
  run.BeginMain(
      {Var("f", VMT_ARRAY_FLOAT), Var("s", VMT_ARRAY_STRING), Var("t", VMT_ARRAY_STRING)});
  // The values tell a float sort from a sort of the raw bits. As signed integers the bits of -1.0
  // (0xBF800000) come before those of -3.0 (0xC0400000), so a sort of the cells would put -1.0
  // first.
  SetCells(w, 0, {Bits(2.5f), Bits(-1.0f), Bits(0.5f), Bits(-3.0f)});
  Local(w, 0), w.Emit("PUSH", {0}), w.Emit("A_SORT");
  // Unsigned bytes: an upper-case letter before a lower-case one, a two-byte character last.
  SetTexts(w, 1, {"b", "\xB0\xA1", "B", "a"});
  Local(w, 1), w.Emit("PUSH", {0}), w.Emit("A_SORT");
  // By length through the function; equal lengths keep their order.
  SetTexts(w, 2, {"ccc", "bb", "x", "aa", "y"});
  // The lengths are 3, 2, 1, 2, 1. "bb" stays ahead of "aa" because it stood first, although a
  // sort by text would turn them round.
  Local(w, 2), w.Emit("PUSH", {byLength}), w.Emit("A_SORT");
  run.EndMain();
  run.RunToFrame();
  EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
  EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)),
            (std::vector<int32_t>{Bits(-3.0f), Bits(-1.0f), Bits(0.5f), Bits(2.5f)}));
  EXPECT_EQ(vmtest::Texts(run, vmtest::LocalArray(run, 1)),
            (std::vector<std::string>{"B", "a", "b", "\xB0\xA1"}));
  EXPECT_EQ(vmtest::Texts(run, vmtest::LocalArray(run, 2)),
            (std::vector<std::string>{"x", "y", "bb", "aa", "ccc"}));
  // The copies handed to the function went with its frames: 4 + 5 string elements, three
  // arrays, main's frame and the globals.
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 9 + 3 + 2);
}

// A struct array of {key, id} sorted by key through a function taking the structs by value or by
// reference: equal keys keep their order and every element keeps exactly its one reference.
TEST(VMArraySortTest, StructSortIsStableAndBalanced) {
  // By value or by reference, the arguments of a comparison touch the element pages in different
  // ways; both must leave the same order and the same counts.
  for (const int32_t parameterType : {VMT_STRUCT, VMT_REF_STRUCT}) {
    VMRun run;
    auto& w = run.w;
    const int s = w.AddStruct("Item", {Var("key", VMT_INT), Var("id", VMT_INT)});
    const int byKey =
        w.AddFunction("bykey", VMT_INT, {Var("a", parameterType, s), Var("b", parameterType, s)});
    w.BeginFunction(byKey);
    // LocalValue pushes the struct's page and 0 is the member index, so REF reads the key. The
    // function returns a.key - b.key.
    LocalValue(w, 0), w.Emit("PUSH", {0}), w.Emit("REF");
    LocalValue(w, 1), w.Emit("PUSH", {0}), w.Emit("REF");
    w.Emit("MINUS"), w.Emit("RETURN");
    w.EndFunction(byKey);
    const int sameKey =
        w.AddFunction("samekey", VMT_INT, {Var("a", parameterType, s), Var("b", parameterType, s)});
    w.BeginFunction(sameKey);
    LocalValue(w, 0), w.Emit("PUSH", {0}), w.Emit("REF");
    LocalValue(w, 1), w.Emit("PUSH", {0}), w.Emit("REF");
    w.Emit("EQ"), w.Emit("RETURN");
    w.EndFunction(sameKey);
    run.BeginMain({Var("a", VMT_ARRAY_STRUCT, s), Var("v", VMT_STRUCT, s)});
    // The id of an element is its first position. Sorted by key the pairs are (0,4), (1,1), (1,3),
    // (2,0), (2,2), which gives the ids 4, 1, 3, 0, 2 expected below.
    const std::vector<int32_t> keys = {2, 1, 2, 1, 0};
    Alloc(w, 0, {int32_t(keys.size())});
    for (size_t i = 0; i < keys.size(); ++i) {
      for (const auto& [member, value] : {std::pair{0, keys[i]}, std::pair{1, int32_t(i)}}) {
        LocalValue(w, 0), w.Emit("PUSH", {int32_t(i)}), w.Emit("REF");
        // ASSIGN leaves the assigned value on the stack; without the POP these cells would show up
        // in the stack compared at the end.
        w.Emit("PUSH", {member}), w.Emit("PUSH", {value}), w.Emit("ASSIGN"), w.Emit("POP");
      }
    }
    Local(w, 0), w.Emit("PUSH", {byKey}), w.Emit("A_SORT");
    // A find through a function: the first element whose key equals the value's.
    w.Emit("LOCALCREATE", {1, s});
    LocalValue(w, 1), w.Emit("PUSH", {0}), w.Emit("PUSH", {2}), w.Emit("ASSIGN"), w.Emit("POP");
    // The operands are the array, the start, the end, the value and the function. The sorted keys
    // are 0, 1, 1, 2, 2, so the first element with key 2 is at index 3; the end of 9 lies past the
    // array and is cut to it.
    Local(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {9}), LocalValue(w, 1);
    w.Emit("PUSH", {sameKey}), w.Emit("A_FIND");
    // The search value is deleted before main stops, so its struct page does not enter the count
    // below: five elements, the array, main's frame and the globals.
    w.Emit("LOCALDELETE", {1});
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{3}) << run.boxes.LastText();
    EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
    auto& pages = run.vm().Pages();
    std::vector<int32_t> ids;
    for (int32_t element : vmtest::Cells(vmtest::LocalArray(run, 0))) {
      const halm3vm::CPage* page = pages.GetPage(element);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->m_refCount, 1);
      ids.push_back(page->Cells()[1]);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 1, 3, 0, 2})) << parameterType;
    EXPECT_EQ(pages.LivePageCount(), 5 + 1 + 2);
  }
}

// A comparison function that changes the very array being sorted: growing or freeing it stops
// the sort with a report, and no element page is lost or dropped twice (the sanitizers watch).
TEST(VMArraySortTest, AComparisonThatChangesTheArrayStopsTheSort) {
  struct Case {
    const char* what;
    // Runs inside the comparison function, so the array changes between the sort's reading of two
    // elements and its use of the answer.
    std::function<void(omrtest::ProgramWriter&)> change;
    int32_t arrayType;
  };
  const std::vector<Case> cases = {
      {"grows it", [](auto& w) { Global(w, 0), w.Emit("PUSH", {99}), w.Emit("A_PUSHBACK"); },
       VMT_ARRAY_INT},
      {"frees it", [](auto& w) { Global(w, 0), w.Emit("A_FREE"); }, VMT_ARRAY_INT},
      {"erases from it",
       [](auto& w) { Global(w, 0), w.Emit("PUSH", {0}), w.Emit("A_ERASE"), w.Emit("POP"); },
       VMT_ARRAY_STRING},
      {"frees and allocates it again",
       [](auto& w) {
         Global(w, 0), w.Emit("A_FREE");
         Global(w, 0), w.Emit("PUSH", {2}), w.Emit("PUSH", {1}), w.Emit("A_ALLOC");
       },
       VMT_ARRAY_STRING},
  };
  for (const Case& c : cases) {
    VMRun run;
    auto& w = run.w;
    vmtest::ReserveFunctionZero(w);
    const bool strings = c.arrayType == VMT_ARRAY_STRING;
    // The array is a global because the comparison function has to reach it; a local of main would
    // be out of its sight.
    w.AddGlobal(Var("g", c.arrayType));
    const int32_t element = strings ? VMT_STRING : VMT_INT;
    const int fn = w.AddFunction("cmp", VMT_INT, {Var("a", element), Var("b", element)});
    w.BeginFunction(fn);
    c.change(w);
    // A positive answer asks the sort to move an element right after the array has changed, which
    // is the moment when a stale cell would be written back.
    w.Emit("PUSH", {1}), w.Emit("RETURN");  // always "must follow"
    w.EndFunction(fn);
    run.BeginMain();
    // Size 2 in one dimension: the fewest elements for which the sort needs to compare at all.
    Global(w, 0), w.Emit("PUSH", {2}), w.Emit("PUSH", {1}), w.Emit("A_ALLOC");
    Global(w, 0), w.Emit("PUSH", {fn}), w.Emit("A_SORT");
    run.EndMain();
    run.RunToFrame();
    // The case is picked out by its text, so a change of wording in the table has to be made here
    // too.
    if (std::string(c.what) == "frees and allocates it again") {
      // The size is what it was: the sort goes on over the new elements and ends.
      EXPECT_EQ(run.boxes.Count(), 0u) << run.boxes.LastText();
    } else {
      ASSERT_EQ(run.boxes.Count(), 1u) << c.what;
      EXPECT_EQ(run.boxes.LastText(), "【 A_SORT 】命令\n処理中に配列の要素数が変更されました")
          << c.what;
    }
    // Every element the global array holds is a live page of its own.
    auto& pages = run.vm().Pages();
    int32_t array = -1;
    ASSERT_TRUE(pages.GetCell(run.vm().GlobalPage(), 0, array));
    for (int32_t cell : vmtest::Cells(pages.GetPage(array))) {
      // The cells of an int array are plain numbers and not pages, so looking them up would mean
      // nothing.
      if (!strings) continue;
      ASSERT_NE(pages.GetPage(cell), nullptr) << c.what;
      EXPECT_EQ(pages.GetPage(cell)->m_refCount, 1) << c.what;
    }
  }
}

// Unlike the sort, a search does not report a changed size: it finds no element left to look at
// and pushes -1. The function answers 0, so the first element cannot end the search before the
// array is gone.
TEST(VMArraySortTest, AFindWhoseFunctionEmptiesTheArrayEndsTheSearch) {
  VMRun run;
  auto& w = run.w;
  vmtest::ReserveFunctionZero(w);
  w.AddGlobal(Var("g", VMT_ARRAY_INT));
  const int fn = w.AddFunction("never", VMT_INT, {Var("a", VMT_INT), Var("b", VMT_INT)});
  w.BeginFunction(fn);
  Global(w, 0), w.Emit("A_FREE");
  w.Emit("PUSH", {0}), w.Emit("RETURN");
  w.EndFunction(fn);
  run.BeginMain();
  Global(w, 0), w.Emit("PUSH", {5}), w.Emit("PUSH", {1}), w.Emit("A_ALLOC");
  Global(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {5}), w.Emit("PUSH", {0});
  w.Emit("PUSH", {fn}), w.Emit("A_FIND");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{-1}) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
}

TEST(VMArraySortTest, MemberSorts) {
  struct Case {
    const char* what;
    int32_t memberType;
    std::vector<int32_t> keys;  // ints, float bits, or string-table indices
    int32_t member;
    std::vector<int32_t> order;  // ids after the sort
    // A refused sort must also leave the elements in their first order, so order is checked for
    // those rows as well.
    const char* message;         // the report, or null
  };
  // The struct has members 0 to 2. Index 3 is reported with two elements, while index 5 with a
  // single element passes without a report, since there is nothing to compare.
  const std::vector<Case> cases = {
      {"int member", VMT_INT, {3, -1, 3, 0}, 0, {1, 3, 0, 2}, nullptr},
      {"float member", VMT_FLOAT, {Bits(0.5f), Bits(-2.0f), Bits(0.25f)}, 0, {1, 2, 0}, nullptr},
      {"string member", VMT_STRING, {0, 1, 2, 1}, 0, {2, 0, 1, 3}, nullptr},
      {"bad member with one element", VMT_INT, {1}, 5, {0}, nullptr},
      {"bad member",
       VMT_INT,
       {2, 1},
       3,
       {0, 1},
       "【 A_SORT_MEM 】命令\n配列メンバソートのメンバインデックスが不正です"},
      {"unsortable member",
       VMT_INT,
       {2, 1},
       1,
       {0, 1},
       "【 A_SORT_MEM 】命令\n配列メンバソート出来ない型【 47 】です"},
  };
  // The string row's keys 0, 1, 2, 1 stand for "b", "c", "a", "c", so the ids come out as 2, 0, 1,
  // 3, with the two equal texts in their old order.
  const std::vector<std::string> texts = {"b", "c", "a"};
  for (const Case& c : cases) {
    VMRun run;
    auto& w = run.w;
    // The texts go in before other strings, so that their table indices are the 0, 1 and 2 used as
    // keys.
    for (const std::string& text : texts) w.AddString(text);
    // Members: the key, a bool (not sortable), the id.
    const int s = w.AddStruct(
        "Item", {Var("key", c.memberType), Var("flag", halm3vm::VMT_BOOL), Var("id", VMT_INT)});
    run.BeginMain({Var("a", VMT_ARRAY_STRUCT, s)});
    Alloc(w, 0, {int32_t(c.keys.size())});
    for (size_t i = 0; i < c.keys.size(); ++i) {
      LocalValue(w, 0), w.Emit("PUSH", {int32_t(i)}), w.Emit("REF");
      if (c.memberType == VMT_STRING) {
        w.Emit("PUSH", {0}), w.Emit("REF");
        // A string member is a page, so its text is assigned through S_ASSIGN; writing the cell as
        // the other branch does would replace the page number.
        w.Emit("S_PUSH", {c.keys[i]}), w.Emit("S_ASSIGN"), w.Emit("S_POP");
      } else {
        w.Emit("PUSH", {0}), w.Emit("PUSH", {c.keys[i]}), w.Emit("ASSIGN"), w.Emit("POP");
      }
      LocalValue(w, 0), w.Emit("PUSH", {int32_t(i)}), w.Emit("REF");
      w.Emit("PUSH", {2}), w.Emit("PUSH", {int32_t(i)}), w.Emit("ASSIGN"), w.Emit("POP");
    }
    Local(w, 0), w.Emit("PUSH", {c.member}), w.Emit("A_SORT_MEM");
    run.EndMain();
    run.RunToFrame();
    if (c.message) {
      EXPECT_EQ(run.boxes.LastText(), c.message) << c.what;
    } else {
      EXPECT_EQ(run.boxes.Count(), 0u) << c.what << ": " << run.boxes.LastText();
    }
    std::vector<int32_t> ids;
    for (int32_t element : vmtest::Cells(vmtest::LocalArray(run, 0)))
      ids.push_back(run.vm().Pages().GetPage(element)->Cells()[2]);
    EXPECT_EQ(ids, c.order) << c.what;
  }
}

// 99 is no function of these programs, and the failed call is reported with code 1 for ints and
// code 2 for floats. The A_SORT_MEM row refuses the array for its type although it was never
// allocated.
TEST(VMArraySortTest, SortReports) {
  struct Case {
    int32_t arrayType;
    std::function<void(omrtest::ProgramWriter&)> emit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {VMT_ARRAY_BOOL,
       [](auto& w) {
         SetCells(w, 0, {1, 0}), Local(w, 0), w.Emit("PUSH", {0}), w.Emit("A_SORT");
       },
       "【 A_SORT 】命令\n配列ソート出来ない型【 47 】です"},
      {VMT_ARRAY_INT,
       [](auto& w) {
         SetCells(w, 0, {1, 0}), Local(w, 0), w.Emit("PUSH", {99}), w.Emit("A_SORT");
       },
       "【 A_SORT 】命令\n比較関数呼び出しに失敗しました(code 1)"},
      {VMT_ARRAY_FLOAT,
       [](auto& w) {
         SetCells(w, 0, {1, 0}), Local(w, 0), w.Emit("PUSH", {99}), w.Emit("A_SORT");
       },
       "【 A_SORT 】命令\n比較関数呼び出しに失敗しました(code 2)"},
      {VMT_ARRAY_INT, [](auto& w) { Local(w, 0), w.Emit("PUSH", {1}), w.Emit("A_SORT_MEM"); },
       "【 A_SORT_MEM 】命令\n配列メンバソート出来ない型【 14 】です"},
      {VMT_ARRAY_BOOL,
       [](auto& w) {
         // Page -1 and index 0 take the place of the variable that Local would push, so there is
         // no array to fetch.
         w.Emit("PUSH", {-1}), w.Emit("PUSH", {0}), w.Emit("PUSH", {0}), w.Emit("A_SORT");
       },
       "【 A_SORT 】命令\nページの取得に失敗"},
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("a", c.arrayType)});
    c.emit(run.w);
    run.EndMain();
    run.RunToFrame();
    ASSERT_EQ(run.boxes.Count(), 1u) << c.message << "\n" << run.boxes.LastText();
    EXPECT_EQ(run.boxes.LastText(), c.message);
  }
}

}  // namespace
