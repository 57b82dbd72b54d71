// Array instructions in generated programs: allocation of one to four dimensions, resizing,
// copying, filling, cloning, erasing, inserting and reversing, with their reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "vm_heap_util.h"

namespace {

using halm3vm::VMT_ARRAY_BOOL;
using halm3vm::VMT_ARRAY_DELEGATE;
using halm3vm::VMT_ARRAY_FLOAT;
using halm3vm::VMT_ARRAY_INT;
using halm3vm::VMT_ARRAY_STRING;
using halm3vm::VMT_REF_ARRAY_INT;
using omrtest::Var;
using vmtest::Alloc;
using vmtest::Local;
using vmtest::LocalValue;
using vmtest::SetCells;
using vmtest::SetTexts;
using vmtest::VMRun;

// Short programs built around the array instructions are run here, and the tests compare the cells
// left in the array, the values pushed, the text of a report and, where elements are pages, the
// number of live pages. The array to work on is pushed as a variable with Local, followed by the
// operands; LocalValue pushes the array's page instead, which is what A_CLONE and the source of
// A_COPY take. Table rows get a VMRun of their own, since a report stops the script and changed
// arrays would disturb the next row.
TEST(VMArrayTest, AllocationGivesEachDimensionItsSize) {
  struct Case {
    std::vector<int32_t> sizes;   // outermost first
    // The length of this list decides how many A_NUMOF calls are written. Rows with allocated
    // arrays of several dimensions ask just for the dimensions they have, because a higher one is
    // reported as an error.
    std::vector<int32_t> counts;  // A_NUMOF of dimensions 1 to 4, then 7
    int32_t empty;
  };
  // In the row {3, 0} the outer level has 3 elements and the inner one 0, and A_EMPTY still gives
  // 1: an array counts as empty when its innermost level holds nothing.
  const std::vector<Case> cases = {
      {{3}, {3, 3, 3, 3, 3}, 0},  // one dimension: any dim gives the count
      {{0}, {0, 0, 0, 0, 0}, 1},  // a size of 0 leaves it unallocated
      {{-2}, {0, 0, 0, 0, 0}, 1},   {{}, {0, 0, 0, 0, 0}, 1},  // no dimensions at all
      {{3, 0}, {3, 0}, 1},                                     // sub-arrays left unallocated
      {{2, 3}, {2, 3}, 0},          {{2, 3, 4}, {2, 3, 4}, 0}, {{2, 1, 3, 2}, {2, 1, 3, 2}, 0},
      {{0, 5}, {0, 0, 0, 0, 0}, 1},  // an outer size of 0 leaves everything unallocated
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("a", VMT_ARRAY_INT, -1, int32_t(c.sizes.size()))});
    Alloc(run.w, 0, c.sizes);
    for (size_t d = 0; d < c.counts.size(); ++d) {
      Local(run.w, 0);
      // The fifth question asks for dimension 7, beyond the upper limit of 4, and still has to
      // give the count of a one-dimensional or unallocated array.
      run.w.Emit("PUSH", {d == 4 ? 7 : int32_t(d + 1)});
      run.w.Emit("A_NUMOF");
    }
    // A_EMPTY comes last, so its answer lies on top of the counts and is appended to them in the
    // expected stack.
    Local(run.w, 0), run.w.Emit("A_EMPTY");
    run.EndMain();
    std::vector<int32_t> expected = c.counts;
    expected.push_back(c.empty);
    EXPECT_EQ(run.RunToFrame(), expected) << c.sizes.size() << " sizes; " << run.boxes.LastText();
  }
}

