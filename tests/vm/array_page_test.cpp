// Array and struct pages: shapes of up to four dimensions, range copies and fills, resizing,
// deep copies and clones, and reference counts that balance through all of them.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "vm/page.h"
#include "vm/page_manager.h"
#include "vm_test_util.h"

namespace {

using namespace halm3vm;
using omrtest::ProgramWriter;
using omrtest::Var;

// Item { string name; array@string tags; ref string alias; int n; }
// Holder { Item item; array@Item items; delegate d; ref delegate rd; array@delegate ds; }
class ArrayPageTest : public ::testing::Test {
 protected:
  // Slot numbers follow the order of the Var list given to AddStruct in SetUp, so a member added
  // or moved there has to move here too. The name, tags and alias cells hold page numbers, while
  // the n cell holds the integer itself.
  enum ItemSlot { kName, kTags, kAlias, kN };
  enum HolderSlot { kItem, kItems, kDelegate, kRefDelegate, kDelegates };

  void SetUp() override {
    // The table is built with a pointer to the runner, and here the runner gets its pointer back
    // to the table. It can't be passed at construction because m_runner is declared before
    // m_table.
    m_runner.m_table = &m_table;
    m_item =
        m_writer.AddStruct("Item", {Var("name", VMT_STRING), Var("tags", VMT_ARRAY_STRING, -1, 1),
                                    Var("alias", VMT_REF_STRING), Var("n", VMT_INT)});
    // Item has to be registered first, because its index m_item is the struct type of both the
    // item and the items member.
    m_holder = m_writer.AddStruct(
        "Holder", {Var("item", VMT_STRUCT, m_item), Var("items", VMT_ARRAY_STRUCT, m_item, 1),
                   Var("d", VMT_DELEGATE), Var("rd", VMT_REF_DELEGATE),
                   Var("ds", VMT_ARRAY_DELEGATE, -1, 1)});
    // A fatal failure inside a helper leaves only that helper, so the macro is what stops SetUp.
    // The table already points at m_image, which is filled here before a test makes its first
    // struct page.
    ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(m_writer, m_image));
  }

  // The function returns a value, which rules out ASSERT_NE, so a missing page is recorded with
  // EXPECT_NE and its number is printed.
  CPage& Page(int32_t n) {
    CPage* page = m_table.GetPage(n);
    EXPECT_NE(page, nullptr) << n;
    return *page;
  }
  // Where a cell holds a page number, calls can be nested to walk down: Cell(Cell(grid, 1), 2) is
  // the item in row 1, column 2.
  int32_t Cell(int32_t page, int32_t slot) { return Page(page).Cells()[slot]; }
  std::string Text(int32_t page) { return Page(page).Text(); }

  // The values go straight into the cells, since an int element has no page of its own. Every call
  // makes a new page, which belongs to the calling test.
  int32_t IntArray(std::vector<int32_t> values) {
    const int32_t n = m_table.NewArrayPage(VMT_ARRAY_INT, -1);
    const int32_t size = int32_t(values.size());
    EXPECT_TRUE(Page(n).AllocArray(1, &size, Construct::Skip));
    std::copy(values.begin(), values.end(), Page(n).Cells());
    return n;
  }
  // Gives the raw cells of the top level only. For an array of strings or delegates these are the
  // page numbers of the elements, which lets a test check that a copy left the pages in place.
  std::vector<int32_t> Values(int32_t page) {
    return std::vector<int32_t>(Page(page).Cells(), Page(page).Cells() + Page(page).Numof());
  }

