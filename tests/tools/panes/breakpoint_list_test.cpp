// The debugger's breakpoint list: toggling, the stop test, selection by clicks, its context menu,
// the condition dialog's logic and what OK and cancel do to a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes_fixture.h"
#include "platform/codepage.h"
#include "tools/debugger/bp_window.h"
#include "tools/debugger/dialog_bp_config.h"
#include "tools/debugger/source_wnd.h"

namespace {

using namespace dpanalysis;
using panestest::kWhite;
using panestest::PanesTest;
using platform::DialogItem;
using platform::MakeLParam;

class BreakpointListTest : public PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    m_bp.m_debugFile = &m_debug;
    m_bp.m_sourceWnd = &m_view;
    m_view.m_bpWnd = &m_bp;
    ASSERT_TRUE(m_bp.Create(m_inner.GetHwnd()));
    Place(m_bp.GetHwnd(), 300, 200);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const CBreakPoint& record : m_bp.m_records) texts.push_back(record.m_listText);
    return texts;
  }
  void Click(uint32_t message, int32_t row) {
    win32only::SendMessage(m_bp.GetHwnd(), message, 0, MakeLParam(10, row * 17 + 5));
  }

  CSourceWnd m_view;
  CBPWnd m_bp;
};

TEST_F(BreakpointListTest, TogglingKeepsOrderAndTheLaterRecordsConditions) {
  m_bp.ToggleAt(0, 4);
  m_bp.ToggleAt(0, 7);
  m_bp.m_records[1].m_mode = 1;
  m_bp.m_records[1].SetCondition("1 == 1");
  m_bp.m_records[1].RefreshListText();
  const std::vector<std::string> before = Texts();
  EXPECT_EQ(before, (std::vector<std::string>{platform::Sys("○ main.qev(5)"),
                                              platform::Sys("◎ main.qev(8)")}));
  // The same line twice: as before. The same line number in another file: a record of its own.
  m_bp.ToggleAt(0, 9);
  m_bp.ToggleAt(0, 9);
  EXPECT_EQ(Texts(), before);
  m_bp.ToggleAt(1, 4);
  EXPECT_EQ(m_bp.m_records.size(), 3u);
  EXPECT_TRUE(m_bp.Has(1, 4));
  EXPECT_EQ(m_bp.m_records[2].m_address, 0x204u);
  EXPECT_EQ(m_bp.m_widest, int32_t(m_bp.m_records[2].m_listText.size()));
  // Erasing the first moves the conditioned record up with its tree.
  m_bp.ToggleAt(0, 4);
  ASSERT_EQ(m_bp.m_records.size(), 2u);
  EXPECT_EQ(m_bp.m_records[0].m_line, 7);
  EXPECT_NE(m_bp.m_records[0].m_analyser.m_root, nullptr);
  EXPECT_TRUE(m_bp.CheckHit(0x107));
  // A line without code gets none; the stop test answers the record's place.
  m_bp.ToggleAt(0, 500);
  EXPECT_EQ(m_bp.m_records.size(), 2u);
  int32_t file = -1, line = -1;
  EXPECT_TRUE(m_bp.CheckHit(0x204, &file, &line));
  EXPECT_EQ(std::pair(file, line), std::pair(1, 4));
  m_bp.m_records[1].m_enabled = false;
  EXPECT_FALSE(m_bp.CheckHit(0x204, &file, &line));
}

TEST_F(BreakpointListTest, ClicksSelectOnlyWhilePausedAndTheMenuFollowsTheRow) {
  m_bp.ToggleAt(1, 2);
  // Running: the left click only takes the focus.
  Click(platform::WM_LBUTTONUP, 0);
  EXPECT_EQ(win32only::GetFocus(m_bp.GetHwnd()), m_bp.GetHwnd());
  EXPECT_EQ(m_bp.m_selected, -1);
  // Paused: the row is selected and the source view shows its line.
  g_debuggerState.m_paused = true;
  Click(platform::WM_LBUTTONUP, 0);
  EXPECT_EQ(m_bp.m_selected, 0);
  EXPECT_EQ(std::pair(m_view.m_selectedFile, m_view.m_selectedLine), std::pair(1, 2));
  EXPECT_EQ(g_debuggerState.m_followedFile, 1);
  EXPECT_EQ(Shown(200, 1 + 8), kSelectedRowColour);
  Click(platform::WM_LBUTTONUP, 5);
  EXPECT_EQ(m_bp.m_selected, -1);
  EXPECT_EQ(Shown(200, 1 + 8), kWhite);

  // The menu, also while running: a row offers its commands, below the rows only "delete all".
  g_debuggerState.m_paused = false;
  Click(platform::WM_RBUTTONUP, 0);
  Click(platform::WM_RBUTTONUP, 3);
  ASSERT_EQ(m_menus.size(), 2u);
  EXPECT_EQ(MenuTexts(0),
            (std::vector<std::string>{platform::Sys("一時停止/再開(&P)"),
                                      platform::Sys("条件の設定...(&C)"), "-",
                                      platform::Sys("削除(&D)"), platform::Sys("全削除(&A)")}));
  EXPECT_EQ(MenuTexts(1), std::vector<std::string>{platform::Sys("全削除(&A)")});
  EXPECT_EQ(m_menus[1][0].id, 40051u);
  EXPECT_EQ(m_bp.m_selected, 3) << "no range test";

  // Deleting the only record leaves an empty list without a selected row; the index stays.
  Click(platform::WM_RBUTTONUP, 0);
  m_bp.DeleteSelected();
  EXPECT_TRUE(m_bp.m_records.empty());
  EXPECT_EQ(m_bp.m_selected, 0);
  EXPECT_FALSE(m_bp.HasSelectedRow());
}