TEST(VMArrayTest, AllocationRefusesBadDimensionCounts) {
  struct Case {
    std::vector<int32_t> cells;  // pushed after the variable, the count last
    const char* message;
  };
  // The first row has the five sizes its count asks for, so it is the limit that refuses it. The
  // last row announces three sizes and pushes one, and the shortage is reported before the stack
  // is read past its bottom.
  const std::vector<Case> cases = {
      {{1, 1, 1, 1, 1, 5}, "【 A_ALLOC 】命令\n配列の次元数が不正です (次元数 = 5, 上限 = 4)"},
      {{-1}, "【 A_ALLOC 】命令\n配列の次元数が不正です (次元数 = -1, 上限 = 4)"},
      {{2, 3},
       "【 A_ALLOC 】命令\nスタックアンダーフロー：値スタックのセル数が足りません (必要 = "
       "6, 現在 = 3)"},
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("a", VMT_ARRAY_INT, -1, 4)});
    Local(run.w, 0);
    for (int32_t cell : c.cells) run.w.Emit("PUSH", {cell});
    run.w.Emit("A_ALLOC");
    run.EndMain();
    run.RunToFrame();
    ASSERT_EQ(run.boxes.Count(), 1u) << c.message;
    EXPECT_EQ(run.boxes.LastText(), c.message);
    EXPECT_TRUE(run.vm().IsStopped());
    // The refusal comes before the variable is changed: its page is still there and still
    // unallocated.
    EXPECT_FALSE(vmtest::LocalArray(run, 0)->m_allocated);
  }
}

