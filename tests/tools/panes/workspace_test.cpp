// The workspace trees over a writer-made debug file: which records become items and where, their
// images, signatures and order; double clicks, the context menu, hiding a source and following
// the selection.
#include "tools/debugger/workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/debug_file.h"
#include "platform/codepage.h"
#include "support/debug_file_writer.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/source_wnd.h"
#include "tools/debugger/tree_view_wnd.h"
#include "tools/panes/panes_fixture.h"

namespace {

using namespace dpanalysis;
using omrtest::DebugArgument;
using omrtest::DebugFunction;

// Builds a function record for the writer. The strings come by value and are moved in, and callers
// pass the file with its stored first folder, as in "root\main.qev". A plain function can leave
// out the flag and the arguments.
DebugFunction Function(std::string name, std::string file, int32_t line, int32_t flag = 0,
                       std::vector<DebugArgument> arguments = {}) {
  DebugFunction function;
  function.name = std::move(name);
  function.fileName = std::move(file);
  function.line = line;
  function.flag = flag;
  function.arguments = std::move(arguments);
  return function;
}

// Gives a source of exactly count lines, each closed by its own line feed, so Lines(2) is
// "x;\nx;\n" and a count of 0 is an empty text.
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "x;\n";
  return text;
}

/* Sources: 0 "main.qev", 1 "sys\main.qev" (40 lines), 2 "sys\lib\hidden.qev" (hidden).
 * Functions are stored under a first folder "root"; struct A with methods A, ~A and Add. */
class WorkspaceTest : public panestest::PanesTest {
 protected:
  // The base must go first, as it makes the holder window the panes are created in. Its source
  // table has room for two files, so the state is reset again below for the three used here.
  void SetUp() override {
    PanesTest::SetUp();
    omrtest::DebugFileWriter writer;
    writer.sources = {
        {"main.qev", Lines(5)}, {"sys\\main.qev", Lines(40)}, {"sys\\lib\\hidden.qev", Lines(2)}};
    // One empty table for each of the three sources.
    writer.lineTables = {{}, {}, {}};
    // The records are deliberately out of name order, "zeta" before "alpha", so that a tree in
    // byte order shows that sorting took place.
    writer.functions = {
        Function("main", "root\\sys\\main.qev", 20, 0, {{{22, 3, ""}, "n"}}),
        Function("Player@Move", "root\\main.qev", 1),
        Function("NULL", "root\\main.qev", 1),
        Function("0", "root\\main.qev", 1),
        Function("zeta", "root\\main.qev", 2),
        Function("sysfn", "root\\main.qev", 3, 1, {{{14, 2, ""}, "n"}}),
        // "@" as the second byte of a two-byte character is no method mark.
        Function("\x82\x40name", "root\\main.qev", 4),
        Function("alpha", "root\\main.qev", 5),
    };
    omrtest::DebugStruct a;
    a.name = "A";
    a.fileName = "root\\sys\\main.qev";
    a.line = 3;
    // Stored as ~A, Add, A, which is not the order the struct tree is expected to show.
    a.methods = {Function("~A", "root\\sys\\main.qev", 9),
                 Function("Add", "root\\sys\\main.qev", 7),
                 Function("A", "root\\sys\\main.qev", 5)};
    writer.structs = {a};
    writer.varSourceGroups = {{}, {}, {}};
    ASSERT_TRUE(m_file.Parse(writer.File()));

    ResetDebuggerState();
    ResetSourceTable(3);
    // The names come from the parsed file, so Parse has to succeed first, and an index means the
    // same source in the table and in the file.
    for (int i = 0; i < 3; ++i) SetSourceFileName(i, m_file.GetSourceName(i));
    // Has to be cleared before the source tree is built: the test of the faded item looks at it
    // straight after the build, with no toggle in between.
    g_debuggerState.m_shownFlags[2] = 0;

    // The trees sit four levels below the top window, as in the debugger window.
    for (CTreeViewWnd& tree : m_trees) {
      ASSERT_TRUE(tree.Create(m_inner.GetHwnd(), nullptr, 40053));
      // The three trees lie on top of each other. That does no harm, as the tests send messages to
      // a control's own window and not through the top window.
      win32only::MoveWindow(tree.GetHwnd(), 0, 0, 300, 380);
    }
    m_view.m_debugFile = &m_file;
    ASSERT_TRUE(m_view.Create(m_inner.GetHwnd()));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(m_view.AddSource(m_file.GetSourceName(i), m_file.GetSourceText(i)));
    // The height of 100 is used again in the double click test to count the visible rows, so the
    // two numbers must change together.
    win32only::MoveWindow(m_view.GetHwnd(), 300, 0, 300, 100);
    m_workspace.m_debugFile = &m_file;
    m_workspace.m_sourceWnd = &m_view;
    m_workspace.Clear();
    ASSERT_TRUE(m_workspace.BuildSourceTree(&m_trees[0]));
    ASSERT_TRUE(m_workspace.BuildFunctionTree(&m_trees[1]));
    ASSERT_TRUE(m_workspace.BuildStructTree(&m_trees[2]));
  }
  // The workspace lets go of its items while the tree windows still exist. The base then destroys
  // the top window and the panes below it.
  void TearDown() override {
    m_workspace.Clear();
    PanesTest::TearDown();
  }

