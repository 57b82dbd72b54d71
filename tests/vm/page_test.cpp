// Heap pages: numbers, pooling and serials, cells, pages built from variable lists, reference
// dropping with constructors and destructors, strings and delegate lists.
#include "vm/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "iface/vm_access.h"
#include "support/message_capture.h"
#include "vm/page_manager.h"
#include "vm_test_util.h"

namespace {

using namespace halm3vm;
using omrtest::ProgramWriter;
using omrtest::Var;

/* ===== numbers, pool, serials ===== */

TEST(PageTableTest, SerialsWrapAfterTheLastValue) {
  // String and delegate pages need no program, so the table works without an image.
  CPageManager table(nullptr);
  // Starts two below the wrap: the pages get 9999998 and 9999999, and the third gets 1. The value
  // 0 is skipped.
  table.SetNextSerial(9999998);
  const int32_t a = table.NewStringPage();
  const int32_t b = table.NewStringPage();
  const int32_t c = table.NewStringPage();
  EXPECT_EQ(table.GetPage(a)->m_serial, 9999998);
  EXPECT_EQ(table.GetPage(b)->m_serial, 9999999);
  EXPECT_EQ(table.GetPage(c)->m_serial, 1);
  EXPECT_EQ(table.NextSerial(), 2);
  // A pooled object re-initialised for a new page draws a fresh serial too.
  ASSERT_TRUE(table.DeletePage(c));
  const int32_t d = table.NewDelegatePage();
  // The freed number is reused at once, for a page of another kind, so a number alone does not
  // identify a page over time. The serial does.
  EXPECT_EQ(d, c);
  EXPECT_EQ(table.GetPage(d)->m_serial, 2);
  EXPECT_EQ(table.GetPage(d)->m_kind, VMPAGE_DELEGATE);
}

TEST(PageTableTest, NumbersAndObjectsAreReused) {
  CPageManager table(nullptr);
  std::vector<int32_t> numbers;
  for (int i = 0; i < 40; ++i)
    numbers.push_back(table.NewStringPageFrom("text " + std::to_string(i)));
  EXPECT_EQ(numbers.back(), 39);
  // Deleted in number order: the pool keeps the first 32 objects, so page 31's object is the
  // one pooled last, and number 39 is the one freed last.
  CPage* last = table.GetPage(31);
  // The long text enlarges this object's buffer, so the kept capacity is recognisable when the
  // object comes back.
  ASSERT_TRUE(last->SetString(std::string(500, 'x')));
  const int capacity = last->m_memory.m_capacity;
  // Forty pages are freed but only 32 objects fit into the pool; the numbers of all forty become
  // free.
  for (int32_t n : numbers) ASSERT_TRUE(table.DeletePage(n));
  EXPECT_EQ(table.LivePageCount(), 0);
  EXPECT_EQ(table.PooledCount(), CPageManager::kPoolSize);

  // The number freed last comes back first, in the object pooled last, its buffer kept.
  const int32_t again = table.NewStringPage();
  // Free numbers and pooled objects are two separate stacks, each last in, first out. That is why
  // number 39 returns in the object that used to be page 31.
  EXPECT_EQ(again, 39);
  EXPECT_EQ(table.GetPage(again), last);
  EXPECT_STREQ(last->Text(), "");
  EXPECT_EQ(last->m_memory.m_capacity, capacity);
  EXPECT_EQ(last->m_refCount, 1);
  EXPECT_EQ(table.NewStringPage(), 38);
}

TEST(PageTableTest, RebuildFreeNumbersReusesTheHighestFirst) {
  CPageManager table(nullptr);
  for (int i = 0; i < 5; ++i) table.NewStringPage();
  ASSERT_TRUE(table.DeletePage(3));
  ASSERT_TRUE(table.DeletePage(1));
  // Without the rebuild the number freed last, 1, would come back first. Afterwards the order is
  // 3, then 1, and with no gaps left the table grows to 5.
  table.RebuildFreeNumbers();
  EXPECT_EQ(table.NewStringPage(), 3);
  EXPECT_EQ(table.NewStringPage(), 1);
  EXPECT_EQ(table.NewStringPage(), 5);
  table.SetNextSerial(77);
  // Clear empties the table but keeps the serial counter, so numbers start again while serials run
  // on.
  table.Clear();
  EXPECT_EQ(table.TableSize(), 0);
  EXPECT_EQ(table.NextSerial(), 77);
}

TEST(PageTableTest, RefCountsAndMissingPages) {
  CPageManager table(nullptr);
  const int32_t s = table.NewStringPage();
  EXPECT_TRUE(table.AddRefPage(s));
  EXPECT_EQ(table.GetPage(s)->m_refCount, 2);
  // DeletePage drops one reference: the count goes from 2 to 1 and the page stays. The second call
  // reaches 0 and frees it.
  EXPECT_TRUE(table.DeletePage(s));
  EXPECT_TRUE(table.IsLive(s));
  EXPECT_TRUE(table.DeletePage(s));
  EXPECT_FALSE(table.IsLive(s));
  // A number already freed, a negative one and one beyond the table are all refused without a
  // crash.
  for (int32_t bad : {s, -1, 1000}) {
    EXPECT_FALSE(table.AddRefPage(bad));
    EXPECT_FALSE(table.DeletePage(bad));
    EXPECT_FALSE(table.ReleasePage(bad));
    EXPECT_EQ(table.GetPage(bad), nullptr);
  }
}

TEST(PageTableTest, ReleasePageBelowZeroIsReported) {
  omrtest::MessageCapture boxes;
  CPageManager table(nullptr);
  // Takes number 0, so the page under test is number 1, the number that appears in the expected
  // message.
  table.NewStringPage();
  const int32_t s = table.NewStringPage();
  EXPECT_TRUE(table.ReleasePage(s));  // count 0: the page stays
  EXPECT_TRUE(table.IsLive(s));
  EXPECT_EQ(boxes.Count(), 0u);
  // The count goes from 0 to -1, which is the value the message prints.
  EXPECT_FALSE(table.ReleasePage(s));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "ReleasePage(1)で参照カウンタが【 -1 】です");
}