// One-dimensional int arrays changed by one instruction each: the cells left and what the
// instruction pushed.
TEST(VMArrayTest, OneDimensionalChanges) {
  struct Case {
    const char* what;
    // An empty list leaves the array unallocated, as the rows that start from nothing need it.
    std::vector<int32_t> initial;
    std::function<void(omrtest::ProgramWriter&)> emit;
    std::vector<int32_t> cells;
    std::vector<int32_t> stack;
  };
  // The helpers return closures that run later, in the loop below, so they capture by value; a
  // reference to a parameter would be dangling by then. The two operands are the new size and the
  // dimension count for A_REALLOC, and the index and the value for A_INSERT.
  auto two = [](const char* op, int32_t a, int32_t b) {
    return [=](omrtest::ProgramWriter& w) {
      Local(w, 0), w.Emit("PUSH", {a}), w.Emit("PUSH", {b}), w.Emit(op);
    };
  };
  auto one = [](const char* op, int32_t a) {
    return [=](omrtest::ProgramWriter& w) { Local(w, 0), w.Emit("PUSH", {a}), w.Emit(op); };
  };
  auto none = [](const char* op) {
    return [=](omrtest::ProgramWriter& w) { Local(w, 0), w.Emit(op); };
  };
  // The same array is destination and source, once as a variable and once as a page, so the ranges
  // can overlap.
  auto copy = [](int32_t destination, int32_t source, int32_t count) {
    return [=](omrtest::ProgramWriter& w) {
      Local(w, 0), w.Emit("PUSH", {destination}), LocalValue(w, 0);
      w.Emit("PUSH", {source}), w.Emit("PUSH", {count}), w.Emit("A_COPY");
    };
  };
  // The operands are the first index, the count and the value, and the instruction pushes how many
  // elements it wrote.
  auto fill = [](int32_t index, int32_t count, int32_t value) {
    return [=](omrtest::ProgramWriter& w) {
      Local(w, 0), w.Emit("PUSH", {index}), w.Emit("PUSH", {count}), w.Emit("PUSH", {value});
      w.Emit("A_FILL");
    };
  };
  // Ranges are clipped and not refused. A copy to 1 from -2 with count 4 loses the two elements
  // before the start, so cells 0 and 1 go to 1 and 2 and the result is 2. A copy to 1 from 0 with
  // count 3 gives 1, 1, 2, 3, 5; going upwards cell by cell would smear the first value into 1, 1,
  // 1, 1, 5. An insert index of 10 in three elements becomes 2, the last index, so A_INSERT cannot
  // append here; A_PUSHBACK does.
  const std::vector<Case> cases = {
      {"realloc grows with zeros", {1, 2}, two("A_REALLOC", 4, 1), {1, 2, 0, 0}, {}},
      {"realloc cuts", {1, 2, 3}, two("A_REALLOC", 1, 1), {1}, {}},
      {"realloc to 0 frees", {1, 2, 3}, two("A_REALLOC", 0, 1), {}, {}},
      {"realloc allocates", {}, two("A_REALLOC", 2, 1), {0, 0}, {}},
      {"push back", {1}, one("A_PUSHBACK", 9), {1, 9}, {}},
      {"push back onto nothing", {}, one("A_PUSHBACK", 9), {9}, {}},
      {"pop back", {1, 2}, none("A_POPBACK"), {1}, {}},
      {"pop back of nothing", {}, none("A_POPBACK"), {}, {}},
      {"erase in the middle", {1, 2, 3}, one("A_ERASE", 1), {1, 3}, {1}},
      {"erase past the end", {1, 2, 3}, one("A_ERASE", 3), {1, 2, 3}, {0}},
      {"erase before the start", {1, 2, 3}, one("A_ERASE", -1), {1, 2, 3}, {0}},
      {"insert in the middle", {1, 2, 3}, two("A_INSERT", 1, 7), {1, 7, 2, 3}, {}},
      {"insert past the end goes before the last",
       {1, 2, 3},
       two("A_INSERT", 10, 7),
       {1, 2, 7, 3},
       {}},
      {"insert before the start", {1, 2, 3}, two("A_INSERT", -4, 7), {7, 1, 2, 3}, {}},
      {"insert into nothing", {}, two("A_INSERT", 5, 7), {7}, {}},
      {"reverse", {1, 2, 3, 4}, none("A_REVERSE"), {4, 3, 2, 1}, {}},
      {"reverse of one", {5}, none("A_REVERSE"), {5}, {}},
      {"free", {1, 2}, none("A_FREE"), {}, {}},
      {"copy up inside overlaps without smearing",
       {1, 2, 3, 4, 5},
       copy(1, 0, 3),
       {1, 1, 2, 3, 5},
       {3}},
      {"copy down inside overlaps", {1, 2, 3, 4, 5}, copy(0, 1, 3), {2, 3, 4, 4, 5}, {3}},
      {"copy clipped to the end", {1, 2, 3, 4, 5}, copy(3, 0, 9), {1, 2, 3, 1, 2}, {2}},
      {"copy from a negative source index", {1, 2, 3, 4, 5}, copy(1, -2, 4), {1, 1, 2, 4, 5}, {2}},
      {"copy of nothing", {1, 2}, copy(0, 1, 0), {1, 2}, {0}},
      {"fill", {1, 2, 3, 4}, fill(1, 2, 8), {1, 8, 8, 4}, {2}},
      {"fill from a negative index", {1, 2, 3, 4}, fill(-1, 3, 8), {8, 8, 3, 4}, {2}},
      {"fill clipped to the end", {1, 2, 3, 4}, fill(2, 9, 8), {1, 2, 8, 8}, {2}},
      {"fill of nothing", {1, 2}, fill(0, -1, 8), {1, 2}, {0}},
      {"find",
       {4, 5, 6, 5},
       [](auto& w) {
         // The search starts at 2 and so passes over the 5 at index 1. The end of 9 is cut to the
         // array, and the 5 at index 3 is found.
         Local(w, 0), w.Emit("PUSH", {2}), w.Emit("PUSH", {9}), w.Emit("PUSH", {5});
         w.Emit("PUSH", {0}), w.Emit("A_FIND");
       },
       {4, 5, 6, 5},
       {3}},
      {"find before the range end",
       {4, 5, 6},
       [](auto& w) {
         // The end is not part of the range: from -3 to 1 just index 0 is looked at, and the 5 at
         // index 1 stays unfound.
         Local(w, 0), w.Emit("PUSH", {-3}), w.Emit("PUSH", {1}), w.Emit("PUSH", {5});
         w.Emit("PUSH", {0}), w.Emit("A_FIND");
       },
       {4, 5, 6},
       {-1}},
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("a", VMT_ARRAY_INT)});
    SetCells(run.w, 0, c.initial);
    c.emit(run.w);
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), c.stack) << c.what << ": " << run.boxes.LastText();
    EXPECT_EQ(run.boxes.Count(), 0u) << c.what;
    EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)), c.cells) << c.what;
  }
}

