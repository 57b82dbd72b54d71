// The script debugger's shared state and helpers: the source table, type-name texts, value types,
// tree nodes over a recording tree control, and the 24-bit pixel helpers.
#include "tools/debugger/debugger_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "support/recording_tree_control.h"
#include "tools/debugger/pixel_helpers.h"
#include "tools/debugger/tree_node.h"
#include "tools/debugger/value_type.h"

namespace {

using namespace dpanalysis;

// Works on the one global state object that the other tests also use, so what a test leaves in it
// is what the next one starts with.
TEST(DebuggerStateTest, ResetRestoresStartValuesAndKeepsThePluginSlot) {
  CDebuggerState& s = g_debuggerState;
  // The state's own address serves only as a recognisable non-null pointer. It is compared and
  // never dereferenced here.
  CApp* app = reinterpret_cast<CApp*>(&s);
  // Apart from the kept pointer, each field gets a value that differs from the one expected after
  // the reset, so a field the reset skips fails its check. Both lists hold one element.
  s = {app, 4, 9, 3, true, 2, 5, 7, {"a"}, {0}};
  ResetDebuggerState();
  EXPECT_EQ(s.m_app, app);
  EXPECT_EQ(s.m_workspaceFile, 0);
  EXPECT_EQ(s.m_handOffLine, 0);
  EXPECT_EQ(s.m_followedFile, 0);
  EXPECT_FALSE(s.m_paused);
  EXPECT_EQ(s.m_handOffFile, -1);
  EXPECT_EQ(s.m_currentFile, -1);
  EXPECT_EQ(s.m_currentLine, -1);
  EXPECT_TRUE(s.m_sourceNames.empty());
  EXPECT_TRUE(s.m_shownFlags.empty());
  // Takes the fake pointer out again, since the reset keeps it and later code would find it in the
  // global state.
  s.m_app = nullptr;
}

TEST(DebuggerStateTest, SourceTableIndexesAndExactNames) {
  EXPECT_EQ(FindSourceFile(""), -1);  // an empty table finds nothing, not even ""
  // The new entries start with empty names and a flag of 1, which is why the search for "" now
  // gives index 0.
  ASSERT_TRUE(ResetSourceTable(3));
  EXPECT_EQ(g_debuggerState.m_shownFlags, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(FindSourceFile(""), 0);
  SetSourceFileName(1, "lib\\a.src");
  SetSourceFileName(2, "lib\\a.src");
  // With three entries the valid indexes are 0 to 2. A write to 3 or -1 is dropped without growing
  // the table, and a read there gives an empty text.
  SetSourceFileName(3, "ignored");
  SetSourceFileName(-1, "ignored");
  EXPECT_EQ(g_debuggerState.m_sourceNames.size(), 3u);
  EXPECT_EQ(GetSourceFileName(1), "lib\\a.src");
  EXPECT_EQ(GetSourceFileName(-1), "");
  EXPECT_EQ(GetSourceFileName(3), "");
  EXPECT_EQ(FindSourceFile("lib\\a.src"), 1);  // the first of two
  EXPECT_EQ(FindSourceFile("lib\\A.src"), -1);
  EXPECT_EQ(FindSourceFile("lib\\a.sr"), -1);
  // The text is ten characters long, the nine of the name and a NUL. A comparison that ended at
  // the NUL would wrongly match entry 1, so the whole length has to count.
  EXPECT_EQ(FindSourceFile(std::string("lib\\a.src\0", 10)), -1);
  EXPECT_EQ(FindSourceFile("ignored"), -1);

  ASSERT_TRUE(ResetSourceTable(0));
  EXPECT_TRUE(g_debuggerState.m_sourceNames.empty());
  EXPECT_TRUE(g_debuggerState.m_shownFlags.empty());
  EXPECT_EQ(GetSourceFileName(0), "");
  EXPECT_EQ(FindSourceFile(""), -1);
}

TEST(DebuggerStateTest, TypeNamesOfEveryCode) {
  // Many rows pass a name or a dimension count that the text must not use: code 2 with "S" and 3
  // is still "int". Code 14 with 3 dimensions gives "array@int@3", but the reference code 22 with
  // 3 gives "ref array@int", without the count. Code 30 drops the count as well.
  const struct {
    int code;
    const char* name;
    int dimensions;
    const char* text;
  } cases[] = {
      {0, "S", 3, "void"},
      {2, "S", 3, "int"},
      {10, "", 0, "int"},
      {3, "", 0, "float"},
      {11, "", 0, "float"},
      {4, "", 0, "string"},
      {12, "", 0, "string"},
      {5, "S", 3, "S"},
      {13, "S", 3, "S"},
      {27, "F", 0, "F"},
      {63, "D", 0, "D"},
      {14, "", 1, "array@int"},
      {14, "", 2, "array@int@2"},
      {14, "", 3, "array@int@3"},
      {15, "", 3, "array@float@3"},
      {16, "", 0, "array@string"},
      {17, "S", 2, "array@S@2"},
      {18, "", 0, "ref int"},
      {19, "", 0, "ref float"},
      {20, "", 0, "ref string"},
      {21, "S", 2, "ref S"},
      {31, "F", 0, "ref F"},
      {67, "D", 0, "ref D"},
      {22, "", 3, "ref array@int"},
      {23, "", 3, "ref array@float"},
      {24, "", 3, "ref array@string"},
      {25, "S", 0, "ref array@S"},
      {32, "F", 3, "ref array@F"},
      {68, "D", 0, "ref array@D"},
      {26, "", 0, "IMainSystem"},
      {30, "F", 5, "array@F"},
      {66, "D", 2, "array@D"},
      {34, "", 0, "this"},
      {47, "", 0, "bool"},
      {48, "", 0, "bool"},
      {50, "", 2, "array@bool@2"},
      {51, "", 0, "ref bool"},
      {52, "", 2, "ref array@bool"},
      {99, "", 0, "???"},
      {1, "S", 0, "???"},
      {-1, "", 0, "???"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TypeName(c.code, c.name, c.dimensions), c.text) << c.code << " " << c.dimensions;
  // Only counts from 2 upwards are written out; one dimension or a negative count adds nothing.
  EXPECT_EQ(DimensionSuffix(1), "");
  EXPECT_EQ(DimensionSuffix(-4), "");
  EXPECT_EQ(DimensionSuffix(12), "@12");
}

TEST(DebuggerStateTest, ValueTypesDereferenceAndKnowArrays) {
  // Pairs of a reference code and the code it refers to. Codes 67 and 68 are not listed although
  // their texts begin with "ref", so the loop below expects them to come back unchanged.
  const std::vector<std::pair<int, int>> references = {{18, 10}, {19, 11}, {20, 12}, {21, 13},
                                                       {22, 14}, {23, 15}, {24, 16}, {25, 17},
                                                       {31, 27}, {32, 30}, {51, 47}, {52, 50}};
  // The range runs past the codes in use at both ends, so unknown codes are checked to pass
  // through unchanged too.
  for (int code = -1; code <= 70; ++code) {
    int expected = code;
    for (const auto& [from, to] : references)
      if (code == from) expected = to;
    const CValueType v(code, 3, "S");
    const CValueType d = v.Dereferenced();
    EXPECT_EQ(d.m_type, expected) << code;
    EXPECT_EQ(d.m_dimensions, 3);
    EXPECT_EQ(d.m_typeName, "S");
  }
  const std::set<int> arrays = {14, 15, 16, 17, 22, 23, 24, 25, 30, 32, 50, 52};
  for (int code = -1; code <= 70; ++code)
    EXPECT_EQ(CValueType(code, 0, "").IsArray(), arrays.count(code) == 1) << code;

  // An empty type name is replaced by "struct", also inside array texts, where the dimension
  // suffix still follows. A given name such as "P" is used as it is.
  EXPECT_EQ(CValueType(13, 0, "").GetName(), "struct");
  EXPECT_EQ(CValueType(17, 2, "").GetName(), "array@struct@2");
  EXPECT_EQ(CValueType(25, 0, "P").GetName(), "ref array@P");
}

TEST(DebuggerStateTest, TreeNodesInsertUnderTheirParentsAndFindDepthFirst) {
  omrtest::RecordingTreeControl tree;
  CTreeItemData data(2, "file", "func", 7);
  CTreeNode root;
  root.Init();
  root.m_tree = &tree;
  root.InsertItem("root", &data, 4, kNoTreeItem);
  ASSERT_EQ(tree.inserted.size(), 1u);
  EXPECT_EQ(root.m_item, 1u);
  EXPECT_EQ(root.m_name, "root");
  EXPECT_EQ(tree.inserted[0].parent, kNoTreeItem);
  EXPECT_EQ(tree.inserted[0].image, 4);
  EXPECT_EQ(tree.inserted[0].data, &data);

  // root -> a -> (x, b) and root -> b: the grandchild b comes before the later sibling b.
  auto addChild = [&](CTreeNode& parent, const char* name) {
    // The parent needs its own item before a child is added, because the child is inserted under
    // that handle. The parent's list then owns the node, and the returned raw pointer stays valid
    // when the list grows, since the node itself does not move.
    auto node = std::make_unique<CTreeNode>();
    node->m_tree = &tree;
    node->InsertItem(name, nullptr, 0, parent.m_item);
    parent.m_children.push_back(std::move(node));
    return parent.m_children.back().get();
  };
  CTreeNode* a = addChild(root, "a");
  addChild(*a, "x");
  CTreeNode* grandchild = addChild(*a, "b");
  CTreeNode* sibling = addChild(root, "b");
  EXPECT_EQ(root.FindChild("b"), grandchild);
  EXPECT_EQ(root.FindChild("a"), a);
  EXPECT_EQ(a->FindChild("b"), grandchild);
  // A search covers only what lies below the node, so neither this "b" nor the root finds itself
  // by its own name.
  EXPECT_EQ(sibling->FindChild("b"), nullptr);
  EXPECT_EQ(root.FindChild("B"), nullptr);
  EXPECT_EQ(root.FindChild("root"), nullptr);
  // Insertions are recorded in call order: root 0, a 1, x 2, grandchild b 3, sibling b 4.
  EXPECT_EQ(tree.inserted[3].parent, a->m_item);  // the grandchild b
  EXPECT_EQ(tree.inserted[4].parent, root.m_item);

  // A leaf is no node of its own: the parent keeps just its item handle in a separate list.
  const TreeItem leaf = a->AddLeaf("leaf", 6, &data);
  EXPECT_EQ(leaf, tree.inserted.back().item);
  EXPECT_EQ(tree.inserted.back().parent, a->m_item);
  EXPECT_EQ(tree.inserted.back().text, "leaf");
  EXPECT_EQ(tree.inserted.back().image, 6);
  ASSERT_EQ(a->m_leaves.size(), 1u);
  EXPECT_EQ(a->m_leaves[0].m_item, leaf);
}

TEST(DebuggerStateTest, TreeNodeClearDeletesDescendantsLeavesThenItself) {
  omrtest::RecordingTreeControl tree;
  CTreeNode root;
  root.Init();
  root.m_tree = &tree;
  root.InsertItem("root", nullptr, 0, kNoTreeItem);  // 1
  auto child = std::make_unique<CTreeNode>();
  child->m_tree = &tree;
  child->InsertItem("child", nullptr, 0, root.m_item);  // 2
  child->AddLeaf("c-leaf", 0, nullptr);                 // 3
  root.m_children.push_back(std::move(child));
  root.AddLeaf("leaf", 0, nullptr);  // 4
  tree.failInserts = true;
  EXPECT_EQ(root.AddLeaf("lost", 0, nullptr), kNoTreeItem);  // recorded, never deleted

  std::vector<TreeItem> collected;
  root.Clear(collected);
  // The child goes first, with its leaf 3 before its own item 2. Then come the root's leaf 4 and
  // last the root's item 1, so no item is deleted before those beneath it. The failed insert adds
  // no entry.
  EXPECT_EQ(collected, (std::vector<TreeItem>{3, 2, 4, 1}));
  EXPECT_EQ(tree.deleted, collected);
  EXPECT_TRUE(root.m_children.empty());
  EXPECT_TRUE(root.m_leaves.empty());
  EXPECT_EQ(root.m_item, kNoTreeItem);
  // The list is appended to and not emptied, so a second call that deletes nothing leaves the four
  // handles in place.
  root.Clear(collected);  // nothing left to delete
  EXPECT_EQ(collected.size(), 4u);
}

// Gives the three bytes in memory order, without naming them as colours. The point must lie on a
// 24-bit surface, as nothing is checked here.
std::vector<uint8_t> Pixel(win32only::CDIBSurface& s, int x, int y) {
  const uint8_t* p = s.GetPixelAddress(x, y);
  return {p[0], p[1], p[2]};
}

TEST(DebuggerStatePixelTest, FillWritesTheBytesInOrderAndCopyLandsInsideTheBorder) {
  win32only::CDIBSurface target;
  ASSERT_TRUE(target.Create(7, 4, 24));
  // Seven pixels take 21 bytes, so 11 bytes of padding end each row, and stepping by width times
  // three would drift from the second row on.
  ASSERT_EQ(target.GetPitch(), 32);  // rows padded: the helpers must step by the pitch
  FillRect24(target, 1, 1, 3, 2, 0x10, 0x20, 0x30);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
      EXPECT_EQ(Pixel(target, x, y),
                inside ? std::vector<uint8_t>({0x10, 0x20, 0x30}) : std::vector<uint8_t>({0, 0, 0}))
          << x << "," << y;
    }

  win32only::CDIBSurface source;
  ASSERT_TRUE(source.Create(4, 3, 24));  // pitch 16, the target's 32
  // Each source pixel carries its own coordinates, so a shifted copy shows. The constant third
  // byte tells the copied pixel (0, 0) from the untouched zero background.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) FillRect24(source, x, y, 1, 1, uint8_t(x), uint8_t(y), 0xEE);
  win32only::CDIBSurface copy;
  ASSERT_TRUE(copy.Create(7, 4, 24));
  // Copies 4 by 2 pixels from the source's top left corner to (2, 1). The target's pixel (3, 2)
  // must therefore hold the source's (1, 1), bytes 1, 1, 0xEE, while the source's third row is
  // left out.
  CopyRect24(copy, source, 4, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      const std::vector<uint8_t> want =
          inside ? std::vector<uint8_t>({uint8_t(x - 2), uint8_t(y - 1), 0xEE})
                 : std::vector<uint8_t>({0, 0, 0});
      EXPECT_EQ(Pixel(copy, x, y), want) << x << "," << y;
    }
}

}  // namespace