  // The tree as text: each item as "text[image]", children in braces.
  std::string Shape(CTreeControl& control, TreeHandle parent = 0) {
    // Depth first, in the control's own order, and closed folders are written out too. An item
    // without children gets no braces, so a source tree holding one folder with one file reads
    // "sys[5]{main.qev[6]}".
    std::string text;
    for (TreeHandle item : control.GetChildren(parent)) {
      if (!text.empty()) text += " ";
      text += control.GetItemText(item) + "[" + std::to_string(control.GetItemImage(item)) + "]";
      if (!control.GetChildren(item).empty()) text += "{" + Shape(control, item) + "}";
    }
    return text;
  }
  // Returns the first match, a parent before its children, or 0 if there is none. The text must be
  // the whole label, signature included, as in "Add()". Where two items share a label only the
  // first can be reached, so sources are looked up by path through FindSourceItem.
  TreeHandle Find(CTreeControl& control, const std::string& text, TreeHandle parent = 0) {
    for (TreeHandle item : control.GetChildren(parent)) {
      if (control.GetItemText(item) == text) return item;
      if (TreeHandle found = Find(control, text, item)) return found;
    }
    return 0;
  }
  // Opens a parent before going down into its children. Items without children get the call as
  // well, and its result is not looked at.
  void ExpandAll(CTreeControl& control, TreeHandle parent = 0) {
    for (TreeHandle item : control.GetChildren(parent)) {
      control.Expand(item, true);
      ExpandAll(control, item);
    }
  }
  // A message at a client point of a tree control, as the frame would route it.
  void At(CTreeControl& control, uint32_t message, int32_t x, int32_t y) {
    win32only::SendMessage(control.GetHwnd(), message, 0, platform::MakeLParam(x, y));
  }

  // Members are destroyed in reverse order: the workspace goes first and the file last, so the
  // file outlives the view and the workspace that point to it, and the trees outlive the workspace
  // they call back.
  debugfile::CDebugFile m_file;
  CTreeViewWnd m_trees[3];
  CSourceWnd m_view;
  CWorkSpace m_workspace;
};