// The four cells are the 1 of the successful erase, the 1 of A_EMPTY, the count 0, and the count 1
// after the insert.
TEST(VMArrayTest, ErasingTheOnlyElementLeavesAnEmptyAllocatedArray) {
  VMRun run;
  run.BeginMain({Var("a", VMT_ARRAY_INT)});
  SetCells(run.w, 0, {5});
  Local(run.w, 0), run.w.Emit("PUSH", {0}), run.w.Emit("A_ERASE");
  Local(run.w, 0), run.w.Emit("A_EMPTY");
  Local(run.w, 0), run.w.Emit("PUSH", {1}), run.w.Emit("A_NUMOF");
  // Inserting into the emptied array gives it one element again.
  Local(run.w, 0), run.w.Emit("PUSH", {0}), run.w.Emit("PUSH", {6}), run.w.Emit("A_INSERT");
  Local(run.w, 0), run.w.Emit("PUSH", {1}), run.w.Emit("A_NUMOF");
  run.EndMain();
  EXPECT_EQ(run.RunToFrame(), (std::vector<int32_t>{1, 1, 0, 1})) << run.boxes.LastText();
  EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)), std::vector<int32_t>{6});
}

TEST(VMArrayTest, CopyBetweenArraysNormalisesNegativeIndices) {
  struct Case {
    int32_t destination, source, count;
    std::vector<int32_t> cells;
    int32_t copied;
  };
  // A negative index shortens the count but does not move the other index. With destination -1,
  // source 0 and count 3, one element is lost and two are copied, and they are 10 and 11 from the
  // source's start, not 11 and 12. With source 3 of four elements one is left to copy, whatever
  // the count.
  const std::vector<Case> cases = {
      {0, -2, 5, {10, 11, 12, 0, 0}, 3},  // three elements from source 0 to destination 0
      {-1, 0, 3, {10, 11, 0, 0, 0}, 2},
      {2, 0, 9, {0, 0, 10, 11, 12}, 3},  // clipped by the destination
      {0, 3, 9, {13, 0, 0, 0, 0}, 1},    // clipped by the source
      {6, 0, 2, {0, 0, 0, 0, 0}, 0},     // past the destination's end
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("d", VMT_ARRAY_INT), Var("s", VMT_ARRAY_INT)});
    SetCells(run.w, 0, {0, 0, 0, 0, 0});
    SetCells(run.w, 1, {10, 11, 12, 13});
    // The destination is pushed as a variable and the source as a page, each followed by its
    // index, with the count last.
    Local(run.w, 0), run.w.Emit("PUSH", {c.destination}), LocalValue(run.w, 1);
    run.w.Emit("PUSH", {c.source}), run.w.Emit("PUSH", {c.count}), run.w.Emit("A_COPY");
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{c.copied}) << run.boxes.LastText();
    EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)), c.cells)
        << c.destination << " " << c.source << " " << c.count;
  }
}

