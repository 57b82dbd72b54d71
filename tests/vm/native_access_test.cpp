// The native access objects over heap pages: IString, IVMArray, IVMStruct, IVMGlobal and the
// page-memory view, with their range rules, messages and lifetime in the page pool.
#include "vm/native_access.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "iface/vm_access.h"
#include "support/message_capture.h"
#include "vm/page.h"
#include "vm/page_manager.h"
#include "vm_run_util.h"
#include "vm_test_util.h"

using namespace halm3vm;

namespace {

using omrtest::Var;

// Point { int x; float y; string name; Inner inner; array@int list; bool on; }
class NativeAccessTest : public ::testing::Test {
 protected:
  // These values are used as member indexes, so their order must match the member list given to
  // AddStruct for Point in SetUp.
  enum PointSlot { kX, kY, kName, kInner, kList, kOn };

  // Inner is added before Point because Point's member record needs Inner's struct index. The
  // program is loaded last, once both structs are complete.
  void SetUp() override {
    m_runner.m_table = &m_table;
    m_inner = m_writer.AddStruct("Inner", {Var("v", VMT_INT)});
    m_point =
        m_writer.AddStruct("Point", {Var("x", VMT_INT), Var("y", VMT_FLOAT),
                                     Var("name", VMT_STRING), Var("inner", VMT_STRUCT, m_inner),
                                     Var("list", VMT_ARRAY_INT, -1, 1), Var("on", VMT_BOOL)});
    // A fatal assertion inside a helper only returns from that helper. The wrapper makes SetUp
    // stop as well, so no test runs on a half-loaded image.
    ASSERT_NO_FATAL_FAILURE(vmtest::LoadProgram(m_writer, m_image));
  }

  // Dereferences without a null check, so callers must pass the number of a live page.
  CPage& Page(int32_t n) { return *m_table.GetPage(n); }
  // The array starts without elements; a test sizes it with Alloc or Realloc. elementStruct
  // matters for struct arrays and stays -1 for the others.
  IVMArray& Array(int32_t type, int32_t elementStruct = -1) {
    return *Page(m_table.NewArrayPage(type, elementStruct)).ArrayWrapper();
  }

  omrtest::ProgramWriter m_writer;
  CZubFile m_image;
  vmtest::RecordingRunner m_runner;
  // Must stay below m_image and m_runner: its initialiser takes their addresses, and members are
  // destroyed in reverse order, so the table goes before the two objects it points to.
  CPageManager m_table{&m_image, &m_runner};
  omrtest::MessageCapture m_boxes;
  int m_inner = -1;
  int m_point = -1;
};

}  // namespace

TEST_F(NativeAccessTest, StringWrapperIsCachedAndSetsTextInPlace) {
  const int32_t n = m_table.NewStringPageFrom("hello");
  IString* s = Page(n).StringWrapper();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Page(n).StringWrapper(), s);  // one per page object
  EXPECT_STREQ(s->Get(), "hello");

  // The longer text may need a bigger buffer, yet the wrapper obtained earlier must go on showing
  // the page's current text.
  s->Set("a much longer text than before");
  EXPECT_EQ(Page(n).Text(), std::string("a much longer text than before"));
  // Source and destination overlap here: skipping the seven characters of "a much " leaves "longer
  // text than before". A set that cleared or moved the buffer before reading the source would lose
  // the text.
  s->Set(s->Get() + 7);  // a text from the page's own buffer
  EXPECT_STREQ(s->Get(), "longer text than before");
  // A null text is accepted and means the empty string.
  s->Set(nullptr);
  EXPECT_STREQ(s->Get(), "");

  // A dropped page goes to the pool with its wrapper; the next page on that object hands out the
  // same pointer.
  ASSERT_TRUE(m_table.DeletePage(n));
  const int32_t again = m_table.NewStringPageFrom("next");
  EXPECT_EQ(Page(again).StringWrapper(), s);
  EXPECT_STREQ(s->Get(), "next");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(NativeAccessTest, ArrayAllocOrdersSizesOutermostFirst) {
  IVMArray& a = Array(VMT_ARRAY_INT);
  EXPECT_EQ(a.GetRank(), -1);
  EXPECT_EQ(a.GetNumof(), 0);
  // Three outer elements, each a sub-array of two ints. Only the outer 3 is reported by GetNumof
  // on the array itself.
  const int sizes[] = {3, 2};
  ASSERT_TRUE(a.Alloc(sizes, 2));
  EXPECT_EQ(a.GetNumof(), 3);
  EXPECT_EQ(a.GetRank(), 2);
  EXPECT_EQ(a.GetElementType(), VMT_ARRAY_INT);  // an inner level answers its array code

  // The outer level holds sub-arrays, not ints: no pointer and no message.
  EXPECT_EQ(a.GetIntPointer(0), nullptr);
  EXPECT_FALSE(a.SetInt(0, 1));
  EXPECT_EQ(m_boxes.Count(), 0u);

  // Index 2 is the last of the three sub-arrays. It is the innermost level, so it answers VMT_INT,
  // takes ints and has no sub-arrays of its own.
  IVMArray* inner = a.GetSubArray(2);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetNumof(), 2);
  EXPECT_EQ(inner->GetElementType(), VMT_INT);
  EXPECT_TRUE(inner->SetInt(1, 41));
  EXPECT_EQ(*inner->GetIntPointer(1), 41);
  EXPECT_EQ(inner->GetSubArray(0), nullptr);

  // More than four sizes are refused and the array is kept; a count of 0 empties it.
  const int five[] = {1, 1, 1, 1, 1};
  EXPECT_FALSE(a.Alloc(five, 5));
  EXPECT_EQ(a.GetNumof(), 3);
  // With a count of 0 the sizes pointer may be null, since there is nothing to read through it.
  EXPECT_TRUE(a.Alloc(nullptr, 0));
  EXPECT_EQ(a.GetNumof(), 0);
}