  // An item with its name, two tags and an alias reference to the given string page.
  int32_t MakeItem(const std::string& name, int32_t alias) {
    int32_t item = -1;
    EXPECT_TRUE(m_table.NewStructPage(m_item, item, Construct::Run));
    FillItem(item, name, alias);
    return item;
  }
  // Expects an item whose alias cell holds no reference yet, because that cell is overwritten
  // without releasing what it held. Each call adds one reference to the alias page, and the count
  // checks below build on that.
  void FillItem(int32_t item, const std::string& name, int32_t alias) {
    Page(Cell(item, kName)).SetString(name);
    CPage& tags = Page(Cell(item, kTags));
    // The tags reference is still used after new string pages are made, so the helper depends on
    // page objects staying where they are while the table grows.
    ASSERT_TRUE(m_table.ReallocArray(tags, 2));
    Page(tags.Cells()[0]).SetString(name + ".t0");
    Page(tags.Cells()[1]).SetString(name + ".t1");
    Page(item).Cells()[kAlias] = alias;
    // Writing the page number into the cell counts nothing, so the reference is added by hand.
    // Deleting the item later drops one, and without this line the two would not balance.
    m_table.AddRefPage(alias);
    // The length is a plain number that a copy must carry over: the name \"i12\" gives 3, which
    // the clone is checked for.
    Page(item).Cells()[kN] = int32_t(name.size());
  }

  ProgramWriter m_writer;
  CZubFile m_image;
  vmtest::RecordingRunner m_runner;
  // Declared after the image and the runner because it holds pointers to both. Members are
  // destroyed in reverse order, so the table goes first, while the two still exist.
  CPageManager m_table{&m_image, &m_runner};
  int m_item = 0, m_holder = 0;
};

/* ===== shapes ===== */

TEST_F(ArrayPageTest, FourDimensionsAllocateReportAndClone) {
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_INT, -1);
  const int32_t sizes[4] = {2, 3, 4, 5};  // innermost first
  ASSERT_TRUE(Page(a).AllocArray(4, sizes, Construct::Skip));
  EXPECT_EQ(Page(a).m_rank, 4);
  EXPECT_EQ(Page(a).ElementType(), VMT_ARRAY_INT);
  int32_t size = 0;
  for (int32_t d = 1; d <= 4; ++d) {
    ASSERT_TRUE(Page(a).DimensionSize(d, size));
    // Dimension 1 is the outermost, while sizes starts with the innermost. So d = 1 is compared
    // with sizes[3], which is 5, and d = 4 with sizes[0], which is 2.
    EXPECT_EQ(size, sizes[4 - d]) << d;
  }
  EXPECT_FALSE(Page(a).DimensionSize(0, size));
  EXPECT_FALSE(Page(a).DimensionSize(5, size));
  // 5 * 4 * 3 pages above the innermost level, plus the top.
  EXPECT_EQ(m_table.LivePageCount(), 1 + 5 + 20 + 60);
  // Takes the last cell on each of the three upper levels (4 of 0..4, 3 of 0..3, 2 of 0..2), so a
  // level built too short or in the wrong order would show here.
  const int32_t leaf = Cell(Cell(Cell(a, 4), 3), 2);
  // Only the innermost level reports the plain element type. The top page reports VMT_ARRAY_INT,
  // because its cells are pages of further arrays.
  EXPECT_EQ(Page(leaf).ElementType(), VMT_INT);
  Page(leaf).Cells()[1] = 77;

  int32_t copy = -1;
  ASSERT_TRUE(m_table.CloneArray(a, copy));
  EXPECT_EQ(Cell(Cell(Cell(Cell(copy, 4), 3), 2), 1), 77);
  // Equal values alone would also pass if the clone shared its lower pages, so the page numbers
  // must differ too.
  EXPECT_NE(Cell(copy, 4), Cell(a, 4));
  ASSERT_TRUE(Page(copy).DimensionSize(4, size));
  EXPECT_EQ(size, 2);

  const int32_t five[5] = {1, 1, 1, 1, 1};
  const int32_t b = m_table.NewArrayPage(VMT_ARRAY_INT, -1);
  EXPECT_FALSE(Page(b).AllocArray(5, five, Construct::Skip));
  EXPECT_FALSE(Page(a).AllocArray(1, five, Construct::Skip));  // already allocated

  ASSERT_TRUE(m_table.DeletePage(a));
  ASSERT_TRUE(m_table.DeletePage(copy));
  ASSERT_TRUE(m_table.DeletePage(b));
  // Deleting a top page has to take its whole tree along. Pages a and copy stand for 86 pages
  // each, and b is a single page that never got elements.
  EXPECT_EQ(m_table.LivePageCount(), 0);
}