// Element pages: string copies stay distinct pages, and the temporaries handed to A_FILL and
// A_FIND are released.
TEST(VMArrayTest, StringElementsCopyFillAndFindByText) {
  VMRun run;
  auto& w = run.w;
  run.BeginMain({Var("a", VMT_ARRAY_STRING), Var("b", VMT_ARRAY_STRING)});
  SetTexts(w, 0, {"a", "b", "c", "d"});
  // Overlapping copy inside the array: a b c d -> a a b c
  Local(w, 0), w.Emit("PUSH", {1}), LocalValue(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {3});
  // The count that A_COPY pushes is dropped, so that the stack read below begins with A_FILL's
  // answer.
  w.Emit("A_COPY"), w.Emit("POP");
  SetTexts(w, 1, {"x", "y", "z"});
  // Five elements are asked for from index 1 of three, so two are written. That 2 is not popped
  // and is the first of the six values compared below.
  Local(w, 1), w.Emit("PUSH", {1}), w.Emit("PUSH", {5}), w.Emit("S_PUSH", {w.AddString("f")});
  w.Emit("A_FILL");
  // Finds: "b" from 0 (2), "c" from 2 to 1 (nothing), "f" in b from 0 (1), "b" with a function.
  const auto find = [&](int32_t slot, int32_t start, int32_t end, const char* text, int32_t fn) {
    // S_PUSH makes a temporary string page for the search text. The instruction has to release it,
    // or the count of live pages at the end would be too high.
    Local(w, slot), w.Emit("PUSH", {start}), w.Emit("PUSH", {end});
    w.Emit("S_PUSH", {w.AddString(text)}), w.Emit("PUSH", {fn}), w.Emit("A_FIND");
  };
  // The array reads a, a, b, c by now, so "b" is at index 2.
  find(0, 0, 9, "b", 0);
  find(0, 2, 1, "c", 0);
  find(1, 0, 9, "f", 0);
  // The same search as the first one, which gave 2, gives -1 with 3 as its function operand.
  find(0, 0, 9, "b", 3);
  // A_CLONE of the string array: new pages with the same texts.
  LocalValue(w, 0), w.Emit("A_CLONE");
  run.EndMain();
  const std::vector<int32_t> stack = run.RunToFrame();
  // One count from A_FILL, four search results and the page of the clone. The size is asserted
  // first, because the code below indexes up to stack[5].
  ASSERT_EQ(stack.size(), 6u) << run.boxes.LastText();
  EXPECT_EQ(std::vector<int32_t>(stack.begin(), stack.begin() + 5),
            (std::vector<int32_t>{2, 2, -1, 1, -1}));
  EXPECT_EQ(vmtest::Texts(run, vmtest::LocalArray(run, 0)),
            (std::vector<std::string>{"a", "a", "b", "c"}));
  EXPECT_EQ(vmtest::Texts(run, vmtest::LocalArray(run, 1)),
            (std::vector<std::string>{"x", "f", "f"}));
  const halm3vm::CPage* clone = run.vm().Pages().GetPage(stack[5]);
  EXPECT_EQ(vmtest::Texts(run, clone), (std::vector<std::string>{"a", "a", "b", "c"}));
  // Every element owns its own page, and nothing else is left: the two arrays' seven elements,
  // the clone's four, the three array pages, main's frame and the global page.
  std::vector<int32_t> elements = vmtest::Cells(vmtest::LocalArray(run, 0));
  for (int32_t cell : vmtest::Cells(vmtest::LocalArray(run, 1))) elements.push_back(cell);
  for (int32_t cell : vmtest::Cells(clone)) elements.push_back(cell);
  // std::unique looks at neighbours, so the page numbers are sorted first. If it returns the end,
  // no page is listed twice, which means that no two elements share one.
  std::sort(elements.begin(), elements.end());
  EXPECT_EQ(std::unique(elements.begin(), elements.end()), elements.end());
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 11 + 3 + 2);
}

TEST(VMArrayTest, FindComparesByElementType) {
  struct Case {
    const char* what;
    int32_t arrayType;
    std::vector<int32_t> cells;
    int32_t value;
    int32_t found;
  };
  const float f = 2.5f;
  const int32_t bits = std::bit_cast<int32_t>(f);
  // The bits of -0.0 are 0x80000000 and those of 0.0 are 0, so a search that compared cells would
  // give -1; compared as floats they are equal and index 1 is found.
  const int32_t minusZero = std::bit_cast<int32_t>(-0.0f);
  const std::vector<Case> cases = {
      {"float equality", VMT_ARRAY_FLOAT, {0, bits}, bits, 1},
      {"minus zero equals zero", VMT_ARRAY_FLOAT, {bits, 0}, minusZero, 1},
      {"bool against value != 0", VMT_ARRAY_BOOL, {0, 1}, 7, 1},
      {"bool false", VMT_ARRAY_BOOL, {1, 0}, 0, 1},
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain({Var("a", c.arrayType)});
    SetCells(run.w, 0, c.cells);
    // The range end of 99 lies past the arrays of two, so both elements are searched.
    Local(run.w, 0), run.w.Emit("PUSH", {0}), run.w.Emit("PUSH", {99});
    run.w.Emit("PUSH", {c.value}), run.w.Emit("PUSH", {0}), run.w.Emit("A_FIND");
    run.EndMain();
    EXPECT_EQ(run.RunToFrame(), std::vector<int32_t>{c.found}) << c.what << run.boxes.LastText();
  }
}