TEST_F(NativeAccessTest, ArrayIndexOutOfRangeShowsTheMessage) {
  IVMArray& a = Array(VMT_ARRAY_INT);
  const int three = 3;
  ASSERT_TRUE(a.Alloc(&three, 1));
  // The valid indexes are 0 to 2. The three calls with -1, 3 and 9 each show the message once,
  // which the vector of three equal texts checks. GetSubArray reports a bad index too, although
  // this array has no sub-arrays.
  EXPECT_EQ(a.GetIntPointer(-1), nullptr);
  EXPECT_FALSE(a.SetInt(3, 1));
  EXPECT_EQ(a.GetSubArray(9), nullptr);
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>(3, "データー範囲外のアクセス【IVMArray】"));
}

TEST_F(NativeAccessTest, ArrayReallocKeepsElementsAndMakesNewOnes) {
  IVMArray& ints = Array(VMT_ARRAY_INT);
  const int three = 3, five = 5, zero = 0, two = 2;
  ASSERT_TRUE(ints.Alloc(&three, 1));
  for (int i = 0; i < 3; ++i) ints.SetInt(i, 10 + i);
  // Growing from 3 to 5 keeps 10, 11 and 12 and sets the two new ints to 0.
  ASSERT_TRUE(ints.Realloc(&five, 1));
  std::vector<int> values;
  for (int i = 0; i < 5; ++i) values.push_back(*ints.GetIntPointer(i));
  EXPECT_EQ(values, (std::vector<int>{10, 11, 12, 0, 0}));
  ASSERT_TRUE(ints.Realloc(&two, 1));
  EXPECT_EQ(ints.GetNumof(), 2);
  // A size of 0 is a valid request that empties the array, but a count of 0 sizes is refused by
  // Realloc below. Alloc differs: it accepts a count of 0 and empties the array.
  ASSERT_TRUE(ints.Realloc(&zero, 1));
  EXPECT_EQ(ints.GetNumof(), 0);
  EXPECT_FALSE(ints.Realloc(&five, 0));

  IVMArray& texts = Array(VMT_ARRAY_STRING);
  ASSERT_TRUE(texts.Realloc(&three, 1));  // unallocated: allocated anew
  ASSERT_TRUE(texts.SetString(0, "first"));
  ASSERT_TRUE(texts.Realloc(&five, 1));
  // New string elements get a page of their own, so a caller finds an empty string there and not a
  // null pointer.
  ASSERT_NE(texts.GetString(4), nullptr);
  EXPECT_STREQ(texts.GetString(4)->Get(), "");
  EXPECT_STREQ(texts.GetString(0)->Get(), "first");
  EXPECT_EQ(texts.GetIntPointer(0), nullptr);
  EXPECT_TRUE(texts.Free());
  EXPECT_EQ(texts.GetNumof(), 0);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(NativeAccessTest, ArraysOfFloatsAndStructs) {
  IVMArray& floats = Array(VMT_ARRAY_FLOAT);
  const int two = 2;
  ASSERT_TRUE(floats.Alloc(&two, 1));
  EXPECT_TRUE(floats.SetFloat(1, 0.75f));
  EXPECT_EQ(*floats.GetFloatPointer(1), 0.75f);
  // Writes of another type are refused, not converted: 3 does not become 3.0f.
  EXPECT_FALSE(floats.SetInt(1, 3));
  EXPECT_FALSE(floats.SetString(1, "x"));
  EXPECT_EQ(floats.GetStructName(), nullptr);

  IVMArray& points = Array(VMT_ARRAY_STRUCT, m_point);
  ASSERT_TRUE(points.Alloc(&two, 1));
  EXPECT_STREQ(points.GetStructName(), "Point");
  // Alloc has already made a struct for each element, so GetStruct works without anything being
  // stored first.
  IVMStruct* p = points.GetStruct(1);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->GetName(), "Point");
  EXPECT_EQ(points.GetString(1), nullptr);
}