/* ===== cells and frames ===== */

CFunction MakeFunction(std::vector<VariableRecord> vars, int32_t arguments, int32_t index = 0) {
  CFunction f;
  f.m_variables = std::move(vars);
  // Counted from the member, because vars has been moved from by now.
  f.m_variableCount = int32_t(f.m_variables.size());
  // The arguments are the first entries of the variable list; the rest are locals.
  f.m_argumentCount = arguments;
  f.m_index = index;
  return f;
}

// Only the type and the struct index vary between these tests. A struct index of -1 stands for no
// struct.
VariableRecord V(int32_t type, int32_t structIndex = -1) { return {"v", type, structIndex, 0, -1}; }

TEST(PageCellTest, SetCellPairChecksBothSlotsBeforeWriting) {
  CPageManager table(nullptr);
  const CFunction f = MakeFunction({V(VMT_INT), V(VMT_INT)}, 0);
  int32_t local = -1;
  ASSERT_TRUE(table.NewLocalPage(f, local));
  ASSERT_TRUE(table.SetCell(local, 1, 99));
  // The pair would need slots 1 and 2, but the frame has only 0 and 1. Slot 1 must keep its 99, so
  // both slots have to be checked before either is written.
  EXPECT_FALSE(table.SetCellPair(local, 1, 5, 6));
  int32_t cell = 0;
  ASSERT_TRUE(table.GetCell(local, 1, cell));
  EXPECT_EQ(cell, 99);  // untouched
  EXPECT_FALSE(table.SetCellPair(local, -1, 5, 6));
  // The frame is the only page in this table, so local + 1 names no page.
  EXPECT_FALSE(table.SetCellPair(local + 1, 0, 5, 6));
  ASSERT_TRUE(table.SetCellPair(local, 0, 5, 6));
  ASSERT_TRUE(table.GetCell(local, 0, cell));
  EXPECT_EQ(cell, 5);
  ASSERT_TRUE(table.GetCell(local, 1, cell));
  EXPECT_EQ(cell, 6);
  EXPECT_FALSE(table.GetCell(local, 2, cell));
  EXPECT_FALSE(table.SetCell(local, 2, 0));

  CPage* page = table.GetPage(local);
  ASSERT_TRUE(page->SetSlot(0, 1.25f));
  float value = 0;
  ASSERT_TRUE(page->GetSlot(0, value));
  EXPECT_EQ(value, 1.25f);
  // Slot 2 is one past the end and gives null, not an end pointer.
  EXPECT_EQ(page->SlotPointer(2), nullptr);
  EXPECT_EQ(page->SlotPointer(1), page->Cells() + 1);
}

