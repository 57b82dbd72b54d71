// The variable viewer's four lists over a stand-in heap: their rows as drawn, clicks and double
// clicks, value edits written into the VM, the underline marks, arrow keys at the ends, and where
// a page is referred to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/format_string.h"
#include "tools/variables/find_page_reference.h"
#include "views_fixture.h"

namespace {

using dpvariable::CCurrentFuncVarWnd;
using dpvariable::CFuncStackVarWnd;
using dpvariable::CGlobalVarWnd;
using dpvariable::CRootVarWnd;
using platform::Sys;
using viewstest::Answering;
using viewstest::RGB;
using viewstest::World;

class VariableViews : public viewstest::ViewsTest {
 protected:
  // The row of a global in the shown list (global order here).
  static int32_t Row(int32_t global) { return global; }
  std::string StringPage(int32_t page) {
    IMemory* memory = m_world.vm.GetPageMemory(page);
    return std::string(static_cast<const char*>(memory->GetPtr()), size_t(memory->GetSize()));
  }
};

TEST_F(VariableViews, CurrentFunctionAndCallStackFollowTheCalls) {
  CCurrentFuncVarWnd current;
  CFuncStackVarWnd stack;
  win32only::ShowWindow(m_free.GetHwnd(), win32only::SW_HIDE);
  Make(current);
  Make(stack, kFreeTop);
  // Three calls: the entry function has no row, the innermost is the last.
  EXPECT_EQ(current.GetLineCount(), 5);
  EXPECT_EQ(RowText(0, 0), "int    n : 10");  // type padded to "string", name to one cell
  EXPECT_EQ(RowText(0, 1), "string t : \"hello\"");
  ASSERT_EQ(stack.GetLineCount(), 2);
  EXPECT_EQ(RowText(kFreeTop, 0), "sub");
  EXPECT_EQ(RowText(kFreeTop, 1), "A::Move");
  EXPECT_EQ(CellColour(kFreeTop, 1, 0), RGB(138, 46, 71));

  // A click on a frame opens its locals under the function's name.
  EXPECT_TRUE(stack.SelectRow(1));
  EXPECT_EQ(m_free.GetPathText(), "A::Move()");
  EXPECT_EQ(m_free.Path().back().page, m_world.moveLocals);
  // A right click opens the object the method runs on; a plain function has none.
  EXPECT_FALSE(stack.RightClickRow(0));
  EXPECT_TRUE(stack.RightClickRow(1));
  EXPECT_EQ(m_free.Path().back().page, m_world.object);
  EXPECT_EQ(m_free.GetPathText(), "A::Move");
  // The row after the innermost call is no call.
  EXPECT_FALSE(stack.SelectRow(2));
  EXPECT_FALSE(stack.RightClickRow(2));

  struct Case {
    int pops;
    int32_t currentRows, stackRows;
  };
  const Case cases[] = {{1, 0, 1}, {2, 1, 0}, {3, 0, 0}};  // sub, main, no call at all
  for (const Case& c : cases) {
    omrtest::FakeVMDebug& vm = m_world.vm;
    while (vm.GetCallDepth() > 4 - c.pops) vm.PopCall();
    current.Refresh();
    stack.Refresh();
    EXPECT_EQ(current.GetLineCount(), c.currentRows) << c.pops;
    EXPECT_EQ(stack.GetLineCount(), c.stackRows) << c.pops;
  }
  EXPECT_EQ(RowText(0, 0), "");
  EXPECT_EQ(RowText(kFreeTop, 0), "");
}

TEST_F(VariableViews, RootAndGlobalRowsAsDrawn) {
  CRootVarWnd root;
  CGlobalVarWnd globals;
  win32only::ShowWindow(m_free.GetHwnd(), win32only::SW_HIDE);
  Make(root);
  Make(globals, kFreeTop);
  EXPECT_EQ(root.GetLineCount(), m_world.vm.GetNumofPage());
  const int32_t width = m_world.doc.GetWidestPageSummary(root.GetLineCount());
  EXPECT_EQ(root.GetColumnCount(), width + 21);
  const std::string hello = "\"hello\"";
  EXPECT_EQ(RowText(0, m_world.hello), FormatString("%6d : ", m_world.hello) + hello +
                                           std::string(size_t(width) - hello.size() + 1, ' ') +
                                           "(        1)");
  EXPECT_EQ(CellColour(0, m_world.hello, 9), RGB(0, 96, 0));                // a string page
  EXPECT_EQ(CellColour(0, m_world.s, 9), RGB(0, 0, 192));                   // a struct page
  EXPECT_EQ(CellColour(0, m_world.list, 9), RGB(128, 0, 128));              // an array page
  EXPECT_EQ(CellColour(0, m_world.hello, width + 10), RGB(128, 192, 128));  // "("

  // Type, name, value: the type blue, the value in its type's colour.
  const int typeWidth = m_world.doc.GetGlobalTypeWidth();
  EXPECT_EQ(RowText(kFreeTop, Row(0)),
            "int" + std::string(size_t(typeWidth) - 3, ' ') + " count : 3");
  EXPECT_EQ(CellColour(kFreeTop, Row(0), 0), RGB(0, 0, 192));
  EXPECT_EQ(CellColour(kFreeTop, Row(4), typeWidth + 9), RGB(128, 64, 192));  // "<      n>"
  globals.m_showTypeNames = false;
  const int32_t columns = globals.GetColumnCount();
  globals.Refresh();
  EXPECT_EQ(RowText(kFreeTop, Row(1)), " rate  : 2.50000");
  EXPECT_EQ(columns, m_world.doc.GetGlobalNameWidth() +
                         m_world.doc.GetWidestGlobalValue(m_world.vm.GetNumofGlobal()) + 4);
}

TEST_F(VariableViews, EditsWriteOnlyWhatParses) {
  Answering<CGlobalVarWnd> globals;
  Make(globals);
  const int32_t rateBits = omrtest::FakeVMDebug::Bits(2.5f);
  struct Case {
    int32_t global;
    const char* offered;  // the text the dialog opens with
    const char* typed;    // null: cancelled
    int32_t cell;         // the global's cell afterwards
  };
  const Case cases[] = {
      {0, "3", "ab", 3},
      {0, "3", "12ab", 12},
      {0, "12", " -7", -7},
      {0, "-7", "99999999999", -7},  // beyond 32 bits: not read
      {0, "-7", nullptr, -7},
      {2, "1", "42", 42},  // a bool takes any integer
      {1, "2.500000", "x", rateBits},
      {1, "2.500000", "0.25", omrtest::FakeVMDebug::Bits(0.25f)},
  };
  for (const Case& c : cases) {
    globals.asked.clear();
    globals.answer = c.typed ? std::optional<std::string>(c.typed) : std::nullopt;
    EXPECT_TRUE(globals.ActivateRow(globals.GetHwnd(), Row(c.global)));
    EXPECT_EQ(globals.asked, std::vector<std::string>{c.offered}) << c.typed;
    EXPECT_EQ(m_world.Cell(m_world.globalPage, c.global), c.cell) << c.typed;
  }

  // A string: the page takes the text and its zero; one of 1024 bytes is not offered.
  globals.asked.clear();
  globals.answer = "xyz";
  EXPECT_TRUE(globals.ActivateRow(globals.GetHwnd(), Row(3)));
  EXPECT_EQ(globals.asked, std::vector<std::string>{Sys("a　b")});
  EXPECT_EQ(StringPage(m_world.name), std::string("xyz", 4));
  const int32_t long1023 = m_world.vm.AddStringPage(std::string(1023, 'a'));
  const int32_t long1024 = m_world.vm.AddStringPage(std::string(1024, 'a'));
  m_world.vm.SetCell(m_world.globalPage, 3, long1024);
  globals.asked.clear();
  EXPECT_TRUE(globals.ActivateRow(globals.GetHwnd(), Row(3)));
  EXPECT_TRUE(globals.asked.empty());
  EXPECT_EQ(StringPage(long1024).size(), 1025u);
  m_world.vm.SetCell(m_world.globalPage, 3, long1023);
  EXPECT_TRUE(globals.ActivateRow(globals.GetHwnd(), Row(3)));
  EXPECT_EQ(StringPage(long1023), std::string("xyz", 4));

  // A string cell that names another kind of page is not offered: that page keeps its size.
  m_world.vm.SetCell(m_world.globalPage, 3, m_world.s);
  globals.asked.clear();
  EXPECT_TRUE(globals.ActivateRow(globals.GetHwnd(), Row(3)));
  EXPECT_TRUE(globals.asked.empty());
  EXPECT_EQ(m_world.doc.GetCellCount(m_world.s), 2);

  // Page-holding globals are neither offered nor written.
  globals.asked.clear();
  EXPECT_FALSE(globals.ActivateRow(globals.GetHwnd(), Row(4)));
  EXPECT_FALSE(globals.SetRowValue(4, 0));
  EXPECT_TRUE(globals.asked.empty());
  EXPECT_EQ(m_world.Cell(m_world.globalPage, 4), m_world.s);

  // The current function's int goes through its own row; its struct is not writable.
  Answering<CCurrentFuncVarWnd> current;
  Make(current, kFreeTop);
  current.answer = "77";
  EXPECT_TRUE(current.ActivateRow(current.GetHwnd(), 0));
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 0), 77);
  EXPECT_FALSE(current.ActivateRow(current.GetHwnd(), 2));
  EXPECT_FALSE(current.SetRowValue(2, 0));
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 2), m_world.s);
}