TEST_F(ArrayPageTest, SizesOfZeroLeaveLevelsUnallocated) {
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_INT, -1);
  const int32_t zeroOuter[2] = {3, 0};
  ASSERT_TRUE(Page(a).AllocArray(2, zeroOuter, Construct::Skip));
  // An outermost size of 0 counts as success but allocates no elements. The page still remembers
  // in m_subDims that one more level belongs below it.
  EXPECT_FALSE(Page(a).m_allocated);
  EXPECT_EQ(Page(a).m_subDims, 1);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t size = -1;
  ASSERT_TRUE(Page(a).DimensionSize(1, size));
  EXPECT_EQ(size, 0);

  const int32_t b = m_table.NewArrayPage(VMT_ARRAY_STRING, -1);
  // Here the zero is the innermost size: the outer level gets its 3 cells, and each of them names
  // an inner array page that has no elements.
  const int32_t zeroInner[2] = {0, 3};
  ASSERT_TRUE(Page(b).AllocArray(2, zeroInner, Construct::Skip));
  ASSERT_TRUE(Page(b).DimensionSize(1, size));
  EXPECT_EQ(size, 3);
  ASSERT_TRUE(Page(b).DimensionSize(2, size));
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(Page(Cell(b, 0)).m_allocated);

  const int32_t one = IntArray({4, 5, 6});
  // A one-level array ignores the dimension number, so 0 and 7 work as well as 1. The four-level
  // array above refuses 0 and 5.
  for (int32_t d : {0, 1, 7}) {
    ASSERT_TRUE(Page(one).DimensionSize(d, size));  // any dimension of a one-level array
    EXPECT_EQ(size, 3);
  }
}

/* ===== range copies, fills, resizing ===== */

TEST_F(ArrayPageTest, RangeCopyWithinOneArrayShiftsWithoutRepeating) {
  struct Case {
    int32_t source, destination, count;
    int32_t covered;
    std::vector<int32_t> expected;
  };
  // A negative index skips positions on both sides. From -2 to 0 with count 5, two positions are
  // dropped, so 0, 1, 2 land in cells 2 to 4 and cells 0 and 1 stay. In the first row, a simple
  // upward loop would read cells it had just written and repeat 0, 1.
  const std::vector<Case> cases = {
      {0, 2, 5, 5, {0, 1, 0, 1, 2, 3, 4, 7, 8, 9}},   // overlapping, source below
      {2, 0, 5, 5, {2, 3, 4, 5, 6, 5, 6, 7, 8, 9}},   // overlapping, source above
      {-2, 0, 5, 3, {0, 1, 0, 1, 2, 5, 6, 7, 8, 9}},  // negative source index
      {0, -3, 5, 2, {3, 4, 2, 3, 4, 5, 6, 7, 8, 9}},  // negative destination index
      {7, 0, 10, 3, {7, 8, 9, 3, 4, 5, 6, 7, 8, 9}},  // clipped to the source
      {0, 8, 10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}},  // clipped to the destination
      {12, 0, 3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 0, -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> start(10);
    std::iota(start.begin(), start.end(), 0);
    const int32_t a = IntArray(start);
    // The count goes in as a request and comes back as the number of elements covered, so it needs
    // a variable that can change. Cases that cover nothing still return true.
    int32_t count = c.count;
    ASSERT_TRUE(m_table.CopyArrayRange(Page(a), Page(a), c.source, c.destination, count));
    EXPECT_EQ(count, c.covered) << c.source << "->" << c.destination;
    EXPECT_EQ(Values(a), c.expected) << c.source << "->" << c.destination;
  }
}

