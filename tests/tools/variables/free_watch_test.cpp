// The free-watch view over a stand-in heap: the path it keeps and shows, going deeper and back,
// sibling steps through an array's elements, struct rows around two-cell references, delegates,
// and what it writes into the VM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views_fixture.h"

namespace {

using dpvariable::CFreeVarWnd;
using dpvariable::CGlobalVarWnd;
using dpvariable::CRootVarWnd;
using viewstest::RGB;

class FreeWatch : public viewstest::ViewsTest {
 protected:
  // Opens global s (a struct S), its member m (three E pages) and its element i.
  void OpenElement(int32_t i) {
    m_free.OpenPage(m_world.s, "s", true);
    ASSERT_TRUE(m_free.SelectRow(2));  // m
    ASSERT_TRUE(m_free.SelectRow(2 + i));
  }
  std::vector<int32_t> Pages() const {
    std::vector<int32_t> pages;
    for (const CFreeVarWnd::PathStep& step : m_free.Path()) pages.push_back(step.page);
    return pages;
  }
  std::string Row(int32_t row) { return RowText(kFreeTop, row); }
};

TEST_F(FreeWatch, PathOfAnElementOfAGlobalStructsArrayMember) {
  CGlobalVarWnd globals;
  Make(globals);
  ASSERT_TRUE(globals.SelectRow(4));                         // s
  Input(platform::WM_LBUTTONUP, 20, kFreeTop + 2 * 16 + 5);  // m
  Input(platform::WM_LBUTTONUP, 20, kFreeTop + 4 * 16 + 5);  // [2]
  EXPECT_EQ(m_free.GetPathText(), "s.m[2]");
  EXPECT_EQ(Pages(), (std::vector<int32_t>{m_world.s, m_world.m, m_world.elements[2]}));
  EXPECT_EQ(m_status.m_objectPath, "s.m[2]");
  EXPECT_EQ(Row(0), "s.m[2]");
  EXPECT_EQ(CellColour(kFreeTop, 1, 0), viewstest::kWhite);
  EXPECT_EQ(Shown(100, kFreeTop + 16 + 7), RGB(0, 0, 192));  // the rule
  EXPECT_EQ(Row(2), "int v : 20");

  // Back up a level: the array with its element row selected, then the struct.
  EXPECT_TRUE(m_free.RightClickRow(7));
  EXPECT_EQ(m_free.GetPathText(), "s.m");
  EXPECT_EQ(m_free.Selected(), 4);
  EXPECT_EQ(Row(4), "[     2] : <      3>");
  EXPECT_EQ(CellColour(kFreeTop, 4, 0), RGB(0, 0, 192));
  EXPECT_EQ(m_status.m_objectPath, "s.m");
  EXPECT_TRUE(m_free.RightClickRow(0));
  EXPECT_EQ(m_free.GetPathText(), "s");
  EXPECT_EQ(m_free.Selected(), 2);
  // One step left: a right click does nothing.
  EXPECT_FALSE(m_free.RightClickRow(2));
  EXPECT_EQ(m_free.GetPathText(), "s");
}

TEST_F(FreeWatch, OpeningTheShownPageAgainDoesNothingEvenWithClear) {
  OpenElement(1);
  m_free.OpenPage(m_world.elements[1], "x", true);
  EXPECT_EQ(m_free.GetPathText(), "s.m[1]");
  // Pages that are not shown leave the path and rows; only the selection goes.
  CRootVarWnd root;
  Make(root);
  m_free.GoBack();
  ASSERT_EQ(m_free.Selected(), 3);
  const std::string before = Row(3);
  const int32_t rows = m_free.GetLineCount();
  for (int32_t page : {m_world.name, m_world.globalPage, int32_t(999)}) {
    EXPECT_TRUE(root.SelectRow(page < root.GetLineCount() ? page : 0)) << page;
    m_free.OpenPage(page, "x", true);
    EXPECT_EQ(m_free.GetPathText(), "s.m") << page;
    EXPECT_EQ(m_free.GetLineCount(), rows);
    EXPECT_EQ(m_free.Selected(), -1);
  }
  EXPECT_EQ(Row(3), before);
}

TEST_F(FreeWatch, UpAndDownStepThroughAnArraysElements) {
  OpenElement(1);
  win32only::SetFocus(m_free.GetHwnd());
  const auto key = [&](int vk) {
    m_top.GetHwnd()->PostMessage({platform::WM_KEYDOWN, uint64_t(vk), 0});
    m_frame->Pump();
  };
  struct Step {
    int vk;
    const char* path;
  };
  const Step steps[] = {
      {platform::VK_DOWN, "s.m[2]"},
      {platform::VK_DOWN, "s.m[2]"},  // the last element: the same
                                      // again
      {platform::VK_UP, "s.m[1]"},
      {platform::VK_UP, "s.m[0]"},
      {platform::VK_UP, "s.m[0]"},
  };
  for (const Step& s : steps) {
    key(s.vk);
    EXPECT_EQ(m_free.GetPathText(), s.path);
    EXPECT_EQ(m_status.m_objectPath, s.path);
  }
  EXPECT_EQ(Row(2), "int v : 0");

  // Not an array's element: the array itself (under a struct) and the struct alone.
  m_free.GoBack();
  for (size_t steps = 2; steps >= 1; --steps) {
    ASSERT_EQ(m_free.Path().size(), steps);
    const std::vector<int32_t> pages = Pages();
    const int32_t selected = m_free.Selected();
    key(platform::VK_DOWN);
    key(platform::VK_UP);
    EXPECT_EQ(Pages(), pages);
    EXPECT_EQ(m_free.Selected(), selected);
    m_free.GoBack();
  }
}

TEST_F(FreeWatch, AReferenceMembersSecondCellHasNoRow) {
  m_free.OpenPage(m_world.r, "r", true);
  ASSERT_EQ(m_free.GetLineCount(), 2 + 3);
  const std::string expected[] = {"int     a : 1", "ref int r : <      6>", "int     z : 3"};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Row(2 + i), expected[i]);
  // The row after the reference is the entry after its second cell.
  int32_t type = 0, cell = 0;
  ASSERT_TRUE(m_free.GetRowValue(4, type, cell));
  EXPECT_EQ(std::vector<int32_t>({type, cell}), std::vector<int32_t>({10, 3}));
  EXPECT_TRUE(m_free.SetRowValue(4, 9));
  EXPECT_EQ(m_world.Cell(m_world.r, 3), 9);
  EXPECT_EQ(m_world.Cell(m_world.r, 2), 0);
  // A click on the reference follows its page.
  EXPECT_TRUE(m_free.SelectRow(3));
  EXPECT_EQ(m_free.GetPathText(), "r.r");
  EXPECT_EQ(m_free.Path().back().page, m_world.list);
  EXPECT_FALSE(m_free.SelectRow(5));  // outside: nothing
  EXPECT_EQ(m_free.GetPathText(), "r.r");
}

