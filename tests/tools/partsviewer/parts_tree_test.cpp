// The parts tree pane over a real parts engine: the rows of each controller's tree, rebuilding
// only at a changed snapshot, the scroll ranges and the wheel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "parts/core/gui_component.h"
#include "platform/codepage.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/parts_tree_pane.h"

namespace {

using dpparts::CChildWindow;

// The wParam of a wheel turn (the signed delta in the high word).
uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

// A row as a person reads it: the indentation levels, the mark and the number field.
std::string Row(int depth, const char* mark, const char* numberField) {
  std::string row;
  for (int i = 0; i < depth; ++i) row += platform::Sys("　");
  row += platform::Sys(mark);
  return row + numberField + "1";
}

class PartsTreeTest : public kittest::KitTest {
 protected:
  void TearDown() override {
    m_pane.reset();
    KitTest::TearDown();
  }

  // A controller at the stack index whose main root is the number (none for 0); parts made
  // afterwards join its root.
  void Push(int32_t root, int32_t index) { m_world.Stack().PushController(root + 1, root, index); }
  partsengine::CGUIComponent* Part(int32_t number) { return m_world.List().Get(number); }
  void MoveUnder(int32_t parent, int32_t child) {
    ASSERT_TRUE(Part(parent)->GetTreeUnit().AddChild(child));
    Part(parent)->GetModel().AppendChild(child);
  }
  void MakePane(int32_t width, int32_t height) {
    m_pane = std::make_unique<CChildWindow>();
    m_pane->m_snapshot = &m_snapshot;
    m_pane->m_lastClickedPane = &m_lastClicked;
    ASSERT_TRUE(m_pane->cleateWindow(
        "DPPartsChildWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, width, height, m_top.GetHwnd()));
  }
  platform::ToolPane* Pane() { return win32only::PaneOf(m_pane->GetHwnd()); }

  omrtest::PartsLibraryWorld m_world;
  dpparts::CPartsEngineWrapper m_snapshot;
  dpparts::CWindow* m_lastClicked = nullptr;
  std::unique_ptr<CChildWindow> m_pane;
};

TEST_F(PartsTreeTest, EachControllerGivesTheIndentedTreeOfItsRoot) {
  Push(100, -1);
  for (int32_t number : {5, 7, 9}) Part(number);  // children of 100 in this order
  MoveUnder(5, 9);                                // a grandchild
  Part(7)->GetModel().AppendChild(42);            // a child number that names no part
  Push(0, -1);                                    // no root, after the first
  Push(300, 0);                                   // first in stack order, no children

  std::vector<std::string> rows;
  CChildWindow::CollectTreeRows(rows);
  const std::vector<std::string> expected = {
      Row(0, "", "        300"),  Row(0, "", "        100"),  Row(1, "├", "          5"),
      Row(2, "└", "          9"), Row(1, "└", "          7"), Row(2, "└", "         42"),
      Row(0, "", "         -1"),
  };
  EXPECT_EQ(rows, expected);
  // The bytes as counted: a full-width blank, the mark, ten blanks, the digit, the flag.
  EXPECT_EQ(rows[2],
            std::string(platform::Sys("　")) + platform::Sys("├") + std::string(10, ' ') + "51");
}

TEST_F(PartsTreeTest, AnEmptyControllerStackGivesNoRows) {
  std::vector<std::string> rows = {"stale"};
  CChildWindow::CollectTreeRows(rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(PartsTreeTest, RebuildsOnlyAtAChangedSnapshotAndScrollsByWholeNotches) {
  Push(100, -1);
  for (int32_t number = 1; number <= 40; ++number) Part(number);
  MakePane(300, 8 + 10 * 12);           // ten rows on screen
  EXPECT_TRUE(m_pane->m_rows.empty());  // no change reported yet

  m_snapshot.Refresh();
  m_pane->Refresh();
  ASSERT_EQ(m_pane->m_rows.size(), 41u);
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_VERT).max, 41);  // rows + 1 positions
  const int32_t longest = int32_t(m_pane->m_rows[1].size());    // "　├" and the number field
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_HORZ).max, (longest + 2) * 6 - 1);

  // Without a change the rows stay as they were, even though the engine moved on.
  m_snapshot.ClearChanged();
  Part(41);
  m_pane->Refresh();
  EXPECT_EQ(m_pane->m_rows.size(), 41u);

  const struct {
    int delta;
    int32_t position;
  } turns[] = {{-120, 3}, {-60, 3}, {-119, 3}, {-240, 9}, {60, 9}, {120, 6}, {-359, 12}};
  for (const auto& turn : turns) {
    m_pane->OnWheel(Wheel(turn.delta));
    EXPECT_EQ(m_pane->m_vScroll.Position(), turn.position) << turn.delta;
  }

  // A press makes the pane the last clicked one, and never selects a row.
  Input(platform::WM_MOUSEMOVE, 40, 8 + 12 + 4);
  Input(platform::WM_LBUTTONDOWN, 40, 8 + 12 + 4);
  EXPECT_EQ(m_lastClicked, m_pane.get());
  m_pane->Refresh();
  EXPECT_EQ(m_pane->m_view.m_selectedKey, 0);
}

}  // namespace