TEST_F(ArrayPageTest, RangeCopyAndFillOfStringsCopyTexts) {
  const int32_t sizes[1] = {3};
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_STRING, -1);
  const int32_t b = m_table.NewArrayPage(VMT_ARRAY_STRING, -1);
  ASSERT_TRUE(Page(a).AllocArray(1, sizes, Construct::Skip));
  ASSERT_TRUE(Page(b).AllocArray(1, sizes, Construct::Skip));
  for (int i = 0; i < 3; ++i) Page(Cell(a, i)).SetString("a" + std::to_string(i));
  // Taken once both arrays have their strings, so the later check for live + 1 allows only the
  // page of the fill value. Copying and filling must reuse the element pages that are there.
  const int live = m_table.LivePageCount();
  int32_t count = 2;
  // The destination page comes first, but among the indexes the source comes first: elements 1 and
  // 2 of a go to elements 0 and 1 of b.
  ASSERT_TRUE(m_table.CopyArrayRange(Page(b), Page(a), 1, 0, count));
  EXPECT_EQ(Text(Cell(b, 0)), "a1");
  EXPECT_EQ(Text(Cell(b, 1)), "a2");
  EXPECT_NE(Cell(b, 0), Cell(a, 1));
  const int32_t value = m_table.NewStringPageFrom("fill");
  count = 10;
  // For a string array the last argument is the page number of the text to copy. For the int array
  // further down, it is the value itself.
  ASSERT_TRUE(m_table.FillArray(Page(a), -1, count, value));
  EXPECT_EQ(count, 3);  // -1 shortened the count to 9, then clipped to the three elements
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(Cell(a, i)), "fill");
  EXPECT_EQ(m_table.LivePageCount(), live + 1);

  const int32_t ints = IntArray({1, 2, 3, 4});
  count = 2;
  ASSERT_TRUE(m_table.FillArray(Page(ints), 1, count, 9));
  EXPECT_EQ(Values(ints), (std::vector<int32_t>{1, 9, 9, 4}));
  // A count of 0 is a success that writes nothing, so the 5 must not appear in the array.
  count = 0;
  ASSERT_TRUE(m_table.FillArray(Page(ints), 1, count, 5));
  EXPECT_EQ(Values(ints), (std::vector<int32_t>{1, 9, 9, 4}));
}

TEST_F(ArrayPageTest, ReallocGrowsShrinksAndFrees) {
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_STRING, -1);
  // This reference is kept through each resize below, because resizing changes the elements of the
  // page and not the page's number.
  CPage& page = Page(a);
  ASSERT_TRUE(m_table.ReallocArray(page, 0));  // unallocated, below 1: nothing
  EXPECT_FALSE(page.m_allocated);
  ASSERT_TRUE(m_table.ReallocArray(page, 3));
  EXPECT_EQ(page.Numof(), 3);
  Page(page.Cells()[0]).SetString("keep");
  ASSERT_TRUE(m_table.ReallocArray(page, 5));
  EXPECT_EQ(Text(page.Cells()[0]), "keep");
  // One array page and five strings. Shrinking to 2 must delete three of the strings, which leaves
  // 3 pages.
  EXPECT_EQ(m_table.LivePageCount(), 6);
  ASSERT_TRUE(m_table.ReallocArray(page, 2));
  EXPECT_EQ(m_table.LivePageCount(), 3);
  ASSERT_TRUE(m_table.ReallocArray(page, 2));
  // Asking for size 0 frees the elements of an allocated array and succeeds. The array page itself
  // stays live, hence the count of 1, and can be allocated again.
  ASSERT_TRUE(m_table.ReallocArray(page, 0));
  EXPECT_FALSE(page.m_allocated);
  EXPECT_EQ(m_table.LivePageCount(), 1);

  ASSERT_TRUE(m_table.ReallocArray(page, 2));
  EXPECT_FALSE(m_table.ReallocArray(page, -1));  // frees, then fails
  EXPECT_FALSE(page.m_allocated);
  EXPECT_EQ(m_table.LivePageCount(), 1);

  const int32_t ints = IntArray({7});
  ASSERT_TRUE(m_table.ReallocArray(Page(ints), 3));
  // The old value is kept and the added int cells start at 0.
  EXPECT_EQ(Values(ints), (std::vector<int32_t>{7, 0, 0}));
  // ShrinkArray refuses 0 and negative sizes, while ReallocArray accepts 0 as a request to free
  // the elements.
  EXPECT_FALSE(Page(ints).ShrinkArray(0));
  EXPECT_FALSE(Page(ints).ShrinkArray(-1));
}