// Reports of instructions given what they cannot work on.
TEST(VMArrayTest, ReportsNameTheInstruction) {
  struct Case {
    // The locals belong to the row, because some reports depend on the variable's type or its
    // number of dimensions.
    std::vector<omrtest::ProgramVar> locals;
    std::function<void(omrtest::ProgramWriter&)> emit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{Var("a", VMT_ARRAY_INT)},
       [](auto& w) { Local(w, 0), w.Emit("PUSH", {3}), w.Emit("PUSH", {2}), w.Emit("A_REALLOC"); },
       "この命令は一次元のみ使用可能です【 A_REALLOC 】"},
      {{Var("a", VMT_ARRAY_INT)},
       [](auto& w) {
         // A negative new size is an error for an allocated array here, while A_ALLOC with a size
         // of -2 just leaves its array unallocated.
         SetCells(w, 0, {1, 2});
         Local(w, 0), w.Emit("PUSH", {-1}), w.Emit("PUSH", {1}), w.Emit("A_REALLOC");
       },
       "配列再確保に失敗しました：命令コード【 A_REALLOC 】"},
      {{Var("r", VMT_REF_ARRAY_INT)},
       [](auto& w) { Local(w, 0), w.Emit("PUSH", {1}), w.Emit("A_NUMOF"); },
       "【 A_NUMOF 】命令\nNULL配列オブジェクトに対してNumof関数が呼ばれました"},
      {{Var("a", VMT_ARRAY_INT, -1, 2)},
       [](auto& w) {
         // The array has two dimensions and the third is asked for. A one-dimensional array would
         // have answered with its count.
         Alloc(w, 0, {2, 2});
         Local(w, 0), w.Emit("PUSH", {3}), w.Emit("A_NUMOF");
       },
       "【 A_NUMOF 】命令\n配列要素の取得に失敗しました"},
      {{Var("a", VMT_ARRAY_INT)},
       [](auto& w) { w.Emit("PUSH", {77}), w.Emit("PUSH", {0}), w.Emit("A_FREE"); },
       "【 A_FREE 】命令\n配列ページ番号の取得に失敗しました\nPage = 77, Index = 0"},
      {{Var("a", VMT_ARRAY_INT)},
       [](auto& w) { Local(w, 5), w.Emit("PUSH", {1}), w.Emit("A_ERASE"); },
       "【 A_ERASE 】命令\n配列ページ番号の取得に失敗"},
      {{Var("a", VMT_ARRAY_INT), Var("s", VMT_ARRAY_STRING)},
       [](auto& w) {
         // The source is a string array that was never allocated, so the report gives its length
         // as 0 beside the destination's 1.
         SetCells(w, 0, {1});
         Local(w, 0), w.Emit("PUSH", {0}), LocalValue(w, 1), w.Emit("PUSH", {0});
         w.Emit("PUSH", {1}), w.Emit("A_COPY");
       },
       "配列のコピーに失敗：命令コード【 A_COPY 】\nSrcIndex = 0, DestIndex = 0, Length = "
       "1\nDestLength = 1, SrcLength = 0"},
      {{Var("a", VMT_ARRAY_INT)},
       [](auto& w) {
         // 123 is pushed as the source page and is no live page; the destination variable itself
         // is in order.
         Local(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {123}), w.Emit("PUSH", {0});
         w.Emit("PUSH", {1}), w.Emit("A_COPY");
       },
       "配列ページの取得に失敗３：命令コード【 A_COPY 】"},
      {{Var("d", VMT_ARRAY_DELEGATE)},
       [](auto& w) {
         Local(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {1}), w.Emit("DG_NEW");
         w.Emit("A_FILL");
       },
       "配列のＦＩＬＬに失敗：命令コード【 A_FILL 】"},
      {{Var("f", halm3vm::VMT_ARRAY_FUNCTYPE)},
       [](auto& w) {
         // The report names the array's type by its number. The search is refused for that type
         // and not for its range or value.
         Local(w, 0), w.Emit("PUSH", {0}), w.Emit("PUSH", {9}), w.Emit("PUSH", {1});
         w.Emit("PUSH", {0}), w.Emit("A_FIND");
       },
       "【 A_FIND 】命令\n配列検索出来ない型【 27 】です"},
  };
  for (const Case& c : cases) {
    VMRun run;
    run.BeginMain(c.locals);
    c.emit(run.w);
    run.EndMain();
    run.RunToFrame();
    // One box and no more: the first report stops the script before anything else can be reported.
    ASSERT_EQ(run.boxes.Count(), 1u) << c.message << "\n" << run.boxes.LastText();
    EXPECT_EQ(run.boxes.LastText(), c.message);
  }
}