TEST_F(NativeAccessTest, StructMembersByType) {
  int32_t n = -1;
  // Construct::Skip builds the page and its member pages without running constructors.
  ASSERT_TRUE(m_table.NewStructPage(m_point, n, Construct::Skip));
  IVMStruct& s = *Page(n).StructWrapper();
  EXPECT_STREQ(s.GetName(), "Point");
  EXPECT_EQ(s.GetNumof(), 6);
  EXPECT_EQ(s.GetType(kY), VMT_FLOAT);

  EXPECT_TRUE(s.SetInt(kX, 5));
  EXPECT_EQ(*s.GetIntPointer(kX), 5);
  // Bool members have no setter of their own here and are written through SetInt.
  EXPECT_TRUE(s.SetInt(kOn, 1));
  EXPECT_TRUE(s.SetFloat(kY, 2.5f));
  // Cells are 32-bit integers, so a float is stored as its bit pattern: 2.5f is kept as
  // 0x40200000, not rounded to 2.
  EXPECT_EQ(Page(n).Cells()[kY], std::bit_cast<int32_t>(2.5f));
  EXPECT_TRUE(s.SetString(kName, "named"));
  EXPECT_STREQ(s.GetString(kName)->Get(), "named");
  ASSERT_NE(s.GetStruct(kInner), nullptr);
  EXPECT_STREQ(s.GetStruct(kInner)->GetName(), "Inner");
  ASSERT_NE(s.GetArray(kList), nullptr);
  // No Alloc has run on this member, so it answers its array code; an allocated innermost level
  // answers VMT_INT.
  EXPECT_EQ(s.GetArray(kList)->GetElementType(), VMT_ARRAY_INT);

  // Wrong member types answer the failure value without a message.
  EXPECT_EQ(s.GetIntPointer(kY), nullptr);
  EXPECT_EQ(s.GetFloatPointer(kX), nullptr);
  EXPECT_FALSE(s.SetString(kX, "no"));
  EXPECT_EQ(s.GetArray(kName), nullptr);
  EXPECT_EQ(m_boxes.Count(), 0u);

  // The valid member indexes are 0 to 5. Unlike a wrong member type, a bad index shows a message,
  // one for each of these two calls.
  EXPECT_EQ(s.GetType(-1), -1);
  EXPECT_FALSE(s.SetInt(6, 1));
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>(2, "データ範囲外のアクセス【 IVMStruct 】"));
}

// A member cell naming a page of another kind (a string cell naming an array, a struct cell
// naming a string, an array cell naming a struct) gives no wrapper and no write.
TEST_F(NativeAccessTest, MemberCellsNamingAnotherKindGiveNothing) {
  int32_t n = -1;
  ASSERT_TRUE(m_table.NewStructPage(m_point, n, Construct::Skip));
  int32_t other = -1;
  ASSERT_TRUE(m_table.NewStructPage(m_inner, other, Construct::Skip));
  const int32_t text = m_table.NewStringPageFrom("text");
  const int32_t ints = m_table.NewArrayPage(VMT_ARRAY_INT, -1);
  CPage& point = Page(n);
  // The cells own the pages they name, and no reference is added for the page numbers swapped in
  // below. The original numbers therefore have to go back at the end, or teardown would drop the
  // wrong pages.
  const int32_t kept[3] = {point.Cells()[kName], point.Cells()[kInner], point.Cells()[kList]};
  point.Cells()[kName] = ints;
  point.Cells()[kInner] = text;
  point.Cells()[kList] = other;
  IVMStruct& s = *point.StructWrapper();
  EXPECT_EQ(s.GetString(kName), nullptr);
  EXPECT_FALSE(s.SetString(kName, "overwrite"));
  EXPECT_EQ(s.GetStruct(kInner), nullptr);
  EXPECT_EQ(s.GetArray(kList), nullptr);
  // The refused SetString must not have written text into the array page: its memory is still
  // empty.
  EXPECT_EQ(Page(ints).m_memory.m_size, 0);
  EXPECT_EQ(Page(text).Text(), std::string("text"));
  point.Cells()[kName] = kept[0];
  point.Cells()[kInner] = kept[1];
  point.Cells()[kList] = kept[2];
}