TEST_F(VariableViews, ClicksOpenPagesAndAPlainGlobalGoesBack) {
  Answering<CGlobalVarWnd> globals;
  Make(globals);
  const auto click = [&](int32_t row) {
    Input(platform::WM_LBUTTONDOWN, 20, row * 16 + 5);
    Input(platform::WM_LBUTTONUP, 20, row * 16 + 5);
  };
  // A double click on a plain global offers its value.
  click(Row(0));
  click(Row(0));  // soon and at the same place: the double click
  EXPECT_EQ(globals.asked, std::vector<std::string>{"3"});
  // A click on the struct opens it; a double click on it edits nothing and opens nothing more.
  click(Row(4));
  EXPECT_EQ(globals.Selected(), Row(4));
  EXPECT_EQ(m_free.GetPathText(), "s");
  click(Row(4));
  EXPECT_EQ(globals.asked.size(), 1u);
  EXPECT_EQ(m_free.Path().size(), 1u);

  // A member's page one level deeper, then a click on a plain global takes the view back.
  Input(platform::WM_LBUTTONUP, 20, kFreeTop + 2 * 16 + 5);
  EXPECT_EQ(m_free.GetPathText(), "s.m");
  EXPECT_TRUE(globals.SelectRow(Row(1)));
  EXPECT_EQ(m_free.GetPathText(), "s");
  EXPECT_EQ(m_free.Selected(), 2);  // the row that led on
  EXPECT_EQ(m_status.m_objectPath, "s");
  // Outside the rows nothing is selected.
  EXPECT_FALSE(globals.SelectRow(8));
  Input(platform::WM_LBUTTONUP, 20, 10 * 16 + 5);
  EXPECT_EQ(globals.Selected(), Row(1));
}