TEST_F(ArrayPageTest, SwapExchangesContentsAndShape) {
  const int32_t a = IntArray({1, 2});
  const int32_t b = m_table.NewArrayPage(VMT_ARRAY_FLOAT, -1);
  // The page numbers stay with a and b, and what the pages hold changes sides, including the array
  // type and the unallocated state. Code that holds page number a therefore sees the empty float
  // array afterwards.
  ASSERT_TRUE(m_table.SwapArrays(a, b));
  EXPECT_FALSE(Page(a).m_allocated);
  EXPECT_EQ(Page(a).m_arrayType, VMT_ARRAY_FLOAT);
  EXPECT_EQ(Values(b), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Page(b).m_rank, 1);
  EXPECT_FALSE(m_table.SwapArrays(a, 999));
}

/* ===== structs and reference counts ===== */

TEST_F(ArrayPageTest, NestedArraysOfStructsOfStringsBalanceThroughCopyCloneAndFree) {
  const int32_t alias = m_table.NewStringPageFrom("shared");
  // A two-dimensional array of items: 2 rows of 3.
  const int32_t grid = m_table.NewArrayPage(VMT_ARRAY_STRUCT, m_item);
  const int32_t sizes[2] = {3, 2};
  ASSERT_TRUE(Page(grid).AllocArray(2, sizes, Construct::Run));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      FillItem(Cell(Cell(grid, row), col), "i" + std::to_string(row) + std::to_string(col), alias);
  // One reference from creating the string and one from each of the 6 items. Each further step
  // adds a known number, so a wrong count points to the step that lost or doubled a reference.
  EXPECT_EQ(Page(alias).m_refCount, 7);

  int32_t clone = -1;
  ASSERT_TRUE(m_table.CloneArray(grid, clone));
  // The clone brings 6 more items, and each must count its own reference: 7 + 6 = 13.
  EXPECT_EQ(Page(alias).m_refCount, 13);
  const int32_t original = Cell(Cell(grid, 1), 2);
  const int32_t copied = Cell(Cell(clone, 1), 2);
  EXPECT_NE(original, copied);
  EXPECT_EQ(Text(Cell(copied, kName)), "i12");
  EXPECT_EQ(Text(Page(Cell(copied, kTags)).Cells()[1]), "i12.t1");
  EXPECT_NE(Cell(copied, kTags), Cell(original, kTags));
  // A reference member is copied as a page number, so original and clone share the string. The
  // name and the tags, which the item owns, get new pages.
  EXPECT_EQ(Cell(copied, kAlias), alias);
  EXPECT_EQ(Cell(copied, kN), 3);

  // A holder whose member array of items is filled from another holder.
  int32_t first = -1, second = -1;
  ASSERT_TRUE(m_table.NewStructPage(m_holder, first, Construct::Run));
  ASSERT_TRUE(m_table.NewStructPage(m_holder, second, Construct::Run));
  FillItem(Cell(first, kItem), "inner", alias);
  const int32_t items = Cell(first, kItems);
  ASSERT_TRUE(m_table.ReallocArray(Page(items), 2));
  FillItem(Cell(items, 0), "e0", alias);
  FillItem(Cell(items, 1), "e1", alias);
  EXPECT_EQ(Page(alias).m_refCount, 16);
  ASSERT_TRUE(m_table.AssignStruct(second, first));
  // The destination comes first in AssignStruct. The holder carries three aliases, one in its item
  // member and two in its items array, so the count goes from 16 to 19.
  EXPECT_EQ(Page(alias).m_refCount, 19);
  EXPECT_EQ(Text(Cell(Cell(Cell(second, kItems), 1), kName)), "e1");
  int32_t holderClone = -1;
  ASSERT_TRUE(m_table.CloneStruct(second, m_holder, holderClone));
  EXPECT_EQ(Page(alias).m_refCount, 22);
  ASSERT_TRUE(m_table.AssignStruct(second, first));  // again: the old references go first
  // Three references are released and three are added, so the count stays at 22. Without the
  // release it would be 25.
  EXPECT_EQ(Page(alias).m_refCount, 22);

  // The five roots give back 6 + 6 + 3 + 3 + 3 = 21 references, which leaves the one from creating
  // the string.
  for (int32_t page : {grid, clone, first, second, holderClone})
    ASSERT_TRUE(m_table.DeletePage(page));
  EXPECT_EQ(Page(alias).m_refCount, 1);
  ASSERT_TRUE(m_table.DeletePage(alias));
  EXPECT_EQ(m_table.LivePageCount(), 0);
}