TEST(PageCellTest, FrameHoldsArgumentsAndLocals) {
  CPageManager table(nullptr);
  // (string s, int n, ref int r) with locals array@int and delegate; r takes two slots.
  const CFunction f = MakeFunction({V(VMT_STRING), V(VMT_INT), V(VMT_REF_INT), V(VMT_INT),
                                    V(VMT_ARRAY_INT), V(VMT_DELEGATE), V(VMT_STRUCT, 0)},
                                   4, 7);
  int32_t local = -1;
  // 42 names no page in this table. The frame merely records the number, and dropping the frame
  // later does not trip over it.
  ASSERT_TRUE(table.NewLocalPage(f, local, 42));
  CPage* frame = table.GetPage(local);
  // A frame's owner is the index of its function, 7 here.
  EXPECT_EQ(frame->m_owner, 7);
  EXPECT_EQ(frame->m_thisPage, 42);
  const int32_t emptyString = frame->Cells()[0];
  EXPECT_EQ(table.GetPage(emptyString)->m_kind, VMPAGE_STRING);
  // A reference argument starts at -1, naming no page, while strings, arrays and delegates get a
  // page of their own at once.
  EXPECT_EQ(frame->Cells()[2], -1);
  EXPECT_EQ(table.GetPage(frame->Cells()[4])->m_arrayType, VMT_ARRAY_INT);
  EXPECT_EQ(table.GetPage(frame->Cells()[5])->m_kind, VMPAGE_DELEGATE);
  EXPECT_EQ(frame->Cells()[6], -1);  // struct locals come from the frame instructions

  const int32_t argument = table.NewStringPageFrom("hi");
  const int32_t target = table.NewStringPage();
  // The cells are filled in reverse: argument goes to slot 0, 5 to slot 1, target to slot 2 and 0
  // to slot 3, the second half of r.
  const int32_t cells[4] = {0, target, 5, argument};  // last argument first
  ASSERT_TRUE(frame->SetArguments(cells, 4));
  EXPECT_FALSE(table.IsLive(emptyString));  // the frame's own empty string gave way
  EXPECT_EQ(frame->Cells()[0], argument);
  EXPECT_EQ(frame->Cells()[1], 5);
  // The two page arguments are owned differently. For the reference the frame adds a count of its
  // own, from 1 to 2, and gives it back when it is dropped. The string's existing count passes to
  // the frame, so that page dies with it.
  EXPECT_EQ(table.GetPage(target)->m_refCount, 2);

  ASSERT_TRUE(table.DeletePage(local));
  EXPECT_FALSE(table.IsLive(argument));
  EXPECT_EQ(table.GetPage(target)->m_refCount, 1);
  ASSERT_TRUE(table.DeletePage(target));
  EXPECT_EQ(table.LivePageCount(), 0);
}

TEST(PageCellTest, UnknownTypeCodesFail) {
  CPageManager table(nullptr);
  for (int32_t type : {2, 3, 26, 34, 48, 100}) {
    // The bad code comes second, behind a valid int, so the failure happens partway through
    // building. The live count at the end shows that no half-built frame is left over.
    const CFunction f = MakeFunction({V(VMT_INT), V(type)}, 0);
    int32_t local = -1;
    EXPECT_FALSE(table.NewLocalPage(f, local)) << type;
  }
  EXPECT_EQ(table.LivePageCount(), 0);
}

/* ===== structs with constructors and destructors ===== */

class StructPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_inner = m_writer.AddStruct("Inner", {Var("text", VMT_STRING), Var("n", VMT_INT)});
    m_outer = m_writer.AddStruct(
        "Outer", {Var("inner", VMT_STRUCT, m_inner), Var("list", VMT_ARRAY_STRING, -1, 1)});
    m_innerCtor = m_writer.AddFunction("Inner@0");
    m_innerDtor = m_writer.AddFunction("Inner@1");
    m_outerCtor = m_writer.AddFunction("Outer@0");
    m_outerDtor = m_writer.AddFunction("Outer@1");
    // Constructors and destructors are stored as function indexes, which exist only after
    // AddFunction, so they are patched into the structs afterwards and before the program is
    // loaded.
    m_writer.GetStruct(m_inner).constructor = m_innerCtor;
    m_writer.GetStruct(m_inner).destructor = m_innerDtor;
    m_writer.GetStruct(m_outer).constructor = m_outerCtor;
    m_writer.GetStruct(m_outer).destructor = m_outerDtor;
    // The order fixes the slots of the global page: count 0, title 1, object 2, refText 3.
    m_writer.AddGlobal(Var("count", VMT_INT));
    m_writer.AddGlobal(Var("title", VMT_STRING));
    m_writer.AddGlobal(Var("object", VMT_STRUCT, m_outer));
    m_writer.AddGlobal(Var("refText", VMT_REF_STRING));
    ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(m_writer, m_image));
  }

  ProgramWriter m_writer;
  CZubFile m_image;
  vmtest::RecordingRunner m_runner;
  int m_inner = 0, m_outer = 0, m_innerCtor = 0, m_innerDtor = 0, m_outerCtor = 0, m_outerDtor = 0;
};