TEST_F(VariableViews, WideSpaceAndMarks) {
  CGlobalVarWnd globals;
  Make(globals);
  const int typeWidth = m_world.doc.GetGlobalTypeWidth();
  const int nameWidth = m_world.doc.GetGlobalNameWidth();
  const int32_t value = typeWidth + nameWidth + 4;  // the value's first cell: '"'
  // "a", then the full-width space as a light box over two cells, then "b".
  EXPECT_EQ(RowText(0, Row(3)).substr(size_t(value)), "\"a##b\"");
  EXPECT_EQ(CellColour(0, Row(3), value + 1), RGB(0, 96, 0));
  EXPECT_EQ(CellColour(0, Row(3), value + 2), RGB(192, 192, 255));
  EXPECT_EQ(CellColour(0, Row(3), value + 3), RGB(192, 192, 255));
  EXPECT_EQ(CellColour(0, Row(3), value + 4), RGB(0, 96, 0));

  struct Case {
    int32_t hovered;
    dpanalysis::COLORREF mark;
  };
  const Case cases[] = {
      {Row(4), RGB(0, 0, 192)},      // a struct: the page brush
      {Row(0), RGB(192, 192, 192)},  // an int: the value brush
      {Row(3), RGB(192, 192, 192)},  // a string is a plain value too
  };
  for (const Case& c : cases) {
    Input(platform::WM_MOUSEMOVE, 30, c.hovered * 16 + 4);
    EXPECT_EQ(globals.Hovered(), c.hovered);
    EXPECT_EQ(MarkColour(0, c.hovered), c.mark) << c.hovered;
    EXPECT_EQ(MarkColour(0, c.hovered, 0), MarkColour(0, c.hovered, value));  // the whole row
    EXPECT_EQ(MarkColour(0, 7), viewstest::kWhite);
  }
  // The selected row is red, hovered or not; leaving the window takes the hover away.
  EXPECT_TRUE(globals.SelectRow(Row(3)));
  globals.Refresh();
  EXPECT_EQ(MarkColour(0, Row(3)), RGB(192, 0, 0));
  win32only::SetFocus(globals.GetHwnd());
  win32only::SetFocus(m_top.GetHwnd());
  EXPECT_EQ(globals.Hovered(), -1);
  EXPECT_EQ(MarkColour(0, Row(3)), RGB(192, 0, 0));
}