TEST_F(FreeWatch, EditsWriteNumbersAndNeverAPageCell) {
  m_free.OpenPage(m_world.moveLocals, "A::Move()", true);
  EXPECT_EQ(Row(3), "string t : \"hello\"");
  m_free.answer = "-5";
  EXPECT_TRUE(m_free.ActivateRow(m_free.GetHwnd(), 2));  // n
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 0), -5);
  m_free.answer = "0.5";
  EXPECT_TRUE(m_free.ActivateRow(m_free.GetHwnd(), 5));  // f
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 3), omrtest::FakeVMDebug::Bits(0.5f));
  m_free.answer = "bye";
  EXPECT_TRUE(m_free.ActivateRow(m_free.GetHwnd(), 3));  // t: its page's text
  m_free.Refresh();
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 1), m_world.hello);
  EXPECT_EQ(Row(3), "string t : \"bye\"");
  // The struct o: no edit, and its cell cannot be written.
  m_free.asked.clear();
  EXPECT_TRUE(m_free.ActivateRow(m_free.GetHwnd(), 4));
  EXPECT_TRUE(m_free.asked.empty());
  EXPECT_FALSE(m_free.SetRowValue(4, 0));
  EXPECT_EQ(m_world.Cell(m_world.moveLocals, 2), m_world.s);
  EXPECT_FALSE(m_free.ActivateRow(m_free.GetHwnd(), 7));  // outside
}

TEST_F(FreeWatch, ADelegateOpensItsObject) {
  m_free.OpenPage(m_world.d, "d", true);
  ASSERT_EQ(m_free.GetLineCount(), 3);
  EXPECT_EQ(m_free.GetColumnCount(), 20);
  const std::string entry = "    10 <A@Move> (0)";
  EXPECT_EQ(Row(2), "[     0] : " + entry);
  EXPECT_EQ(CellColour(kFreeTop, 2, 0), RGB(0, 0, 0));
  EXPECT_TRUE(m_free.SelectRow(2));
  EXPECT_EQ(m_free.GetPathText(), "d." + entry);
  EXPECT_EQ(m_free.Path().back().page, m_world.object);
  EXPECT_EQ(m_free.Path().front().row, -1);  // a delegate records no row
  m_free.GoBack();
  EXPECT_EQ(m_free.Selected(), -1);
}

}  // namespace