// Three of the eight records leave no item: "Player@Move", "NULL" and "0". The stored first folder
// "root" gets none either. "#sysfn" stands after "alpha" although "#" is a lower byte than "a", so
// the mark plays no part in the order.
TEST_F(WorkspaceTest, FunctionTreeSkipsMethodsAndPlaceholdersAndSortsByKindThenBytes) {
  // Folders first, then the functions by their names' bytes (a lead byte 0x82 sorts last);
  // "sysfn" has a flag: "#", image 8.
  EXPECT_EQ(Shape(m_trees[1].Control()),
            "sys[5]{main(ref array@int@3 n)[7]} alpha()[7] #sysfn(array@int@2 n)[8] zeta()[7] "
            "\x82\x40name()[7]");
  // The label drops "root", but the item's data keeps the path as stored, and the bare name
  // without its signature.
  const TreeHandle main = Find(m_trees[1].Control(), "main(ref array@int@3 n)");
  const CTreeItemData* data = m_workspace.ItemData(main);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_kind, kKindFunction);
  EXPECT_EQ(data->m_text1, "main");
  EXPECT_EQ(data->m_text2, "root\\sys\\main.qev");
  EXPECT_EQ(data->m_line, 20);
}

TEST_F(WorkspaceTest, StructTreeTakesEveryMethodStartingWithTheStructsNameForAConstructor) {
  // A and Add both start with "A": constructor image 3, kept as the rule reads; ~A image 4.
  EXPECT_EQ(Shape(m_trees[2].Control()), "sys[5]{A[0]{A()[3] Add()[3] ~A()[4]}}");
  const TreeHandle add = Find(m_trees[2].Control(), "Add()");
  ASSERT_NE(m_workspace.ItemData(add), nullptr);
  EXPECT_EQ(m_workspace.ItemData(add)->m_kind, kKindConstructor);
  EXPECT_EQ(m_workspace.ItemData(add)->m_line, 7);
}

TEST_F(WorkspaceTest, SourceTreeKeepsTableOrderAndFadesAHiddenFile) {
  // No sorting: "main.qev" comes first, straight under the root; folders as they appeared.
  CTreeControl& sources = m_trees[0].Control();
  EXPECT_EQ(Shape(sources), "main.qev[6] sys[5]{main.qev[6] lib[5]{hidden.qev[6]}}");
  // Two items are labelled "main.qev", so the lookup takes the whole name from the source table
  // and answers 0 when nothing matches.
  const TreeHandle hidden = m_workspace.FindSourceItem("sys\\lib\\hidden.qev");
  ASSERT_NE(hidden, 0u);
  EXPECT_EQ(sources.GetItemState(hidden) & TVIS_CUT, TVIS_CUT);
  EXPECT_EQ(sources.GetItemState(m_workspace.FindSourceItem("main.qev")) & TVIS_CUT, 0u);
  EXPECT_EQ(m_workspace.FindSourceItem("SYS\\MAIN.QEV"), 0u) << "names compare exactly";
}

// The suffix appears from two dimensions up: type 14 with 2 gives "array@int@2", with 1 just
// "array@int". FormatSignature is static, so no tree is involved; the return type is fetched but
// not compared.
TEST_F(WorkspaceTest, ASignatureGetsTheDimensionSuffixOnce) {
  struct Case {
    int type, dimensions;
    const char* signature;
  } cases[] = {
      {22, 3, "f(ref array@int@3 n)"},  // the reference's text has no suffix: added
      {14, 2, "f(array@int@2 n)"},      // the array's text has it already
      {14, 1, "f(array@int n)"},
      {10, 0, "f(int n)"},
  };
  for (const Case& c : cases) {
    // Overrides only what the signature needs; the base supplies empty names and no default
    // values.
    struct Named : panestest::FunctionPlace {
      int type = 0, dims = 0;
      const char* GetName() override { return "f"; }
      int GetArgCount() override { return 1; }
      const char* GetArgName(int) override { return "n"; }
      int GetArgType(int) override { return type; }
      int GetArgDimensions(int) override { return dims; }
    } function;
    function.type = c.type;
    function.dims = c.dimensions;
    std::string returnType, signature;
    CWorkSpace::FormatSignature(&function, &returnType, &signature);
    EXPECT_EQ(signature, c.signature) << c.type << " " << c.dimensions;
  }
}