// Inner levels own their sub-array pages: erasing and popping release them.
TEST(VMArrayTest, MultiDimensionalLevelsReleaseTheirSubArrays) {
  VMRun run;
  run.BeginMain({Var("a", VMT_ARRAY_STRING, -1, 3)});
  // Three sub-arrays of two levels with two strings each take 1 + 3 + 6 + 12 = 22 pages. Erasing
  // one sub-array and popping another must release 7 pages each, which leaves the 8 counted below
  // besides main's frame and the globals.
  Alloc(run.w, 0, {3, 2, 2});
  // The POP drops the 1 that A_ERASE pushes; A_POPBACK pushes nothing, so the stack holds just the
  // two counts.
  Local(run.w, 0), run.w.Emit("PUSH", {1}), run.w.Emit("A_ERASE"), run.w.Emit("POP");
  Local(run.w, 0), run.w.Emit("A_POPBACK");
  Local(run.w, 0), run.w.Emit("PUSH", {1}), run.w.Emit("A_NUMOF");
  Local(run.w, 0), run.w.Emit("PUSH", {3}), run.w.Emit("A_NUMOF");
  run.EndMain();
  ASSERT_EQ(run.RunToFrame(), (std::vector<int32_t>{1, 2})) << run.boxes.LastText();
  EXPECT_EQ(run.boxes.Count(), 0u);
  // The outer level, one sub-array of two levels of two strings, main's frame and the globals.
  EXPECT_EQ(run.vm().Pages().LivePageCount(), 1 + 1 + 2 + 4 + 2);
}