TEST_F(StructPageTest, MembersAreConstructedFirstAndDestructedAfter) {
  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  int32_t outer = -1;
  ASSERT_TRUE(table.NewStructPage(m_outer, outer, Construct::Run));
  const int32_t inner = table.GetPage(outer)->Cells()[0];
  ASSERT_EQ(m_runner.m_calls.size(), 2u);
  // Each recorded call is a pair of page and function. Inner's constructor runs first, on the
  // member's page, so Outer's constructor finds its member ready.
  EXPECT_EQ(m_runner.m_calls[0], std::make_pair(inner, int32_t(m_innerCtor)));
  EXPECT_EQ(m_runner.m_calls[1], std::make_pair(outer, int32_t(m_outerCtor)));
  EXPECT_EQ(table.GetPage(outer)->StructDefinition()->name, "Outer");
  // A struct page's owner is its struct index on top of a base, which keeps it apart from the
  // owner numbers of other pages.
  EXPECT_EQ(table.GetPage(outer)->m_owner, m_image.StructOwnerBase() + m_outer);

  m_runner.m_calls.clear();
  ASSERT_TRUE(table.DeletePage(outer));
  ASSERT_EQ(m_runner.m_calls.size(), 2u);
  // The reverse of construction: Outer's destructor runs before its member is destructed, so it
  // can still use that member.
  EXPECT_EQ(m_runner.m_calls[0].second, m_outerDtor);
  EXPECT_EQ(m_runner.m_calls[1].second, m_innerDtor);
  EXPECT_EQ(table.LivePageCount(), 0);
}

TEST_F(StructPageTest, DestructorThatKeepsItsObjectLeavesTheEmptiedPage) {
  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  int32_t inner = -1;
  ASSERT_TRUE(table.NewStructPage(m_inner, inner, Construct::Skip));
  EXPECT_TRUE(m_runner.m_calls.empty());
  const int32_t text = table.GetPage(inner)->Cells()[0];
  // The destructor takes a new reference to its own object, as a script does when it stores this
  // somewhere.
  m_runner.m_action = [&](int32_t page, int32_t) { return table.AddRefPage(page); };
  ASSERT_TRUE(table.DeletePage(inner));
  ASSERT_TRUE(table.IsLive(inner));
  // The new reference keeps the page alive with a count of 1, but its members are dropped all the
  // same: the cell is -1 and the string page is gone. Whoever kept the object holds an empty one.
  EXPECT_EQ(table.GetPage(inner)->m_refCount, 1);
  EXPECT_EQ(table.GetPage(inner)->Cells()[0], -1);
  EXPECT_FALSE(table.IsLive(text));
  m_runner.m_action = nullptr;
  ASSERT_TRUE(table.DeletePage(inner));
  EXPECT_EQ(table.LivePageCount(), 0);
}

TEST_F(StructPageTest, FailedConstructorOrMissingRunnerLeavesNothing) {
  CPageManager noRunner(&m_image);
  int32_t out = -1;
  // Both structs have constructors, and without a runner they cannot be run. The creation fails
  // and frees the member pages it had made.
  EXPECT_FALSE(noRunner.NewStructPage(m_outer, out, Construct::Run));
  EXPECT_EQ(noRunner.LivePageCount(), 0);
  EXPECT_FALSE(noRunner.NewStructPage(5, out, Construct::Skip));  // no such struct

  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  // Fails just Outer's constructor. By then Inner is built and constructed, so the failure has to
  // clean up a finished member and not only the outer page.
  m_runner.m_action = [&](int32_t, int32_t function) { return function != m_outerCtor; };
  EXPECT_FALSE(table.NewStructPage(m_outer, out, Construct::Run));
  m_runner.m_action = nullptr;
  EXPECT_EQ(table.LivePageCount(), 0);
}