// The debug information promises one function and then hands out a null record for it, which must
// make the build return false.
TEST_F(WorkspaceTest, ANullFunctionRecordFailsTheFunctionTree) {
  struct Broken : panestest::DebugInfo {
    int GetFunctionCount() override { return 1; }
    IDebugFileFunction* GetFunction(int) override { return nullptr; }
  } broken;
  CWorkSpace workspace;
  workspace.m_debugFile = &broken;
  EXPECT_FALSE(workspace.BuildFunctionTree(&m_trees[1]));
  workspace.Clear();
  // Must come before TearDown, which empties and destroys this tree: by then the local workspace
  // no longer exists to be called back.
  m_trees[1].SetCallback(&m_workspace);  // the local workspace goes
}

TEST_F(WorkspaceTest, DoubleClickShowsTheFunctionsSourceAtItsLineInsideTheTextSpanOnly) {
  CTreeControl& functions = m_trees[1].Control();
  ExpandAll(functions);
  const TreeHandle main = Find(functions, "main(ref array@int@3 n)");
  ASSERT_TRUE(functions.SelectItem(main));
  win32only::RECT text, parent;
  ASSERT_TRUE(functions.GetTextRect(main, &text));
  ASSERT_TRUE(functions.GetTextRect(functions.GetParent(main), &parent));
  // Set after the selection, so that only the clicks below can move it away from 0.
  g_debuggerState.m_followedFile = 0;

  // Left of the parent's text and right of the item's text, nothing happens.
  At(functions, platform::WM_LBUTTONDBLCLK, parent.left - 2, text.top + 2);
  At(functions, platform::WM_LBUTTONDBLCLK, text.right + 2, text.top + 2);
  EXPECT_EQ(g_debuggerState.m_followedFile, 0);

  // Inside the span: the path less its first element, "sys\main.qev", at line 20.
  At(functions, platform::WM_LBUTTONDBLCLK, parent.left + 1, text.top + 2);
  EXPECT_EQ(g_debuggerState.m_followedFile, 1);
  win32only::SCROLLINFO info;
  ASSERT_TRUE(win32only::GetScrollInfo(m_view.GetHwnd(), platform::SB_VERT, &info));
  const int32_t rows = 100 / (m_view.RowHeight() + m_view.LineSpacing());
  EXPECT_LE(info.pos, 19);
  EXPECT_GE(info.pos + rows, 19) << "line 20 is shown";

  // Two quick presses at one place are a double click too.
  g_debuggerState.m_followedFile = 0;
  At(functions, platform::WM_LBUTTONDOWN, text.left + 2, text.top + 2);
  At(functions, platform::WM_LBUTTONDOWN, text.left + 2, text.top + 2);
  // The followed file was put back to 0 before the presses, so this 1 cannot be left over from the
  // double click above.
  EXPECT_EQ(g_debuggerState.m_followedFile, 1);
}