TEST_F(VariableViews, SelectAndShowScrollsOnlyAHiddenRow) {
  CRootVarWnd root;
  Make(root);
  ASSERT_GT(root.GetLineCount(), 12);  // more pages than rows shown
  const auto firstShown = [&] { return RowText(0, 0).substr(0, 9); };
  EXPECT_EQ(firstShown(), "     0 : ");
  root.SelectAndShow(14);
  EXPECT_EQ(root.Selected(), 14);
  const int32_t top = root.GetLineCount() - 12;  // the bar stops with the last row at the bottom
  EXPECT_EQ(firstShown(), FormatString("%6d : ", top));
  root.SelectAndShow(top + 1);  // in view: no scrolling
  EXPECT_EQ(firstShown(), FormatString("%6d : ", top));
  root.SelectAndShow(1);
  EXPECT_EQ(firstShown(), "     1 : ");
}

TEST_F(VariableViews, ArrowKeysStayInsideTheRows) {
  CRootVarWnd root;
  CGlobalVarWnd globals;
  CCurrentFuncVarWnd current;
  CFuncStackVarWnd stack;
  const std::vector<dpvariable::CVarWnd*> lists = {&root, &globals, &current, &stack};
  for (dpvariable::CVarWnd* list : lists) {
    Make(*list);
    const int32_t last = list->GetLineCount() - 1;
    win32only::SetFocus(list->GetHwnd());
    const auto key = [&](int vk) {
      m_top.GetHwnd()->PostMessage({platform::WM_KEYDOWN, uint64_t(vk), 0});
      m_frame->Pump();
    };
    ASSERT_TRUE(list->SelectRow(0));
    key(platform::VK_UP);
    EXPECT_EQ(list->Selected(), 0);
    key(platform::VK_DOWN);
    EXPECT_EQ(list->Selected(), last > 0 ? 1 : 0);
    ASSERT_TRUE(list->SelectRow(last));
    key(platform::VK_DOWN);
    EXPECT_EQ(list->Selected(), last);
    list->DestroyAndUnregister();
  }
}

TEST_F(VariableViews, FindPageReferenceInOrder) {
  World& w = m_world;
  // "d" shown in row 4 of a list in another order.
  w.doc.m_shownList = {0, 1, 2, 3, 6, 5, 4, 7};
  struct Case {
    const char* what;
    int32_t page, row;
    dpvariable::PageReference expected;
  };
  const Case cases[] = {
      {"the current local page", w.moveLocals, 9, {2, 9, -1}},
      {"the current function's string", w.hello, 9, {2, 1, -1}},
      {"the struct held by a local and a global", w.s, 9, {2, 2, -1}},
      {"a frame's local page", w.subLocals, 9, {3, 0, 9}},
      {"a frame's this page", w.object, 9, {-1, 1, 9}},
      {"a member of a frame's this page", w.q, 9, {-1, 1, 0}},
      {"the global page: the row of global 3", w.globalPage, 3, {1, 3, -1}},
      {"a page held by a global in shown row 4", w.d, 9, {1, 4, -1}},
      {"a global's array", w.list, 9, {1, 5, -1}},
      {"an unknown page", 999, 9, {0, 999, -1}},
      {"no page at all", -1, 9, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    const dpvariable::PageReference found = dpvariable::FindPageReference(w.doc, c.page, c.row);
    EXPECT_EQ(std::vector<int32_t>({found.code, found.row, found.item}),
              std::vector<int32_t>({c.expected.code, c.expected.row, c.expected.item}))
        << c.what;
  }
}

}  // namespace