TEST_F(StructPageTest, GlobalPageBuildsAndReleasesWithDestructors) {
  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  int32_t global = -1;
  // Needs the runner, since the struct global is constructed as part of building the page.
  ASSERT_TRUE(table.NewGlobalPage(global));
  EXPECT_EQ(table.GlobalPage(), global);
  CPage* page = table.GetPage(global);
  EXPECT_EQ(page->m_owner, m_image.GlobalsOwner());
  // One slot for each global: refText is a string reference and takes a single slot, unlike the
  // int reference in the frame test.
  EXPECT_EQ(page->SlotCount(), 4);
  EXPECT_EQ(page->Cells()[0], 0);
  EXPECT_EQ(table.GetPage(page->Cells()[1])->m_kind, VMPAGE_STRING);
  EXPECT_EQ(page->Cells()[3], -1);
  EXPECT_EQ(m_runner.m_calls.size(), 2u);  // Inner, then Outer

  // The end-of-program walk runs destructors but frees nothing.
  m_runner.m_calls.clear();
  const int32_t live = table.LivePageCount();
  // The table forgets its global page number, yet the live count does not change, because this
  // walk leaves the pages in place.
  ASSERT_TRUE(table.ReleaseGlobalPage());
  EXPECT_EQ(table.GlobalPage(), -1);
  ASSERT_EQ(m_runner.m_calls.size(), 2u);
  EXPECT_EQ(m_runner.m_calls[0].second, m_outerDtor);
  EXPECT_EQ(m_runner.m_calls[1].second, m_innerDtor);
  EXPECT_EQ(table.LivePageCount(), live);
  // In bytes: four global cells (16), the empty title's terminator (1), two cells each for Outer
  // and Inner (8 + 8) and the terminator of Inner's text (1), 34 in all. The unallocated list adds
  // nothing.
  EXPECT_EQ(table.GetTotalMemorySize(), 4 * 4 + 1 + 2 * 4 + 2 * 4 + 1);
}

// A destructor that drops its own object once more (a script releasing `this` too often) does
// not run a second time, and the page is freed exactly once.
TEST_F(StructPageTest, DestructorDroppingItsObjectAgainRunsOnceAndFreesOnce) {
  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  int32_t inner = -1;
  ASSERT_TRUE(table.NewStructPage(m_inner, inner, Construct::Skip));
  // The action drops the same page from inside its own destructor, while the outer DeletePage is
  // still at work on it.
  m_runner.m_action = [&](int32_t page, int32_t) { return table.DeletePage(page); };
  ASSERT_TRUE(table.DeletePage(inner));
  m_runner.m_action = nullptr;
  EXPECT_EQ(m_runner.m_calls.size(), 1u);
  EXPECT_EQ(table.LivePageCount(), 0);
  // The number and the pooled object are handed out once, not twice.
  const int32_t a = table.NewStringPage();
  const int32_t b = table.NewStringPage();
  EXPECT_NE(table.GetPage(a), table.GetPage(b));
  EXPECT_NE(a, b);
}

// The walk leaves a destructed page at 0; a method run on it later (a later destructor calling
// it) neither destructs it again nor frees it.
TEST_F(StructPageTest, MethodOnWalkedObjectLeavesItDestructedOnce) {
  CPageManager table(&m_image, &m_runner);
  m_runner.m_table = &table;
  int32_t inner = -1;
  ASSERT_TRUE(table.NewStructPage(m_inner, inner, Construct::Skip));
  // Unlike DeletePage, ReleasePage at 0 runs the destructor and leaves the page live.
  ASSERT_TRUE(table.ReleasePage(inner));
  EXPECT_EQ(m_runner.m_calls.size(), 1u);
  ASSERT_TRUE(table.IsLive(inner));
  EXPECT_EQ(table.GetPage(inner)->m_refCount, 0);
  ASSERT_TRUE(m_runner.RunMethod(inner, m_innerCtor));  // any method
  // The second recorded call is the method itself. A third would mean the destructor had run
  // again.
  EXPECT_EQ(m_runner.m_calls.size(), 2u);
  ASSERT_TRUE(table.IsLive(inner));
  EXPECT_EQ(table.GetPage(inner)->m_refCount, 0);
}