TEST_F(ArrayPageTest, AssigningAStructToItselfKeepsItsReferences) {
  const int32_t alias = m_table.NewStringPageFrom("a");
  const int32_t item = MakeItem("self", alias);
  // Source and destination are the same page, so releasing the old members first must not destroy
  // what is about to be copied.
  ASSERT_TRUE(m_table.AssignStruct(item, item));
  EXPECT_EQ(Cell(item, kAlias), alias);
  EXPECT_EQ(Page(alias).m_refCount, 2);
  EXPECT_EQ(Text(Cell(item, kName)), "self");
}

TEST_F(ArrayPageTest, AssignmentCanDropTheOnlyReferenceToItsSource) {
  // The source item lives only through the destination's reference member.
  const int32_t alias = m_table.NewStringPageFrom("a");
  const int32_t source = MakeItem("src", alias);
  const int32_t target = MakeItem("dst", source);  // its reference member holds the source
  ASSERT_TRUE(m_table.DeletePage(source));         // now only that reference keeps it
  // Dropping the old reference in target can delete the source halfway through the copy. The name
  // and the alias must still arrive, and the source must be gone afterwards.
  ASSERT_TRUE(m_table.AssignStruct(target, source));
  EXPECT_EQ(Text(Cell(target, kName)), "src");
  EXPECT_EQ(Cell(target, kAlias), alias);
  EXPECT_FALSE(m_table.IsLive(source));
  ASSERT_TRUE(m_table.DeletePage(target));
  // The source gave up its reference to the string when it died, and target gave up the copied
  // one, so only the creating reference is left.
  EXPECT_EQ(Page(alias).m_refCount, 1);
}

TEST_F(ArrayPageTest, DelegateReferenceMembersAreCounted) {
  int32_t holder = -1;
  ASSERT_TRUE(m_table.NewStructPage(m_holder, holder, Construct::Run));
  const int32_t target = m_table.NewDelegatePage();
  Page(holder).Cells()[kRefDelegate] = target;
  m_table.AddRefPage(target);
  int32_t clone = -1;
  ASSERT_TRUE(m_table.CloneStruct(holder, m_holder, clone));
  // One reference from creating the delegate, one from the holder's cell and one that the clone
  // has to add by itself.
  EXPECT_EQ(Page(target).m_refCount, 3);
  ASSERT_TRUE(m_table.DeletePage(clone));
  ASSERT_TRUE(m_table.DeletePage(holder));
  EXPECT_EQ(Page(target).m_refCount, 1);
  ASSERT_TRUE(m_table.DeletePage(target));
  EXPECT_EQ(m_table.LivePageCount(), 0);
}