TEST_F(NativeAccessTest, MemoryViewCountsWithoutEverFreeing) {
  const int32_t n = m_table.NewStringPageFrom("abc");
  IMemory* memory = Page(n).MemoryWrapper();
  // Three characters and the terminator.
  EXPECT_EQ(memory->GetSize(), 4);
  EXPECT_EQ(memory->AddRef(), 2);
  EXPECT_EQ(memory->Release(), 1);
  // The count starts at 1 and stops at 0 instead of turning negative. Reaching 0 does not destroy
  // the view, as the page still hands out the same pointer.
  EXPECT_EQ(memory->Release(), 0);
  EXPECT_EQ(memory->Release(), 0);
  EXPECT_EQ(Page(n).MemoryWrapper(), memory);
  EXPECT_TRUE(memory->Realloc(8));
  EXPECT_STREQ(static_cast<const char*>(memory->GetPtr()), "abc");
  EXPECT_FALSE(memory->Alloc(-1));
  memory->Free();
  EXPECT_EQ(memory->GetPtr(), nullptr);
}

// The global view through the VM, over a started program's global page.
TEST(NativeGlobalTest, GlobalsReadAndWriteInPlace) {
  vmtest::VMRun run;
  // The order of the AddGlobal calls fixes the indexes 0 to 5 used below. Inner must exist first,
  // because the third global refers to its index.
  const int inner = run.w.AddStruct("Inner", {Var("v", VMT_INT)});
  run.w.AddGlobal(Var("count", VMT_INT));
  run.w.AddGlobal(Var("title", VMT_STRING));
  run.w.AddGlobal(Var("inner", VMT_STRUCT, inner));
  run.w.AddGlobal(Var("scores", VMT_ARRAY_INT, -1, 1));
  run.w.AddGlobal(Var("handler", VMT_DELEGATE));
  run.w.AddGlobal(Var("speed", VMT_FLOAT));
  run.BeginMain();
  run.EndMain();
  IVM* fresh = halm3vm::CreateVM(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetInterface(kGuidVMGlobal), nullptr);  // no globals yet
  fresh->Release();
  // The interface is looked up only after the start, since a VM without globals answers null for
  // it, as the fresh one just did.
  ASSERT_TRUE(run.Start());

  auto g = Lookup<IVMGlobal>(&run.vm());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetNumof(), 6);
  EXPECT_STREQ(g->GetName(1), "title");
  EXPECT_EQ(g->GetType(2), VMT_STRUCT);
  // GetType answers a bad index quietly: the message count is still 0 further down. GetName, Set
  // and Get do show a message.
  EXPECT_EQ(g->GetType(6), -1);

  const int value = 17;
  EXPECT_TRUE(g->Set(0, &value));
  // For int and float globals Get returns a pointer to the value itself, and Set reads the new
  // value through the pointer it is given.
  EXPECT_EQ(*static_cast<int*>(g->Get(0)), 17);
  const float speed = 0.5f;
  EXPECT_TRUE(g->Set(5, &speed));
  EXPECT_EQ(*static_cast<float*>(g->Get(5)), 0.5f);

  // A string global keeps its page; the text is copied into it.
  const int32_t titlePage = run.vm().Pages().GetPage(run.vm().GlobalPage())->Cells()[1];
  EXPECT_TRUE(g->Set(1, "Title"));
  EXPECT_EQ(run.vm().Pages().GetPage(run.vm().GlobalPage())->Cells()[1], titlePage);
  // Get returns an untyped pointer, so the caller must cast by the type of the global: IString for
  // a string, IVMStruct for a struct, IVMArray for an array.
  EXPECT_STREQ(static_cast<IString*>(g->Get(1))->Get(), "Title");
  EXPECT_STREQ(static_cast<IVMStruct*>(g->Get(2))->GetName(), "Inner");
  EXPECT_EQ(static_cast<IVMArray*>(g->Get(3))->GetElementType(), VMT_ARRAY_INT);
  // A delegate global has no view, so the result is null, and no message is shown.
  EXPECT_EQ(g->Get(4), nullptr);
  EXPECT_EQ(run.boxes.Count(), 0u);

  // Struct, array and delegate cells own pages: no raw number goes into them.
  EXPECT_FALSE(g->Set(2, &value));
  EXPECT_FALSE(g->Set(3, &value));
  EXPECT_FALSE(g->Set(4, &value));
  EXPECT_EQ(g->GetName(6), nullptr);
  EXPECT_FALSE(g->Set(-1, &value));
  EXPECT_EQ(g->Get(6), nullptr);
  // One text per refused call, in call order: three for the cells that own pages, then GetName(6),
  // Set(-1) and Get(6). The text from Get is spelled slightly differently from the two before it,
  // and the comparison is exact.
  EXPECT_EQ(run.boxes.Texts(), (std::vector<std::string>{
                                   "このメンバには設定できない【IVMGlobal】",
                                   "このメンバには設定できない【IVMGlobal】",
                                   "このメンバには設定できない【IVMGlobal】",
                                   "データー範囲外のアクセス【IVMGlobal】",
                                   "データー範囲外のアクセス【IVMGlobal】",
                                   "データ範囲外のアクセス【IVMGlobal】",
                               }));
}