// A chain of objects linked by reference members is dropped without one native call per node,
// destructors in chain order.
TEST(PageChainTest, LongReferenceChainsDropWithoutRecursion) {
  ProgramWriter writer;
  const int dtor = writer.AddFunction("Node@1");
  // next is a reference to struct 0, the struct being defined. A reference starts out empty, so
  // this is allowed, whereas a struct member of its own type could never be built.
  writer.AddStruct("Node", {Var("next", VMT_REF_STRUCT, 0), Var("n", VMT_INT)}, -1, dtor);
  CZubFile image;
  ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(writer, image));
  // Deep enough that one nested native call per node could exhaust the stack.
  constexpr int32_t kNodes = 100000;
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "release walk" : "delete");
    vmtest::RecordingRunner runner;
    CPageManager table(&image, &runner);
    runner.m_table = &table;
    int32_t head = -1;
    for (int32_t i = 0; i < kNodes; ++i) {
      int32_t node = -1;
      ASSERT_TRUE(table.NewStructPage(0, node, Construct::Skip));
      // The first node gets -1 and ends the chain. Each later node owns the one made before it, so
      // the last node is the head and dropping it reaches all the others.
      table.GetPage(node)->Cells()[0] = head;  // the reference takes over the birth count
      table.GetPage(node)->Cells()[1] = i;
      head = node;
    }
    ASSERT_TRUE(release ? table.ReleasePage(head) : table.DeletePage(head));
    // One destructor per node, starting at the head. Deleting leaves no page live, while the
    // release walk leaves all 100000.
    ASSERT_EQ(runner.m_calls.size(), size_t(kNodes));
    EXPECT_EQ(runner.m_calls.front().first, head);
    EXPECT_EQ(table.LivePageCount(), release ? kNodes : 0);
  }
}

TEST(RecursiveStructTest, StructContainingItselfFailsCleanly) {
  ProgramWriter writer;
  writer.AddStruct("Loop", {Var("self", VMT_STRUCT, 0)});
  CZubFile image;
  ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(writer, image));
  CPageManager table(&image);
  int32_t out = -1;
  // Each Loop page would need another Loop page inside it without end. The creation has to give up
  // and free whatever it built up to that point.
  EXPECT_FALSE(table.NewStructPage(0, out, Construct::Skip));
  EXPECT_EQ(table.LivePageCount(), 0);
}

/* ===== strings ===== */

// "a", a two-byte character (A4 A2), "b".
const std::string kMixed =
    "a\xA4\xA2"
    "b";

TEST(StringPageTest, CharactersAndSubstrings) {
  CPageManager table(nullptr);
  // The literal of kMixed is split in two because a hex escape takes all hex digits that follow,
  // and the b would be read as part of the A2 byte.
  CPage& page = *table.GetPage(table.NewStringPageFrom(kMixed));
  EXPECT_EQ(page.Length(), 3);
  EXPECT_EQ(page.ByteLength(), 4);
  struct Case {
    int32_t start, count;
    std::string expected;
  };
  // Start and count are in characters, not bytes: start 1 with count 1 gives both bytes A4 A2. A
  // count beyond the end is cut off. A negative start, a start at or past the end and a count
  // below 1 all give an empty string.
  for (const Case& c :
       {Case{0, 1, "a"}, Case{1, 1, "\xA4\xA2"}, Case{0, 2, "a\xA4\xA2"}, Case{2, 100, "b"},
        Case{-1, 2, ""}, Case{3, 1, ""}, Case{4, 1, ""}, Case{1, 0, ""}, Case{1, -3, ""}})
    EXPECT_EQ(page.Substring(c.start, c.count), c.expected) << c.start << "," << c.count;

  EXPECT_EQ(page.GetChar(0), 'a');
  // A negative index reads the first character, while an index at the end gives 0.
  EXPECT_EQ(page.GetChar(-4), 'a');
  // The first byte is the low one: 0xA4 + 256 * 0xA2 is 0xA2A4. SetChar takes its value in the
  // same form.
  EXPECT_EQ(page.GetChar(1), 0xA4 + 256 * 0xA2);
  EXPECT_EQ(page.GetChar(2), 'b');
  EXPECT_EQ(page.GetChar(3), 0);
  CPage& empty = *table.GetPage(table.NewStringPage());
  EXPECT_EQ(empty.GetChar(0), 0);
  EXPECT_EQ(empty.Length(), 0);

  // A lead byte with nothing after it counts as one character.
  CPage& cut = *table.GetPage(table.NewStringPageFrom("x\x81"));
  EXPECT_EQ(cut.Length(), 2);
  EXPECT_EQ(cut.GetChar(1), 0x81);
}