/* ===== delegate arrays ===== */

TEST_F(ArrayPageTest, DelegateArrayElementsOwnTheirPages) {
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_DELEGATE, -1);
  const int32_t sizes[1] = {3};
  ASSERT_TRUE(Page(a).AllocArray(1, sizes, Construct::Skip));
  // The page numbers are saved here, and later checks compare them with the cells to show that
  // fills and copies did not swap pages.
  std::vector<int32_t> elements = Values(a);
  for (int32_t e : elements) {
    ASSERT_NE(e, a);
    EXPECT_EQ(Page(e).m_kind, VMPAGE_DELEGATE);
    EXPECT_EQ(Page(e).m_refCount, 1);
  }
  EXPECT_NE(elements[0], elements[1]);
  EXPECT_EQ(m_table.LivePageCount(), 4);

  // Fill and range copy copy the methods, never the page numbers.
  const int32_t value = m_table.NewDelegatePage();
  Page(value).SetDelegateMethod(-1, 5, 0);
  int32_t count = 3;
  ASSERT_TRUE(m_table.FillArray(Page(a), 0, count, value));
  EXPECT_EQ(Values(a), elements);
  EXPECT_TRUE(Page(elements[2]).HasDelegateMethod(-1, 5));
  // Element 0 now differs from the others, so the range copy visibly changes element 1. Element 2
  // keeps method 5, which the clone is checked for.
  Page(elements[0]).SetDelegateMethod(-1, 8, 0);
  count = 1;
  ASSERT_TRUE(m_table.CopyArrayRange(Page(a), Page(a), 0, 1, count));
  EXPECT_TRUE(Page(elements[1]).HasDelegateMethod(-1, 8));
  EXPECT_EQ(Values(a), elements);

  // A clone gets pages of its own with the same methods.
  int32_t clone = -1;
  ASSERT_TRUE(m_table.CloneArray(a, clone));
  EXPECT_NE(Cell(clone, 0), elements[0]);
  EXPECT_TRUE(Page(Cell(clone, 2)).HasDelegateMethod(-1, 5));

  // Growing adds pages; shrinking and freeing drop them.
  ASSERT_TRUE(m_table.ReallocArray(Page(a), 5));
  // The array, its 5 elements, the fill value, the clone and the clone's 3 elements.
  EXPECT_EQ(m_table.LivePageCount(), 1 + 5 + 1 + 1 + 3);
  ASSERT_TRUE(m_table.ReallocArray(Page(a), 1));
  EXPECT_EQ(m_table.LivePageCount(), 1 + 1 + 1 + 1 + 3);
  // Frees the last element but keeps the array page, which is why a is still counted and is
  // deleted separately below.
  ASSERT_TRUE(Page(a).FreeArray());
  EXPECT_EQ(m_table.LivePageCount(), 1 + 1 + 1 + 3);
  ASSERT_TRUE(m_table.DeletePage(clone));
  ASSERT_TRUE(m_table.DeletePage(value));
  ASSERT_TRUE(m_table.DeletePage(a));
  EXPECT_EQ(m_table.LivePageCount(), 0);
}

