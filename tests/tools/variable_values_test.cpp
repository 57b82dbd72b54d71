// Variables of a paused VM read through its debug views (a stand-in heap): name lookup through
// frames, this objects and globals; values by type with members, elements and references; the
// bounds on damaged or cyclic heaps; variable-source records; and the value-tip texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iface/debug.h"
#include "platform/codepage.h"
#include "support/fake_vm_debug.h"
#include "support/library_fakes.h"
#include "tools/debugger/debug_vm.h"
#include "tools/debugger/token_result.h"
#include "tools/debugger/token_result_read.h"
#include "tools/debugger/tokens.h"

namespace {

using namespace dpanalysis;
using omrtest::DebugVar;
using omrtest::FakeVMDebug;
using omrtest::SecondCell;
using R = CTokenResult;

class VariableValuesTest : public ::testing::Test {
 protected:
  // Sets the views directly instead of calling Open, so no main system is needed. One fake object
  // stands behind all five interfaces, and whatever a test adds to m_vm is visible through each of
  // them.
  VariableValuesTest() {
    m_debug.m_vm = &m_vm;
    m_debug.m_debug = &m_vm;
    m_debug.m_setTraceCallback = &m_vm;
    m_debug.m_page = &m_vm;
    m_debug.m_zubFile = &m_vm;
  }
  R Get(const char* name) { return R::Resolve(name, &m_debug); }
  // Formats with the same two arguments throughout, so that the expected texts share one layout. A
  // value that could not be read comes out as "?".
  std::string Text(const char* name) { return Get(name).GetValueText(1, 0); }
  // Empty pages until the next page gets that number.
  void PadTo(int32_t page) {
    while (m_vm.GetNumofPage() < page) m_vm.AddPage(0, {});
  }