TEST(StringPageTest, SetAndEraseCharacters) {
  CPageManager table(nullptr);
  CPage& page = *table.GetPage(table.NewStringPageFrom(kMixed));
  // The value's low byte is written first, so 0xA2A4 becomes A4 A2. The text grows from 4 to 5
  // bytes, and the rest has to be shifted before the character is stored.
  ASSERT_TRUE(page.SetChar(0xA2A4, 0));  // two-byte over one-byte: one byte longer
  EXPECT_STREQ(page.Text(),
               "\xA4\xA2\xA4\xA2"
               "b");
  // The index counts characters: character 1 begins at byte 2, behind the two-byte character now
  // in front.
  ASSERT_TRUE(page.SetChar('Z', 1));  // one-byte over two-byte: one byte shorter
  EXPECT_STREQ(page.Text(), "\xA4\xA2Zb");
  ASSERT_TRUE(page.SetChar(0xB0A3, 0));  // two-byte over two-byte
  EXPECT_STREQ(page.Text(), "\xA3\xB0Zb");
  // An index outside the text still returns true, so success does not mean that a character was
  // written.
  ASSERT_TRUE(page.SetChar('q', 3));  // past the end: nothing changes
  ASSERT_TRUE(page.SetChar('q', -1));
  EXPECT_STREQ(page.Text(), "\xA3\xB0Zb");

  // Removes both bytes of the first character; erasing only one would leave a stray half.
  page.EraseChar(0);
  EXPECT_STREQ(page.Text(), "Zb");
  page.EraseChar(5);
  page.EraseChar(-1);
  EXPECT_STREQ(page.Text(), "Zb");
  page.EraseChar(1);
  EXPECT_STREQ(page.Text(), "Z");
}

// The text never reaches past the page: memory without a terminator (changed through the raw
// memory view) and pages of other kinds read as "", and an append measures such a text again.
TEST(StringPageTest, TextIsBoundedByThePage) {
  CPageManager table(nullptr);
  CPage& text = *table.GetPage(table.NewStringPageFrom("abc"));
  ASSERT_TRUE(text.AppendBytes("de"));
  EXPECT_STREQ(text.Text(), "abcde");
  ASSERT_TRUE(text.MemoryWrapper()->Realloc(3));  // "abc", no terminator
  EXPECT_STREQ(text.Text(), "");
  EXPECT_EQ(text.ByteLength(), 0);
  // The memory without a terminator counts as an empty text, so the result is "xy" and not
  // "abcxy".
  ASSERT_TRUE(text.AppendBytes("xy"));
  EXPECT_STREQ(text.Text(), "xy");
  // The explicit length is needed to carry the zero byte into the call; built from the plain
  // literal, the view would end after z.
  ASSERT_TRUE(text.AppendBytes(std::string_view("z\0w", 3)));  // a zero byte ends the bytes
  EXPECT_STREQ(text.Text(), "xyz");
  const int32_t ints = table.NewArrayPage(VMT_ARRAY_INT, -1);
  const int32_t size = 4;
  ASSERT_TRUE(table.GetPage(ints)->AllocArray(1, &size, Construct::Skip));
  // Fills all 16 bytes with the letter A and no zero, so a read that trusted the memory to be a
  // string would run past the end.
  std::fill_n(table.GetPage(ints)->Cells(), 4, 0x41414141);
  EXPECT_STREQ(table.GetPage(ints)->Text(), "");
  EXPECT_EQ(table.GetStringPage(ints), nullptr);
}

TEST(StringPageTest, CopyAppendCompare) {
  CPageManager table(nullptr);
  CPage& a = *table.GetPage(table.NewStringPageFrom("abc"));
  // The reference a is still used after this, so making further pages must not move existing page
  // objects.
  CPage& b = *table.GetPage(table.NewStringPageFrom("de"));
  ASSERT_TRUE(a.AppendString(b));
  EXPECT_STREQ(a.Text(), "abcde");
  // Source and destination are the same page. The append may enlarge the buffer, so it must not go
  // on reading through an old pointer or treat the growing end as source.
  ASSERT_TRUE(a.AppendString(a));
  EXPECT_STREQ(a.Text(), "abcdeabcde");
  // Ten characters and the terminator.
  EXPECT_EQ(a.m_memory.m_size, 11);
  ASSERT_TRUE(b.CopyString(a));
  EXPECT_TRUE(b.EqualsText("abcdeabcde"));
  EXPECT_FALSE(b.DiffersFrom(a));
  ASSERT_TRUE(b.SetString("x"));
  EXPECT_TRUE(b.DiffersFrom(a));
  EXPECT_EQ(b.m_memory.m_size, 11);        // a string page's memory never shrinks on a set
  ASSERT_TRUE(b.SetString(b.Text() + 0));  // its own text
  EXPECT_STREQ(b.Text(), "x");
  const int32_t copy = table.DuplicateStringPage(table.NewStringPageFrom("dup"));
  EXPECT_STREQ(table.GetPage(copy)->Text(), "dup");
  // A missing page gives -1, not an empty string page.
  EXPECT_EQ(table.DuplicateStringPage(-1), -1);
}