// Dialog 137 driven through its logic as the dialog window drives it.
TEST(BreakpointListDialog, TheBoxRadiosAndTextGiveTheMode) {
  auto item = [](std::vector<DialogItem>& items, int id) -> DialogItem& {
    for (DialogItem& i : items)
      if (i.id == id) return i;
    throw std::runtime_error("no item");
  };
  platform::DialogTemplate dialog = CDialogBPConfig::Template();
  EXPECT_EQ(dialog.caption, platform::Sys("ﾌﾞﾚｲｸﾎﾟｲﾝﾄの条件"));
  EXPECT_EQ(std::pair(dialog.width, dialog.height), std::pair(300, 140));
  EXPECT_EQ(dialog.items.size(), 8u);
  EXPECT_TRUE(item(dialog.items, CDialogBPConfig::kIdEdit).autoHScroll);

  const struct {
    int startMode;
    bool box;
    const char* text;
    int radio;  // the radio chosen, 0 to keep the initial one
    int mode;
    const char* condition;
  } cases[] = {
      {1, true, "", 0, 0, ""},  // the box set with an empty text
      {1, true, "a == 1", 0, 1, "a == 1"},
      {1, true, "a", CDialogBPConfig::kIdWhenChanged, 2, "a"},
      {2, true, "a", 0, 2, "a"},  // mode 2 starts on the second radio
      {2, true, "a", CDialogBPConfig::kIdWhenTrue, 1, "a"},
      {1, false, "a", 0, 0, "a"},  // a clear box: mode 0, the text kept
  };
  for (const auto& c : cases) {
    CDialogBPConfig logic;
    logic.m_mode = c.startMode;
    std::vector<DialogItem> items = CDialogBPConfig::Template().items;
    logic.InitDialog(items);
    item(items, CDialogBPConfig::kIdCheck).checked = c.box;
    logic.OnItemClicked(CDialogBPConfig::kIdCheck, items);
    item(items, CDialogBPConfig::kIdEdit).text = c.text;
    if (c.radio) {
      item(items, CDialogBPConfig::kIdWhenTrue).checked = c.radio == CDialogBPConfig::kIdWhenTrue;
      item(items, CDialogBPConfig::kIdWhenChanged).checked =
          c.radio == CDialogBPConfig::kIdWhenChanged;
    }
    EXPECT_EQ(logic.OnCommand(CDialogBPConfig::kIdOk, items), 1);
    EXPECT_EQ(logic.m_mode, c.mode) << c.text;
    EXPECT_EQ(logic.m_condition, c.condition);
  }

  // The box enables the edit and both radios; clearing it disables them.
  CDialogBPConfig logic;
  logic.m_mode = 0;
  logic.m_condition = "kept";
  std::vector<DialogItem> items = CDialogBPConfig::Template().items;
  logic.InitDialog(items);
  const int controlled[] = {CDialogBPConfig::kIdEdit, CDialogBPConfig::kIdWhenTrue,
                            CDialogBPConfig::kIdWhenChanged};
  EXPECT_EQ(item(items, CDialogBPConfig::kIdEdit).text, "kept");
  for (int id : controlled) EXPECT_FALSE(item(items, id).enabled) << id;
  item(items, CDialogBPConfig::kIdCheck).checked = true;
  logic.OnItemClicked(CDialogBPConfig::kIdCheck, items);
  for (int id : controlled) EXPECT_TRUE(item(items, id).enabled) << id;
  item(items, CDialogBPConfig::kIdCheck).checked = false;
  logic.OnItemClicked(CDialogBPConfig::kIdCheck, items);
  for (int id : controlled) EXPECT_FALSE(item(items, id).enabled) << id;
  // Cancel empties the dialog's own fields and ends with 0.
  EXPECT_EQ(logic.OnCommand(CDialogBPConfig::kIdCancel, items), 0);
  EXPECT_EQ(logic.m_mode, 0);
  EXPECT_EQ(logic.m_condition, "");
}

TEST_F(BreakpointListTest, OnlyOKChangesTheSelectedRecord) {
  m_bp.ToggleAt(0, 1);
  m_bp.m_records[0].m_mode = 2;
  m_bp.m_records[0].SetCondition("x");
  // No selection: no dialog.
  int shown = 0;
  m_bp.m_runDialog = [&](CDialogBPConfig&, HWND) { return ++shown, 0; };
  m_bp.EditCondition();
  EXPECT_EQ(shown, 0);
  // Cancel (also what a headless run answers) leaves the record's mode and condition.
  m_bp.m_selected = 0;
  m_bp.m_runDialog = nullptr;
  m_bp.EditCondition();
  EXPECT_EQ(m_bp.m_records[0].m_mode, 2);
  EXPECT_EQ(m_bp.m_records[0].m_condition, "x");
  // OK: the dialog started from the record, and its mode and condition go back to it.
  m_bp.m_runDialog = [&](CDialogBPConfig& dialog, HWND) {
    EXPECT_EQ(std::pair(dialog.m_mode, dialog.m_condition), std::pair(2, std::string("x")));
    dialog.m_mode = 1;
    dialog.m_condition = "y == 2";
    return int(CDialogBPConfig::kIdOk);
  };
  m_bp.EditCondition();
  EXPECT_EQ(m_bp.m_records[0].m_mode, 1);
  EXPECT_EQ(m_bp.m_records[0].m_condition, "y == 2");
  EXPECT_NE(m_bp.m_records[0].m_analyser.m_root, nullptr);
}

}  // namespace