  FakeVMDebug m_vm;
  CDebugVM m_debug;
};

// main (the entry function) calls Obj@m, a method running on obj {x = 10, y = 11}.
TEST_F(VariableValuesTest, LookupGoesFromTheInnermostFrameOutwardThenToGlobals) {
  const int obj = m_vm.AddStruct("Obj", {DebugVar("x", 10), DebugVar("y", 10)});
  const int main = m_vm.AddFunction("main", {DebugVar("c", 10), DebugVar("x", 10)});
  // The method's own "x" hides the member, the caller's local and the global of that name. The
  // three variables called "i" test which of several equal names in one frame is taken.
  const int method = m_vm.AddFunction(
      "Obj@m", {DebugVar("x", 10), DebugVar("i", 12), DebugVar("i", 10), DebugVar("i", 10)});
  m_vm.AddGlobal(DebugVar("x", 10));
  m_vm.AddGlobal(DebugVar("g", 10));
  m_vm.AddGlobal(DebugVar("y", 10));
  m_vm.AddGlobalPage({1, 2, 3});
  const int32_t object = m_vm.AddStructPage(obj, {10, 11});
  m_vm.PushCall(m_vm.AddLocalPage(main, {40, 41}));
  // The first "i" is a text whose page is gone: the next readable "i" wins.
  m_vm.PushCall(m_vm.AddLocalPage(method, {100, 999, 6, 7}, object));
  // The frame names its object and the stack of this objects holds it too; both describe the same
  // call.
  m_vm.PushThis(object);

  struct Row {
    const char* name;
    int32_t value;
    int32_t scope;
  };
  // Every candidate has its own number, so the value alone tells where it was found: "x" would be
  // 10 from the object, 41 from main and 1 from the globals. "y" comes from the object before the
  // global 3, and "c" exists just in the caller.
  for (const Row& row :
       {Row{"x", 100, kScopeLocal}, Row{"y", 11, kScopeMember}, Row{"c", 40, kScopeLocal},
        Row{"g", 2, kScopeGlobal}, Row{"i", 6, kScopeLocal}}) {
    SCOPED_TRACE(row.name);
    const R value = Get(row.name);
    EXPECT_TRUE(value.m_valid);
    EXPECT_EQ(value.m_intValue, row.value);
    EXPECT_EQ(value.m_scope, row.scope);
    EXPECT_EQ(value.m_name, row.name);
  }
  // The cell a plain variable lives in.
  EXPECT_EQ(Get("y").m_page, object);
  EXPECT_EQ(Get("y").m_slot, 1);
  // Names must match whole, with case and without trimming. A failed lookup still carries the name
  // that was asked for.
  for (const char* missing : {"nope", "X", "x "}) {
    const R value = Get(missing);
    EXPECT_FALSE(value.m_valid) << missing;
    EXPECT_EQ(value.m_name, missing);
  }
  const R offline = R::Resolve("x", nullptr);
  EXPECT_FALSE(offline.m_valid);
  EXPECT_EQ(offline.m_name, "x");
  // Only the entry function on the stack: its frame is still read.
  FakeVMDebug alone;
  const int f = alone.AddFunction("main", {DebugVar("c", 10)});
  alone.PushCall(alone.AddLocalPage(f, {8}));
  // Only these two views are set. Looking up a local must therefore work without the others, which
  // stay unset.
  CDebugVM connection;
  connection.m_page = &alone;
  connection.m_zubFile = &alone;
  EXPECT_EQ(R::Resolve("c", &connection).m_intValue, 8);
}

TEST_F(VariableValuesTest, ValueTextsByType) {
  const int s = m_vm.AddStruct("S", {DebugVar("a", 10), DebugVar("b", 11)});
  const int empty = m_vm.AddStruct("Empty", {});
  const int leaf = m_vm.AddStruct("Leaf", {DebugVar("v", 10)});
  const int inner = m_vm.AddStruct("Inner", {DebugVar("l", 13), DebugVar("a", 14)});
  const int outer = m_vm.AddStruct("Outer", {DebugVar("in", 13), DebugVar("n", 10)});
  // A reference to an int fills two cells, so "after" lies in cell 2. Taking the member number as
  // cell number would read the 7 instead of 42.
  const int afterRef =
      m_vm.AddStruct("P", {DebugVar("r", 18), SecondCell(18), DebugVar("after", 10)});
  // Padding fixes the next page numbers at 3 and 4, so the expected texts can spell them out; the
  // asserts catch a fake that numbers its pages differently.
  PadTo(3);
  // Eight cells with the 5 in the last, so the references below can point at page 3, cell 7. A
  // reader that ignored the cell number would find 0.
  ASSERT_EQ(m_vm.AddPage(1, {0, 0, 0, 0, 0, 0, 0, 5}), 3);
  ASSERT_EQ(m_vm.AddStructPage(s, {1, FakeVMDebug::Bits(2.0f)}), 4);
  std::vector<int32_t> many;
  // Makes 25 elements from 10 to 34, enough for two full rows of ten and one of five.
  for (int i = 10; i < 35; ++i) many.push_back(i);
  const int32_t leafPage = m_vm.AddStructPage(leaf, {1});
  const int32_t innerPage = m_vm.AddStructPage(inner, {leafPage, m_vm.AddArrayPage(14, {1})});
  struct Global {
    const char* name;
    int32_t type;
    int32_t cell;
    const char* text;
  };
  // Elements are padded to the widest one: next to "-100, " the 7 gets six characters as well.
  // Types and names of members are padded into columns. Structures and arrays more than one level
  // below the printed value shorten to "{...}", and a missing page gives "?".
  const std::vector<Global> globals = {
      {"x", 10, 5, "5"},
      {"f", 11, FakeVMDebug::Bits(1.5f), "1.500000"},
      {"b", 47, 2, "true"},
      {"t", 12, m_vm.AddStringPage("hi"), "\"hi\""},
      {"s", 13, 4, "{\nint a   : 1\nfloat b : 2.000000\n}"},
      {"rs", 21, 4, "Pointer(4) -> {\nint a   : 1\nfloat b : 2.000000\n}"},
      {"arr", 14, m_vm.AddArrayPage(14, {1, 2, 3}), "{\n    1, 2, 3, \n}"},
      {"many", 14, m_vm.AddArrayPage(14, many),
       "{\n    10, 11, 12, 13, 14, 15, 16, 17, 18, 19, \n"
       "    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, \n    30, 31, 32, 33, 34, \n}"},
      {"widths", 14, m_vm.AddArrayPage(14, {7, -100}), "{\n    7,    -100, \n}"},
      {"e", 13, m_vm.AddStructPage(empty, {}), "{ }"},
      {"o", 13, m_vm.AddStructPage(outer, {innerPage, 3}),
       "{\nInner in : {\n    Leaf l      : {...}\n    array@int a : {...}\n}\nint n    : 3\n}"},
      {"d0", 63, -1, "[]"},
      {"d3", 63, m_vm.AddDelegatePage(3), "[3]"},
      {"p", 13, m_vm.AddStructPage(afterRef, {3, 7, 42}),
       "{\nref int r : Pointer(3, 7) -> 5\nint after : 42\n}"},
      {"gone", 13, 9999, "?"},
  };
  std::vector<int32_t> cells;
  for (const Global& g : globals) {
    m_vm.AddGlobal(DebugVar(g.name, g.type));
    // One cell per row, so a variable's number is also its cell number. The two-cell reference
    // comes last in order not to shift the others.
    cells.push_back(g.cell);
  }
  // A reference to an int takes two cells: the page, then the cell within it.
  m_vm.AddGlobal(DebugVar("r", 18));
  m_vm.AddGlobal(SecondCell(18));
  cells.insert(cells.end(), {3, 7});
  m_vm.AddGlobalPage(cells);

  for (const Global& g : globals) EXPECT_EQ(Text(g.name), g.text) << g.name;
  // The description puts scope, type and name in front of the same value text, and for a reference
  // it also shows the page and cell of the target.
  EXPECT_EQ(Get("x").GetDescription(), platform::Sys("ｸﾞﾛｰﾊﾞﾙ int x = 5"));
  EXPECT_EQ(Get("r").GetDescription(), platform::Sys("ｸﾞﾛｰﾊﾞﾙ ref int r = Pointer(3, 7) -> 5"));
  // Three cells but two members: the second cell of the reference is not a child of its own.
  EXPECT_EQ(Get("p").m_children.size(), 2u);
  // The reference holds its target's value and names the target's cell.
  const R r = Get("r");
  EXPECT_EQ(r.m_intValue, 5);
  EXPECT_EQ(r.m_page, 3);
  EXPECT_EQ(r.m_slot, 7);
}

// Arrays below arrays, of texts and of structs; element access through the condition nodes.
TEST_F(VariableValuesTest, ArraysReadTheirElementTypeAndSubArrays) {
  const int pt = m_vm.AddStruct("Pt", {DebugVar("x", 10)});
  const int32_t row0 = m_vm.AddArrayPage(14, {1, 2});
  const int32_t row1 = m_vm.AddArrayPage(14, {3, 4});
  // The 1 is the number of dimensions below the outer array, whose cells therefore hold the page
  // numbers of the rows.
  const int32_t grid = m_vm.AddArrayPage(14, {row0, row1}, 1);
  // Page 9999 does not exist. That element shows as "?" and the one beside it stays readable.
  const int32_t texts = m_vm.AddArrayPage(16, {m_vm.AddStringPage("a"), 9999});
  const int32_t points = m_vm.AddArrayPage(17, {m_vm.AddStructPage(pt, {7})});
  const int32_t flags = m_vm.AddArrayPage(50, {0, 1});
  for (auto [name, type] : {std::pair{"grid", 14}, std::pair{"texts", 16}, std::pair{"points", 17},
                            std::pair{"flags", 50}})
    m_vm.AddGlobal(DebugVar(name, type));
  m_vm.AddGlobal(DebugVar("rgrid", 22));
  m_vm.AddGlobalPage({grid, texts, points, flags, grid});

  // The subscript node takes the index first and the array second. The array node is moved in, so
  // nesting the calls builds longer accesses from the inside out.
  auto at = [](TokenPtr array, int32_t index) {
    return std::make_unique<CArraySubscriptToken>(
        std::make_unique<CValueLiteralToken>(R::Int(index)), std::move(array));
  };
  for (const char* name : {"grid", "rgrid"}) {
    // Reads grid[1][0]: the inner call picks the row {3, 4} and the outer one its first element.
    // Through the reference "rgrid" the result must be the same.
    const R cell = at(at(std::make_unique<CVariableToken>(name), 1), 0)->Evaluate(&m_debug);
    EXPECT_TRUE(cell.m_valid) << name;
    EXPECT_EQ(cell.m_type, 10) << name;
    EXPECT_EQ(cell.m_intValue, 3) << name;
  }
  const R gridValue = Get("grid");
  EXPECT_EQ(gridValue.m_dimensions, 1);
  // A sub-array is a child that names its own page, which is what lets a further subscript go on
  // from there.
  EXPECT_EQ(gridValue.m_children[1].m_page, row1);
  EXPECT_EQ(gridValue.GetValueText(1, 0),
            "{\n    {\n        1, 2, \n    }, {\n        3, 4, \n    }, \n}");
  const std::string prefix = "Pointer(" + std::to_string(grid) + ") -> ";
  // Compares just the start, built from the actual page number; the rest is the text of the grid
  // itself, checked above.
  EXPECT_EQ(Text("rgrid").substr(0, prefix.size()), prefix);
  EXPECT_EQ(Text("texts"), "{\n    \"a\", ?,   \n}");
  const R point = Get("points").m_children.at(0);
  EXPECT_EQ(point.m_type, 13);
  EXPECT_EQ(point.m_structName, "Pt");
  EXPECT_EQ(point.m_children.at(0).m_intValue, 7);
  EXPECT_EQ(Text("flags"), "{\n    false, true,  \n}");
}

// Locals and members of array-of-function, reference-to-array-of-function and
// reference-to-delegate types read as globals of those types do.
TEST_F(VariableValuesTest, FunctionArraysAndDelegateReferencesReadWhereverTheyLive) {
  const int f = m_vm.AddFunction(
      "main", {DebugVar("fs", 30), DebugVar("rfs", 32), DebugVar("rd", 67), DebugVar("d", 63)});
  const int32_t functions = m_vm.AddArrayPage(30, {1, 2});
  const int32_t delegate = m_vm.AddDelegatePage(2);
  // "fs" and "rfs" hold the same page, so the array and the reference to it must give the same two
  // elements. The -1 means that no delegate is set, which reads as an empty list.
  m_vm.PushCall(m_vm.AddLocalPage(f, {functions, functions, delegate, -1}));
  for (const char* name : {"fs", "rfs"}) {
    const R value = Get(name);
    EXPECT_TRUE(value.m_valid) << name;
    EXPECT_EQ(value.m_children.size(), 2u) << name;
  }
  EXPECT_EQ(Text("rd"), "Pointer(" + std::to_string(delegate) + ") -> [2]");
  EXPECT_EQ(Text("d"), "[]");
}

// Damaged pages: no zero byte, a size that is no multiple of a cell, cells and pages that are
// not there. Nothing outside a page is read.
TEST_F(VariableValuesTest, ReadingStaysInsideEveryPage) {
  const int two = m_vm.AddStruct("Two", {DebugVar("a", 10), DebugVar("b", 10)});
  const int refs = m_vm.AddStruct("Refs", {DebugVar("r", 19), SecondCell(19)});
  const int32_t unended = m_vm.AddBytesPage(2, {'a', 'b', 'c'});
  // Six bytes hold the first member and half of the second, so "a" reads as 1 and "b" as "?"
  // instead of picking up what lies behind the page.
  const int32_t shortStruct = m_vm.AddBytesPage(4, {1, 0, 0, 0, 2, 0});
  // A page made from raw bytes has no structure yet, and without one its members could not be
  // named.
  m_vm.GetPage(shortStruct)->structIndex = two;
  const int32_t target = m_vm.AddPage(1, {0});
  // This object ends after the first cell of its reference, so the cell number is missing. The
  // next one has both cells, but names cell 5 of a page that has one.
  const int32_t lastCell = m_vm.AddStructPage(refs, {target});
  const int32_t badSlot = m_vm.AddStructPage(refs, {target, 5});
  const int32_t removed = m_vm.AddStringPage("gone");
  m_vm.RemovePage(removed);
  for (auto [name, type] : {std::pair{"t", 12}, std::pair{"two", 13}, std::pair{"last", 13},
                            std::pair{"slot", 13}, std::pair{"gone", 12}, std::pair{"past", 10}})
    m_vm.AddGlobal(DebugVar(name, type));
  // Five cells for six globals: "past" has the number 5 and finds no cell, although its name is
  // known.
  m_vm.AddGlobalPage({unended, shortStruct, lastCell, badSlot, removed});

  EXPECT_EQ(Text("t"), "\"abc\"");
  EXPECT_EQ(Text("two"), "{\nint a : 1\nint b : ?\n}");
  EXPECT_EQ(Text("last"), "{\nref float r : ?\n}");
  EXPECT_EQ(Text("slot"), "{\nref float r : ?\n}");
  EXPECT_FALSE(Get("gone").m_valid);
  EXPECT_FALSE(Get("past").m_valid);  // its cell lies past the global page
}

// A struct whose member refers back to it, and a chain of references longer than reading goes.
TEST_F(VariableValuesTest, CyclesAndDeepChainsEndTheRead) {
  const int node = m_vm.AddStruct("Node", {DebugVar("next", 21), DebugVar("v", 10)});
  // The 0 is a placeholder, replaced on the next line once the page's own number is known.
  const int32_t self = m_vm.AddStructPage(node, {0, 9});
  m_vm.SetCell(self, 0, self);
  const int kChain = 200;
  std::vector<int32_t> chain;
  for (int i = 0; i < kChain; ++i) chain.push_back(m_vm.AddStructPage(node, {-1, i}));
  // Links each page to the next; the last keeps -1 and ends the chain. The second member holds the
  // position, so the loop below can tell how far it has come.
  for (int i = 0; i + 1 < kChain; ++i) m_vm.SetCell(chain[size_t(i)], 0, chain[size_t(i) + 1]);
  m_vm.AddGlobal(DebugVar("self", 13));
  m_vm.AddGlobal(DebugVar("head", 13));
  m_vm.AddGlobalPage({self, chain[0]});

  // The page is entered once. Meeting it again on the same path gives "?" for the reference, while
  // the member after it is still read.
  EXPECT_EQ(Text("self"), "{\nref Node next : ?\nint v         : 9\n}");
  R link = Get("head");
  int readable = 0;
  while (link.m_valid && !link.m_children.empty()) {
    EXPECT_EQ(link.m_children[1].m_intValue, readable);
    ++readable;
    R next = link.m_children[0];  // not assigned from inside itself
    link = std::move(next);
  }
  // The chain must be longer than kMaxDepth for this to test the limit. If the limit is ever
  // raised to 200 or more, kChain has to grow with it.
  EXPECT_EQ(readable, int(CVMReadContext::kMaxDepth));
  // A page met twice on different paths is read on both.
  const int pair = m_vm.AddStruct("Pair", {DebugVar("l", 21), DebugVar("r", 21)});
  const int32_t shared = m_vm.AddStructPage(node, {-1, 5});
  m_vm.AddGlobal(DebugVar("pair", 13));
  // Repeats the first two cells because a global finds its value by its number, and "pair" is the
  // third.
  m_vm.AddGlobalPage({self, chain[0], m_vm.AddStructPage(pair, {shared, shared})});
  const R both = Get("pair");
  EXPECT_TRUE(both.m_children[0].m_valid);
  EXPECT_TRUE(both.m_children[1].m_valid);
}

// Both members of each pair lead to the same next pair, 40 levels down: 2^40 paths, each within
// the depth limit and free of cycles. The read stops after its page budget instead.
TEST_F(VariableValuesTest, SharedPagesBelowManyBranchesStopAtThePageBudget) {
  const int pair = m_vm.AddStruct("Pair", {DebugVar("l", 21), DebugVar("r", 21)});
  const int kLevels = 40;
  int32_t next = -1;
  // Makes just 40 pages, but both cells of each lead to the same page below, so the paths double
  // at every level.
  for (int i = 0; i < kLevels; ++i) next = m_vm.AddStructPage(pair, {next, next});
  m_vm.AddGlobal(DebugVar("top", 13));
  m_vm.AddGlobalPage({next});

  const R top = Get("top");
  ASSERT_TRUE(top.m_valid);
  // The first branch is read to its end; the budget runs out inside it, so the last branch of
  // the top pair is cut and shows as not valid.
  EXPECT_FALSE(top.m_children[1].m_valid);
  EXPECT_TRUE(top.GetValueText(0, 0).ends_with("}\nref Pair r : ?\n}")) << top.GetValueText(0, 0);
  size_t read = 0;
  int leftDepth = 0;
  // Walks the result with an explicit stack of pointers into "top". That value is const and
  // outlives the walk, so the pointers stay valid.
  std::vector<const R*> open{&top};
  while (!open.empty()) {
    const R* value = open.back();
    open.pop_back();
    // A structure that was read is valid and has children, so this counts the pages taken from the
    // budget. References that were cut or hold -1 are not counted.
    if (!value->m_valid || value->m_children.empty()) continue;
    ++read;
    for (const R& child : value->m_children) open.push_back(&child);
  }
  // Follows the first member down as far as it was read. Reaching all 40 levels shows that the
  // budget, and not the depth limit, ended the read.
  for (const R* left = &top; left->m_valid && !left->m_children.empty();
       left = &left->m_children[0])
    ++leftDepth;
  EXPECT_EQ(read, CVMReadContext::kMaxPagesRead);
  EXPECT_EQ(leftDepth, kLevels);
  // The budget belongs to one read: the next read starts afresh.
  EXPECT_TRUE(Get("top").m_children[0].m_valid);
}

TEST_F(VariableValuesTest, ReferencesCompareWithNullAndTheirTargets) {
  const int s = m_vm.AddStruct("S", {DebugVar("a", 10)});
  const int32_t object = m_vm.AddStructPage(s, {1});
  const int f =
      m_vm.AddFunction("main", {DebugVar("n", 10), DebugVar("r", 18), SecondCell(18),
                                DebugVar("o", 13), DebugVar("ro", 21), DebugVar("dead", 21)});
  // The cells follow the variables: "n" in 0, "r" in 1 and 2, "o" in 3, "ro" in 4 and "dead" in 5.
  // "o" and "ro" hold the same page.
  const int32_t frame = m_vm.AddLocalPage(f, {4, 0, 0, object, object, 9999});
  // The frame's page number is known only now. Cell 2 stays 0, so the reference points at cell 0
  // of this same frame.
  m_vm.SetCell(frame, 1, frame);  // r refers to n
  m_vm.PushCall(frame);

  // Compares for equality, so 1 means that both sides are the same. The left side is named and the
  // right side may be a variable or the null node.
  auto compare = [&](const char* l, TokenPtr r) {
    return CRefCompareToken(true, std::make_unique<CVariableToken>(l), std::move(r))
        .Evaluate(&m_debug);
  };
  auto var = [](const char* name) { return std::make_unique<CVariableToken>(name); };
  // A reference to a page that does not exist counts as null, although its cell holds 9999 and not
  // -1.
  EXPECT_EQ(compare("dead", std::make_unique<CNullToken>()).m_intValue, 1);
  EXPECT_EQ(compare("ro", std::make_unique<CNullToken>()).m_intValue, 0);
  EXPECT_EQ(compare("ro", var("o")).m_intValue, 1);
  EXPECT_EQ(compare("r", var("n")).m_intValue, 1);
  // A plain int is not a reference, so comparing it with null gives no result at all instead of
  // false, and so does a name that is not found.
  EXPECT_FALSE(compare("n", std::make_unique<CNullToken>()).m_valid);
  EXPECT_FALSE(compare("missing", std::make_unique<CNullToken>()).m_valid);
}

// A variable-source record of the debug information.
struct Record : IDebugFileVarSource {
  // The defaults describe an int constant's neutral neighbours: scope 0, cell 0 and no function.
  // GetValue5 hands out the index, GetValue6 the function and GetExtraInt2 the constant's number.
  int scope = 0, type = 10, index = 0, function = -1, extraInt = 0;
  float extraFloat = 0;
  std::string name = "c", typeName, extraText;
  int GetNumber() override { return scope; }
  int GetType() override { return type; }
  // The pointer is into the record's own string, so the record must outlive its use and the name
  // must not change meanwhile.
  const char* GetName() override { return name.c_str(); }
  int GetValue1() override { return 0; }
  int GetValue2() override { return 0; }
  int GetValue3() override { return 0; }
  int GetValue4() override { return 0; }
  int GetValue5() override { return index; }
  int GetValue6() override { return function; }
  int GetDimensions() override { return 0; }
  const char* GetTypeName() override { return typeName.c_str(); }
  // Differs from the extraInt the tests set, so a constant read from the wrong getter would show
  // as -1.
  int GetExtraInt1() override { return -1; }
  int GetExtraInt2() override { return extraInt; }
  float GetExtraFloat() override { return extraFloat; }
  const char* GetExtraString() override { return extraText.c_str(); }
};

TEST_F(VariableValuesTest, VariableSourcesReadByScopeAndConstsByValue) {
  // Each place has a variable named "c" with its own value: 11 as global, 22 in the helper, 33 in
  // the object and 44 in the method. The number read tells which place was used.
  const int s = m_vm.AddStruct("S", {DebugVar("a", 10), DebugVar("c", 10)});
  const int32_t object = m_vm.AddStructPage(s, {1, 33});
  const int helper = m_vm.AddFunction("helper", {DebugVar("c", 10)});
  const int method = m_vm.AddFunction("S@m", {DebugVar("c", 10)});
  m_vm.AddGlobal(DebugVar("c", 10));
  m_vm.AddGlobalPage({11});
  m_vm.PushCall(m_vm.AddLocalPage(helper, {22}));
  m_vm.PushCall(m_vm.AddLocalPage(method, {44}, object));

  struct Row {
    const char* what;
    Record record;
    bool valid;
    int32_t type;
    int32_t intValue;
  };
  auto record = [](int scope, int type, int index, int function) {
    Record r;
    r.scope = scope, r.type = type, r.index = index, r.function = function;
    return r;
  };
  // A local is taken from the frame of the function its record names, even if that is not the
  // innermost one, and a member from the object of that frame. Constants that can be read change
  // type, 10 to 2 and 47 to 48. Records that fail keep their type and read 0.
  std::vector<Row> rows = {
      {"global", record(0, 10, 0, -1), true, 10, 11},
      {"local of a caller", record(1, 10, 0, helper), true, 10, 22},
      {"member", record(3, 10, 1, method), true, 10, 33},
      {"member of a function without this", record(3, 10, 0, helper), false, 10, 0},
      {"local of a function not on the stack", record(1, 10, 0, 7), false, 10, 0},
      {"const int", record(2, 10, 0, -1), true, 2, 4},
      {"const bool", record(2, 47, 0, -1), true, 48, 1},
      {"const struct", record(2, 13, 0, -1), false, 13, 0},
      {"other scope", record(5, 10, 0, -1), false, 10, 0},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Set on every row although constants alone use it. A variable that took its value from here
    // would read 4 and fail.
    row.record.extraInt = 4;
    // A bool constant of 2 must read as 1, so the value is reduced to true or false and not just
    // copied.
    if (row.record.type == 47) row.record.extraInt = 2;
    const R value = R::FromVarSource(&row.record, &m_debug);
    EXPECT_EQ(value.m_valid, row.valid);
    EXPECT_EQ(value.m_type, row.type);
    EXPECT_EQ(value.m_intValue, row.intValue);
    EXPECT_EQ(value.m_name, "c");
  }
  Record constant = record(2, 10, 0, -1);
  constant.extraInt = 4;
  EXPECT_EQ(R::FromVarSource(&constant, &m_debug).GetDescription(), "const int c = 4");
  Record text = record(2, 12, 0, -1);
  text.extraText = "hi";
  EXPECT_EQ(R::FromVarSource(&text, &m_debug).m_stringValue, "hi");
  Record real = record(2, 11, 0, -1);
  real.extraFloat = 2.5f;
  EXPECT_EQ(R::FromVarSource(&real, &m_debug).m_floatValue, 2.5f);
  EXPECT_FALSE(R::FromVarSource(&constant, nullptr).m_valid);
  // Without a connection even a constant is not valid, but its scope is still filled in from the
  // record.
  EXPECT_EQ(R::FromVarSource(&constant, nullptr).m_scope, kScopeConst);
  // A condition cannot name a const: lookup never reaches the debug information.
  EXPECT_EQ(Get("c").m_intValue, 44);
  EXPECT_FALSE(R::FromVarSource(nullptr, &m_debug).m_valid);
}

TEST_F(VariableValuesTest, OpenTakesTheViewsInOrderAndStopsAtTheFirstMissing) {
  EXPECT_FALSE(CDebugVM().Open());  // no main system
  omrtest::FakeSystem system;
  EXPECT_FALSE(CDebugVM().Open());  // no VM
  system.Answer(kGuidVM, static_cast<IVM*>(&m_vm));
  {
    // Its own object in its own block: the second part needs a connection that has never been
    // opened.
    CDebugVM vm;
    EXPECT_TRUE(vm.Open());
    EXPECT_EQ(vm.m_vm, &m_vm);
    // The fake has several base classes, and the cast gives the address of the one that this view
    // should point to.
    EXPECT_EQ(vm.m_zubFile, static_cast<IVMDebugZubFile*>(&m_vm));
  }
  // Withholds the trace setter, which this connection does need, unlike the variable document. The
  // debug view comes before it and is set, while the page view comes after it and stays null.
  m_vm.m_withheld = {kGuidVMSetTraceCallback};
  CDebugVM vm;
  EXPECT_FALSE(vm.Open());
  EXPECT_NE(vm.m_debug, nullptr);
  EXPECT_EQ(vm.m_page, nullptr);
}

}  // namespace