/* ===== delegates ===== */

TEST(DelegatePageTest, ListOperations) {
  CPageManager table(nullptr);
  CPage& d = *table.GetPage(table.NewDelegatePage());
  // An entry is an object, a function and a serial; the object -1 marks a function without an
  // object.
  ASSERT_TRUE(d.SetDelegateMethod(-1, 5, 0));
  ASSERT_TRUE(d.AddDelegateMethod(3, 6, 10));
  ASSERT_TRUE(d.AddDelegateMethod(4, 7, 11));
  ASSERT_TRUE(d.AddDelegateMethod(-1, 0, 0));  // function 0: ignored
  ASSERT_TRUE(d.AddDelegateMethod(-1, 5, 0));  // moves to the end
  // The list is now (3,6), (4,7), (-1,5). Adding an entry that is already there moves it and does
  // not duplicate it.
  ASSERT_EQ(d.DelegateCount(), 3);
  EXPECT_EQ(d.GetDelegateEntry(0).function, 6);
  EXPECT_EQ(d.GetDelegateEntry(2).function, 5);
  // Object and function must both match: 4 and 6 are each in the list, but not in the same entry.
  EXPECT_TRUE(d.HasDelegateMethod(3, 6));
  EXPECT_FALSE(d.HasDelegateMethod(4, 6));
  d.EraseDelegateMethod(3, 6);
  EXPECT_EQ(d.DelegateCount(), 2);
  EXPECT_EQ(d.GetDelegateEntry(0).object, 4);

  CPage& other = *table.GetPage(table.NewDelegatePage());
  ASSERT_TRUE(other.SetDelegateMethod(4, 7, 11));
  ASSERT_TRUE(other.AddDelegateMethod(9, 9, 9));
  // d holds (4,7), (-1,5) and other holds (4,7), (9,9). The result is (-1,5), (4,7), (9,9).
  ASSERT_TRUE(d.AddDelegatePage(other));  // (4,7) moves behind (-1,5)
  ASSERT_EQ(d.DelegateCount(), 3);
  EXPECT_EQ(d.GetDelegateEntry(0).function, 5);
  EXPECT_EQ(d.GetDelegateEntry(1).function, 7);
  EXPECT_EQ(d.GetDelegateEntry(2).function, 9);
  // Adding a list to itself changes it while it is being read; it must neither grow nor run
  // forever.
  ASSERT_TRUE(d.AddDelegatePage(d));
  EXPECT_EQ(d.DelegateCount(), 3);
  d.SubDelegatePage(other);
  ASSERT_EQ(d.DelegateCount(), 1);
  ASSERT_TRUE(other.CopyDelegatePage(d));
  EXPECT_EQ(other.DelegateCount(), 1);
  EXPECT_EQ(other.GetDelegateEntry(0).function, 5);
  // Subtracting a list from itself must reach each entry even though entries disappear along the
  // way.
  d.SubDelegatePage(d);
  EXPECT_EQ(d.DelegateCount(), 0);
  // Setting function 0 empties the list, where adding function 0 is ignored.
  ASSERT_TRUE(other.SetDelegateMethod(-1, 0, 0));
  EXPECT_EQ(other.DelegateCount(), 0);
}

TEST(DelegatePageTest, EntryOfAFreedAndReusedObjectIsCollected) {
  CPageManager table(nullptr);
  const int32_t delegate = table.NewDelegatePage();
  const int32_t object = table.NewStringPage();  // any page kind carries a serial
  const int32_t serial = table.GetPage(object)->m_serial;
  CPage& d = *table.GetPage(delegate);
  ASSERT_TRUE(d.AddDelegateMethod(object, 3, serial));
  // This entry has no object whose serial could be checked, so collecting leaves it in the list
  // both times.
  ASSERT_TRUE(d.AddDelegateMethod(-1, 4, 0));
  d.GcDelegate();
  EXPECT_EQ(d.DelegateCount(), 2);

  ASSERT_TRUE(table.DeletePage(object));
  const int32_t reused = table.NewStringPage();
  // The new page has the old number, so the entry's object looks alive. Only the serial, drawn
  // afresh for the new page, shows that the entry is stale.
  ASSERT_EQ(reused, object);
  d.GcDelegate();
  ASSERT_EQ(d.DelegateCount(), 1);
  EXPECT_EQ(d.GetDelegateEntry(0).function, 4);
}

}  // namespace