TEST_F(ArrayPageTest, StructCopyCopiesDelegateArrayMembers) {
  int32_t first = -1, second = -1;
  ASSERT_TRUE(m_table.NewStructPage(m_holder, first, Construct::Run));
  ASSERT_TRUE(m_table.NewStructPage(m_holder, second, Construct::Run));
  CPage& ds = Page(Cell(first, kDelegates));
  ASSERT_TRUE(m_table.ReallocArray(ds, 2));
  // Only the second element gets a method, so a copy that mixed up the positions would be noticed.
  Page(ds.Cells()[1]).SetDelegateMethod(-1, 9, 0);
  Page(Cell(first, kDelegate)).SetDelegateMethod(-1, 4, 0);
  // The ds array of second is still empty, so the assignment has to give it two elements with
  // pages of their own.
  ASSERT_TRUE(m_table.AssignStruct(second, first));
  CPage& copied = Page(Cell(second, kDelegates));
  ASSERT_EQ(copied.Numof(), 2);
  EXPECT_NE(copied.Cells()[1], ds.Cells()[1]);
  EXPECT_TRUE(Page(copied.Cells()[1]).HasDelegateMethod(-1, 9));
  EXPECT_TRUE(Page(Cell(second, kDelegate)).HasDelegateMethod(-1, 4));
  ASSERT_TRUE(m_table.DeletePage(first));
  ASSERT_TRUE(m_table.DeletePage(second));
  EXPECT_EQ(m_table.LivePageCount(), 0);
}

TEST_F(ArrayPageTest, ElementErasureDropsOwnedPages) {
  const int32_t a = m_table.NewArrayPage(VMT_ARRAY_STRUCT, m_item);
  ASSERT_TRUE(m_table.ReallocArray(Page(a), 2));
  // The page number is read beforehand, because erasing the element sets its cell to -1. The array
  // keeps its size.
  const int32_t second = Cell(a, 1);
  ASSERT_TRUE(Page(a).DeleteElement(1));
  EXPECT_FALSE(m_table.IsLive(second));
  EXPECT_EQ(Cell(a, 1), -1);
  EXPECT_FALSE(Page(a).DeleteElement(2));
  EXPECT_FALSE(Page(a).DeleteElement(-1));
  const int32_t ints = IntArray({1});
  EXPECT_TRUE(Page(ints).DeleteElement(5));  // plain elements own nothing
}

TEST_F(ArrayPageTest, StructArraysRunConstructorsOnlyWhenAsked) {
  // SetUp has already loaded the program without a constructor, so the changed struct needs a
  // second image, with a runner and a table of its own.
  m_writer.GetStruct(m_item).constructor = m_writer.AddFunction("Item@0");
  CZubFile image;
  ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(m_writer, image));
  vmtest::RecordingRunner runner;
  CPageManager table(&image, &runner);
  runner.m_table = &table;
  const int32_t sizes[1] = {3};
  const int32_t a = table.NewArrayPage(VMT_ARRAY_STRUCT, m_item);
  ASSERT_TRUE(table.GetPage(a)->AllocArray(1, sizes, Construct::Run));
  EXPECT_EQ(runner.m_calls.size(), 3u);
  int32_t clone = -1;
  ASSERT_TRUE(table.CloneArray(a, clone));
  // A clone takes its contents from the source, so no constructor runs and the number of calls
  // stays at 3.
  EXPECT_EQ(runner.m_calls.size(), 3u);
  ASSERT_TRUE(table.ReallocArray(*table.GetPage(a), 4));  // new elements are constructed
  EXPECT_EQ(runner.m_calls.size(), 4u);

  // A constructor failing part-way leaves no element pages behind.
  runner.m_action = [n = 0](int32_t, int32_t) mutable { return ++n < 2; };
  const int32_t b = table.NewArrayPage(VMT_ARRAY_STRUCT, m_item);
  // Page b is already counted here, so the equal count at the end means that b survives and the
  // first element, whose constructor succeeded, has been removed again.
  const int live = table.LivePageCount();
  EXPECT_FALSE(table.GetPage(b)->AllocArray(1, sizes, Construct::Run));
  EXPECT_FALSE(table.GetPage(b)->m_allocated);
  EXPECT_EQ(table.LivePageCount(), live);
}

}  // namespace