// A_INSERT takes its value over as an element only when it is a page of the element's kind, as
// A_PUSHBACK does: otherwise a later drop of the array would release a foreign page.
TEST(VMArrayTest, InsertRefusesPagesOfAnotherKind) {
  struct Case {
    const char* what;
    int32_t arrayType;
    std::function<void(VMRun&)> value;  // pushes the value; {v} in the message is its number
  };
  const Case cases[] = {
      {"the global page into a string array", VMT_ARRAY_STRING,
       [](VMRun& run) { run.w.Emit("PUSH_GLOBALS"); }},
      {"an int array into a string array", VMT_ARRAY_STRING,
       [](VMRun& run) { LocalValue(run.w, 1); }},
      {"a string into a delegate array", VMT_ARRAY_DELEGATE,
       [](VMRun& run) { run.w.Emit("S_PUSH", {run.w.AddString("x")}); }},
      {"a string into a struct array", halm3vm::VMT_ARRAY_STRUCT,
       [](VMRun& run) { run.w.Emit("S_PUSH", {run.w.AddString("x")}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun run;
    // The struct is added for every row, though just the struct array refers to it, so that the
    // index is at hand when the locals are declared.
    const int s = run.w.AddStruct("S", {Var("n", halm3vm::VMT_INT)});
    run.BeginMain({Var("a", c.arrayType, c.arrayType == halm3vm::VMT_ARRAY_STRUCT ? s : -1, 1),
                   Var("ints", VMT_ARRAY_INT, -1, 1), Var("value", halm3vm::VMT_INT)});
    SetCells(run.w, 1, {7, 8});
    // One element exists before the insert, so the size of 1 checked below shows that the refused
    // value was not added.
    Alloc(run.w, 0, {1});
    // The value goes into an int local and stays below on the stack for the test.
    Local(run.w, 2), c.value(run), run.w.Emit("ASSIGN");
    // The value is read back from the int local, whose cell holds the bare page number. A_INSERT
    // therefore meets a live page whose kind is wrong, and not a number without a page.
    Local(run.w, 0), run.w.Emit("PUSH", {0}), LocalValue(run.w, 2);
    run.w.Emit("A_INSERT");
    run.EndMain();
    const std::vector<int32_t> stack = run.RunToFrame();
    ASSERT_FALSE(stack.empty());
    // A_INSERT has taken its own operands by the time it stops, so the copy that ASSIGN left is on
    // top. The page number is known only at run time, and the expected message is built from it.
    const int32_t value = stack.back();
    ASSERT_EQ(run.boxes.Count(), 1u);
    EXPECT_EQ(run.boxes.LastText(),
              "ページが存在しない" + std::to_string(value) + "：命令コード【 A_INSERT 】");
    EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 0)).size(), 1u);
    // The refused page still belongs to its owner: the global page is live and the int array keeps
    // its cells.
    EXPECT_TRUE(run.vm().Pages().IsLive(run.vm().GlobalPage()));
    EXPECT_EQ(vmtest::Cells(vmtest::LocalArray(run, 1)), (std::vector<int32_t>{7, 8}));
  }
}

// A_ALLOC bounds the cells of all dimensions together as it bounds one, and the pages the
// elements need by what the page table can hold, before allocating anything.
TEST(VMArrayTest, AllocRefusesSizesBeyondTheBounds) {
  struct Case {
    const char* what;
    int32_t type;
    std::vector<int32_t> sizes;  // outermost first
    bool fits;
  };
  // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits, and 4 x 8192 x 8192 x 8 is 2^31, one more
  // than int32_t can hold, so the product has to be formed in a wider type. A string element needs
  // a page of its own, which is why 2^23 strings fail on the page table. With an inner size of 0
  // the product is 0 and the request passes.
  const Case cases[] = {
      {"65536 x 65536 ints", VMT_ARRAY_INT, {65536, 65536}, false},
      {"4 x 8192 x 8192 x 8 ints", VMT_ARRAY_INT, {4, 8192, 8192, 8}, false},
      {"3 x 2^22 strings: more pages than the table holds", VMT_ARRAY_STRING, {3, 1 << 22}, false},
      {"2^23 strings", VMT_ARRAY_STRING, {1 << 23}, false},
      {"a zero inner size needs nothing", VMT_ARRAY_INT, {65536, 0}, true},
      {"2 x 3 strings", VMT_ARRAY_STRING, {2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VMRun run;
    run.BeginMain({Var("a", c.type, -1, int32_t(c.sizes.size()))});
    Alloc(run.w, 0, c.sizes);
    // A marker behind A_ALLOC: it reaches the stack only if the script was not stopped by the
    // allocation.
    run.w.Emit("PUSH", {1});
    run.EndMain();
    const std::vector<int32_t> stack = run.RunToFrame();
    if (c.fits) {
      EXPECT_EQ(stack, std::vector<int32_t>{1}) << run.boxes.LastText();
      EXPECT_EQ(run.boxes.Count(), 0u);
    } else {
      // The operands are gone and the marker was not pushed, so the refused allocation ended the
      // script.
      EXPECT_TRUE(stack.empty());
      EXPECT_EQ(run.boxes.LastText(), "配列確保に失敗しました：命令コード【 A_ALLOC 】");
    }
  }
}

}  // namespace