TEST_F(WorkspaceTest, ContextMenuOffersHidingOnSourcesOnlyAndHidingFadesTheNode) {
  CTreeControl& sources = m_trees[0].Control();
  ExpandAll(sources);
  const TreeHandle sysMain = m_workspace.FindSourceItem("sys\\main.qev");
  win32only::RECT text;
  ASSERT_TRUE(sources.GetTextRect(sysMain, &text));
  // The fixture's popup hook records the menu and returns 0, no command chosen. The right click
  // therefore only selects the item and notes its file, and hiding is called directly below.
  At(sources, platform::WM_RBUTTONUP, text.left + 2, text.top + 2);
  ASSERT_EQ(m_menus.size(), 1u);
  EXPECT_EQ(MenuTexts(0), (std::vector<std::string>{platform::Sys("ｿｰｽ表示/非表示(&S)"), "-",
                                                    platform::Sys("ｿｰｽﾌｧｲﾙを開く(&F)")}));
  EXPECT_EQ(sources.GetSelection(), sysMain);
  EXPECT_EQ(g_debuggerState.m_workspaceFile, 1);
  EXPECT_EQ(g_debuggerState.m_handOffFile, 1);
  EXPECT_EQ(g_debuggerState.m_handOffLine, 1);

  // Takes no argument: which source it flips follows from what the right click left behind, here
  // file 1.
  m_workspace.ToggleSourceShown();
  EXPECT_EQ(g_debuggerState.m_shownFlags[1], 0);
  EXPECT_EQ(sources.GetItemState(sysMain) & TVIS_CUT, TVIS_CUT);
  m_workspace.ToggleSourceShown();
  EXPECT_EQ(g_debuggerState.m_shownFlags[1], 1);
  EXPECT_EQ(sources.GetItemState(sysMain) & TVIS_CUT, 0u);

  // A function offers only to open its source; below the rows nothing opens.
  CTreeControl& functions = m_trees[1].Control();
  // This tree has not been expanded, so "sys" is row 0, "alpha()" row 1 and "#sysfn" row 2. With
  // "sys" open, row 2 would be "alpha()".
  At(functions, platform::WM_RBUTTONUP, 60, 2 * CTreeControl::kRowHeight + 4);  // "#sysfn"
  ASSERT_EQ(m_menus.size(), 2u);
  EXPECT_EQ(MenuTexts(1), std::vector<std::string>{platform::Sys("ｿｰｽﾌｧｲﾙを開く(&F)")});
  EXPECT_EQ(g_debuggerState.m_handOffLine, 3);
  // The closed tree has five rows, so row 30 is well below the last one.
  At(functions, platform::WM_RBUTTONUP, 60, 30 * CTreeControl::kRowHeight);
  EXPECT_EQ(m_menus.size(), 2u);
}

TEST_F(WorkspaceTest, SelectingASourceSwitchesTheViewOnlyWhilePaused) {
  CTreeControl& sources = m_trees[0].Control();
  ExpandAll(sources);
  g_debuggerState.m_followedFile = 0;
  g_debuggerState.m_paused = false;
  sources.SelectItem(m_workspace.FindSourceItem("sys\\main.qev"));
  EXPECT_EQ(g_debuggerState.m_followedFile, 0);
  g_debuggerState.m_paused = true;
  // A source whose shown flag is 0 is followed as well; being hidden does not stop the switch.
  sources.SelectItem(m_workspace.FindSourceItem("sys\\lib\\hidden.qev"));
  EXPECT_EQ(g_debuggerState.m_followedFile, 2);
}

TEST_F(WorkspaceTest, SelectSourceNeedsEveryFolderAboveOpen) {
  CTreeControl& sources = m_trees[0].Control();
  const TreeHandle hidden = m_workspace.FindSourceItem("sys\\lib\\hidden.qev");
  const TreeHandle lib = sources.GetParent(hidden);
  // Opens "sys" only, so the file's path is still blocked one level down, at "lib".
  sources.Expand(sources.GetParent(lib), true);
  m_workspace.SelectSource(2);
  EXPECT_EQ(sources.GetSelection(), 0u) << "lib is closed";
  sources.Expand(lib, true);
  m_workspace.SelectSource(2);
  EXPECT_EQ(sources.GetSelection(), hidden);
  // This file has no folder above it, so nothing needs to be open.
  m_workspace.SelectSource(0);  // straight under the root
  EXPECT_EQ(sources.GetSelection(), m_workspace.FindSourceItem("main.qev"));
}

TEST_F(WorkspaceTest, ClearDeletesEveryItemAndARebuildStartsAfresh) {
  m_workspace.Clear();
  for (CTreeViewWnd& tree : m_trees) EXPECT_TRUE(tree.Control().GetChildren(0).empty());
  EXPECT_EQ(m_workspace.FindSourceItem("main.qev"), 0u);
  ASSERT_TRUE(m_workspace.BuildSourceTree(&m_trees[0]));
  // Three sources make two top items, "main.qev" and "sys". Items left over from the first build
  // would raise the count.
  EXPECT_EQ(m_trees[0].Control().GetChildren(0).size(), 2u);
}

}  // namespace
