// The variable viewer's bars and dialogs: the status line, the tool bar, the search dialog over
// a shown list with its history in the settings, and the value input dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "support/debugv_writer.h"
#include "support/fake_vm_debug.h"
#include "support/library_fakes.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/debugger/var_document.h"
#include "tools/kit/edit_control.h"
#include "tools/kit/tab_window.h"
#include "tools/variables/inc_search_wnd.h"
#include "tools/variables/input_dialog.h"
#include "tools/variables/search_dialog.h"
#include "tools/variables/status_bar.h"
#include "tools/variables/var_toolbar.h"
#include "vm/vm_interface.h"

namespace {

using dpvariable::CInputDlg;
using dpvariable::CSearchDlg;
using platform::DialogItem;
using platform::Sys;

/* ===== status line ===== */

TEST(VariableBarsStatus, MemoryFunctionAndPath) {
  struct Case {
    int32_t bytes;
    const char* func;
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {0, "", "", "ﾒﾓﾘ使用量 0 KB, ｶﾚﾝﾄ関数 = ???"},
      {5000, "main", "g.m[2]", "ﾒﾓﾘ使用量 4 KB, ｶﾚﾝﾄ関数 = main, ｵﾌﾞｼﾞｪｸﾄ = g.m[2]"},
      {2047, "", "a", "ﾒﾓﾘ使用量 1 KB, ｶﾚﾝﾄ関数 = ???, ｵﾌﾞｼﾞｪｸﾄ = a"},
  };
  for (const Case& c : cases) {
    dpvariable::CStatusBar status;
    status.m_memoryBytes = c.bytes;
    status.m_funcName = c.func;
    status.m_objectPath = c.path;
    status.Update();  // without a bar only the text is kept
    EXPECT_EQ(status.m_wnd.text, Sys(c.expected)) << c.expected;
  }
}

class VariableBarsPanes : public kittest::KitTest {};

TEST_F(VariableBarsPanes, StatusLineGoesToPartZeroWithoutBorders) {
  dpanalysis::CStatusBar bar;
  ASSERT_TRUE(bar.Create(m_top.GetHwnd(), dpvariable::CStatusBar::kControlId, true));
  dpvariable::CStatusBar status;
  status.m_wnd.bar = &bar;
  status.m_funcName = "main";
  status.Update();
  EXPECT_EQ(bar.Text(0), Sys("ﾒﾓﾘ使用量 0 KB, ｶﾚﾝﾄ関数 = main"));
  bar.DestroyAndUnregister();
}

TEST_F(VariableBarsPanes, ToolBarHasThreeEnabledButtonsWithTheirTooltips) {
  dpvariable::CToolBar toolBar;
  ASSERT_TRUE(toolBar.Create(m_top.GetHwnd()));
  dpanalysis::CToolBar& bar = toolBar.Bar();
  ASSERT_EQ(bar.Buttons().size(), 3u);
  const std::pair<int, const char*> expected[] = {
      {40074, "ＶＭの再開"},
      {40075, "ＶＭの一時停止"},
      {40076, "グローバルオブジェクトの型名の表示on/off"},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bar.Buttons()[i].command, expected[i].first);
    EXPECT_EQ(bar.Buttons()[i].image, int(i));
    EXPECT_TRUE(bar.IsButtonEnabled(expected[i].first));
    EXPECT_EQ(bar.ToolTipOf(expected[i].first), Sys(expected[i].second));
  }
  // Three different pictures, each with ink.
  const auto& pictures = dpvariable::CToolBar::Pictures();
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_NE(pictures[0].pixels, pictures[1].pixels);
  EXPECT_NE(pictures[1].pixels, pictures[2].pixels);
  bar.DestroyAndUnregister();
}

/* ===== search dialog ===== */

// A document over a stand-in VM whose shown list holds the globals named, in that order.
struct ShownGlobals {
  ShownGlobals() { system.Answer(kGuidVM, static_cast<IVM*>(&vm)); }
  // "" makes a global without a name.
  void Show(const std::vector<std::string>& names) {
    std::vector<omrtest::DebugVEntry> entries;
    for (const std::string& name : names) {
      if (name.empty()) {
        vm.AddGlobal(omrtest::FakeDebugVar{std::nullopt, 10});
        continue;
      }
      vm.AddGlobal(omrtest::DebugVar(name, 10));
      entries.push_back({name, "main.qev"});
    }
    vm.AddGlobalPage(std::vector<int32_t>(names.size(), 0));
    omrtest::DebugVFile file;
    file.entries = entries;
    const std::string path = (dir.Path() / "code.DebugV").string();
    ASSERT_TRUE(omrtest::SaveDebugV(path, file));
    ASSERT_TRUE(doc.Attach());
    ASSERT_TRUE(doc.Rebuild(path));
  }

  omrtest::TempDir dir;
  omrtest::FakeVMDebug vm;
  omrtest::FakeSystem system;
  dpvariable::CVarDocument doc;
};

/* ===== search edit ===== */

TEST(VariableBarsEdit, TypingDeletingAndCaretKeepCharactersWhole) {
  dpanalysis::CEditText edit(6);
  for (uint8_t b : {uint8_t('a'), uint8_t(0x82), uint8_t(0xA0), uint8_t('b')}) edit.TypeByte(b);
  EXPECT_EQ(edit.Text(),
            "a\x82\xA0"
            "b");
  edit.Left();
  EXPECT_EQ(edit.Caret(), 3u);
  edit.Left();  // over the two-byte character at once
  EXPECT_EQ(edit.Caret(), 1u);
  EXPECT_TRUE(edit.Delete());
  EXPECT_EQ(edit.Text(), "ab");
  EXPECT_FALSE(edit.TypeByte(0x0D));  // a control byte is no character
  // GB18030 four-byte character, then the limit: no half character ever goes in.
  edit.End();
  for (uint8_t b : {uint8_t(0x81), uint8_t(0x30), uint8_t(0x81), uint8_t(0x30)}) edit.TypeByte(b);
  EXPECT_EQ(edit.Text(), "ab\x81\x30\x81\x30");
  EXPECT_FALSE(edit.TypeByte('x'));  // six bytes already
  EXPECT_TRUE(edit.Backspace());
  EXPECT_EQ(edit.Text(), "ab");
  edit.Home();
  EXPECT_FALSE(edit.Backspace());
}

class VariableBarsPaneSearch : public kittest::KitTest {
 protected:
  // What the tab window's parent saw of the edit.
  void Type(const std::string& bytes) {
    for (char c : bytes) {
      m_top.GetHwnd()->PostMessage({platform::WM_CHAR, uint64_t(uint8_t(c)), 0});
      m_frame->Pump();
    }
  }
  ShownGlobals m_globals;
};

TEST_F(VariableBarsPaneSearch, EachChangeFiltersTheShownListAndSelectsTabOne) {
  m_globals.Show({"apple", "banana", "cherry"});
  dpvariable::CTabWindow tabs;
  ASSERT_TRUE(tabs.Create(m_top.GetHwnd()));
  tabs.AddTab(nullptr, "locals");
  tabs.AddTab(nullptr, "globals");
  dpvariable::CIncSearchWnd search;
  ASSERT_TRUE(search.Create(tabs, nullptr, &m_globals.doc));
  tabs.AddTab(nullptr, "more");  // a layout places the edit right of the tabs
  const win32only::RECT place = Place(search.Edit().GetHwnd());
  EXPECT_GT(place.left, 0);
  EXPECT_GT(place.right - place.left, 1);
  EXPECT_EQ(tabs.Selected(), 0);

  win32only::SetFocus(search.Edit().GetHwnd());
  Type("an");
  EXPECT_EQ(m_globals.doc.m_shownList, std::vector<int32_t>{1});
  EXPECT_EQ(tabs.Selected(), 1);
  tabs.SelectTab(0);
  m_top.GetHwnd()->PostMessage({platform::WM_KEYDOWN, uint64_t(platform::VK_BACK), 0});
  m_frame->Pump();  // "a" is in all three
  EXPECT_EQ(m_globals.doc.m_shownList, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(tabs.Selected(), 1);
  tabs.DestroyAndUnregister();
}

/* ===== search dialog ===== */

// The shown globals list with a stand-in for the globals view.
class VariableBarsSearch : public ::testing::Test, public dpvariable::IGlobalListSearch {
 protected:
  // Globals named as given ("" for one without a name), every one of them shown in that order:
  // a nameless global never comes from the file, so the list is set by hand.
  void Show(const std::vector<std::string>& names) {
    m_globals.Show(names);
    m_doc.m_shownList.clear();
    for (size_t i = 0; i < names.size(); ++i) m_doc.m_shownList.push_back(int32_t(i));
  }
  int32_t GetSelectedRow() override { return m_selected; }
  void SelectAndShow(int32_t row) override {
    m_selected = row;
    m_shownRows.push_back(row);
  }
  // Types the text and presses the button.
  int Press(CSearchDlg& dialog, int id, const std::string& text) {
    dialog.Combo().SetText(text);
    return dialog.OnCommand(id, dialog.Dialog().items);
  }
  static std::vector<std::string> Lines(CSearchDlg& dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog.Combo().GetCount(); ++i)
      lines.push_back(dialog.Combo().GetLBText(i));
    return lines;
  }

  omrtest::TempHome m_home;
  ShownGlobals m_globals;
  dpvariable::CVarDocument& m_doc = m_globals.doc;
  omrtest::MessageCapture m_boxes;
  int32_t m_selected = -1;
  std::vector<int32_t> m_shownRows;
};

TEST_F(VariableBarsSearch, DirectionsStartPointsAndNoWrap) {
  // Rows: 0 "hit0", 1 "x", 2 unnamed, 3 "hit3", 4 "x".
  Show({"hit0", "x", "", "hit3", "x"});
  struct Case {
    int32_t selected;
    int button;
    std::vector<int32_t> shown;  // what SelectAndShow got; none: the box came
  };
  const Case cases[] = {
      {-1, CSearchDlg::kIdUp, {3}},    // no row: from the last row up
      {0, CSearchDlg::kIdUp, {3}},     // row 0: sel - 1 is negative, so from the last row too
      {3, CSearchDlg::kIdUp, {0}},     // skips the unnamed row 2 on the way
      {1, CSearchDlg::kIdDown, {3}},   // skips the unnamed row
      {-1, CSearchDlg::kIdDown, {0}},  // no row: from row 0 down
      {4, CSearchDlg::kIdDown, {}},    // the last row: nothing below, the box at once
      {3, CSearchDlg::kIdDown, {}},    // no wrap to row 0
  };
  for (const Case& c : cases) {
    CSearchDlg dialog(&m_doc, this);
    dialog.InitDialog();
    m_selected = c.selected;
    m_shownRows.clear();
    m_boxes.Clear();
    EXPECT_EQ(Press(dialog, c.button, "hit"), platform::kDialogStaysOpen);
    EXPECT_EQ(m_shownRows, c.shown) << "selected " << c.selected << " button " << c.button;
    if (c.shown.empty()) {
      ASSERT_EQ(m_boxes.Count(), 1u);
      EXPECT_EQ(m_boxes.Last().caption, "検索");
      EXPECT_EQ(m_boxes.Last().text, "検索終了しました");
      EXPECT_EQ(dialog.Combo().GetCount(), 0);  // no hit, no history
    } else {
      EXPECT_EQ(m_boxes.Count(), 0u);
    }
  }
}

TEST_F(VariableBarsSearch, MatchesBytesWithCaseAndEmptyTextDoesNothing) {
  Show({"Alpha", "beta"});
  CSearchDlg dialog(&m_doc, this);
  dialog.InitDialog();
  Press(dialog, CSearchDlg::kIdDown, "alpha");  // case counts
  EXPECT_TRUE(m_shownRows.empty());
  EXPECT_EQ(m_boxes.Count(), 1u);
  m_boxes.Clear();
  Press(dialog, CSearchDlg::kIdDown, "");
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(m_shownRows.empty());
  Press(dialog, CSearchDlg::kIdDown, "et");
  EXPECT_EQ(m_shownRows, std::vector<int32_t>{1});
}

TEST_F(VariableBarsSearch, HistoryReplacesItsPrefixMatchAndKeepsSixteen) {
  std::vector<std::string> names = {"abc0", "ab1"};
  for (int i = 0; i < 17; ++i) names.push_back("t" + std::to_string(10 + i));
  Show(names);
  {
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, CSearchDlg::kSettingsKey));
    ASSERT_TRUE(key.WriteString("Search00", "ABC"));
  }
  CSearchDlg dialog(&m_doc, this);
  dialog.InitDialog();
  ASSERT_EQ(Lines(dialog), std::vector<std::string>{"ABC"});
  // "ABC" begins with "ab" without regard to case: it goes, "ab" comes on top.
  Press(dialog, CSearchDlg::kIdDown, "ab");
  EXPECT_EQ(Lines(dialog), std::vector<std::string>{"ab"});
  EXPECT_EQ(dialog.Combo().GetText(), "ab");
  // An item that does not begin with the text stays below it.
  m_selected = -1;
  Press(dialog, CSearchDlg::kIdDown, "1");
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"1", "ab"}));
  m_selected = -1;
  Press(dialog, CSearchDlg::kIdDown, "ab");  // found again: one item, back on top
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"ab", "1"}));

  // Seventeen distinct texts found: the oldest, at index 16, drops.
  for (int i = 0; i < 17; ++i) {
    m_selected = -1;
    Press(dialog, CSearchDlg::kIdDown, "t" + std::to_string(10 + i));
  }
  ASSERT_EQ(dialog.Combo().GetCount(), 16);
  EXPECT_EQ(dialog.Combo().GetLBText(0), "t26");
  EXPECT_EQ(dialog.Combo().GetLBText(15), "t11");
}

TEST_F(VariableBarsSearch, CancelWritesSixteenValuesAndReopeningListsThemSorted) {
  Show({"zeta", "alpha", "mid"});
  const int ends[] = {platform::kDialogCancel, CSearchDlg::kIdCancelButton};
  for (int end : ends) {
    CSearchDlg dialog(&m_doc, this);
    dialog.InitDialog();
    Press(dialog, CSearchDlg::kIdDown, "alpha");
    m_selected = -1;
    Press(dialog, CSearchDlg::kIdDown, "mid");
    m_selected = -1;
    Press(dialog, CSearchDlg::kIdDown, "zeta");
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"zeta", "mid", "alpha"}));
    EXPECT_EQ(dialog.OnCommand(end, dialog.Dialog().items), -1);

    win32only::CRegistry key;
    ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, CSearchDlg::kSettingsKey));
    const char* expected[] = {"zeta", "mid", "alpha"};
    for (int i = 0; i < 17; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Search%02d", i);
      std::string value = "unset";
      const bool read = key.ReadString(name, &value);
      if (i == 16) {
        EXPECT_FALSE(read);  // never a seventeenth
      } else {
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(value, i < 3 ? std::string(expected[i]) : std::string()) << name;
      }
    }

    CSearchDlg again(&m_doc, this);
    const platform::DialogTemplate& layout = again.InitDialog();
    EXPECT_EQ(Lines(again), (std::vector<std::string>{"alpha", "mid", "zeta"}));
    EXPECT_EQ(again.Combo().GetText(), "zeta");
    EXPECT_TRUE(layout.items[1].textSelected);
  }
}

TEST_F(VariableBarsSearch, HeadlessDialogLoadsAndSavesAsCancel) {
  Show({"a"});
  CSearchDlg dialog(&m_doc, this);
  EXPECT_EQ(dialog.DoModal(nullptr), -1);
  const platform::DialogTemplate& layout = dialog.Dialog();
  EXPECT_EQ(layout.caption, Sys("検索"));
  EXPECT_EQ(layout.width, 229);
  EXPECT_EQ(layout.height, 65);
  ASSERT_EQ(layout.items.size(), 5u);
  EXPECT_EQ(layout.items[1].type, DialogItem::Type::kComboBox);
  EXPECT_TRUE(layout.items[1].sorted);
  EXPECT_EQ(layout.items[3].type, DialogItem::Type::kDefaultButton);
  EXPECT_EQ(layout.items[3].id, CSearchDlg::kIdDown);
  win32only::CRegistry key;
  std::string value = "unset";
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, CSearchDlg::kSettingsKey));
  EXPECT_TRUE(key.ReadString("Search15", &value));
  EXPECT_EQ(value, "");
}

/* ===== combo box ===== */

TEST(VariableBarsCombo, SortedAddInsertDeleteAndPrefixSearch) {
  DialogItem combo;
  combo.type = DialogItem::Type::kComboBox;
  combo.sorted = true;
  for (const char* line : {"beta", "Alpha", "gamma", "alpha2"})
    platform::ComboAddString(combo, line);
  EXPECT_EQ(combo.lines, (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma"}));
  EXPECT_EQ(platform::ComboInsertString(combo, 0, "zz"), 0);  // insert never sorts
  EXPECT_EQ(platform::ComboInsertString(combo, 99, "end"), 5);
  struct Find {
    int after;
    const char* text;
    int expected;
  };
  const Find finds[] = {
      {-1, "ALP", 1},  {1, "alp", 2},        {2, "alp", 1},  // wraps round to the top
      {-1, "zzz", -1}, {-1, "\x82\xA0", -1},
  };
  for (const Find& f : finds)
    EXPECT_EQ(platform::ComboFindString(combo, f.after, f.text), f.expected) << f.text;
  EXPECT_EQ(platform::ComboDeleteString(combo, 6), -1);
  EXPECT_EQ(platform::ComboDeleteString(combo, 0), 5);
  EXPECT_EQ(combo.lines.front(), "Alpha");
}

/* ===== value input dialog ===== */

TEST(VariableBarsInput, EnterEscapeAndClose) {
  struct Case {
    int command;
    const char* typed;
    int end;
    const char* text;  // m_text afterwards
  };
  const std::string longText(3000, '7');
  const Case cases[] = {
      {platform::kDialogOk, "", -1, ""},  // empty: cancelled, the caller keeps its value
      {platform::kDialogOk, "12", 0, "12"},
      {platform::kDialogCancel, "12", -1, "old"},
      {CInputDlg::kIdClose, "12", -1, "old"},
  };
  for (const Case& c : cases) {
    CInputDlg dialog;
    dialog.m_text = "old";
    platform::DialogTemplate layout = dialog.InitDialog();
    layout.items[0].text = c.typed;
    EXPECT_EQ(dialog.OnCommand(c.command, layout.items), c.end) << c.command << c.typed;
    EXPECT_EQ(dialog.m_text, c.text);
  }
  CInputDlg dialog;
  platform::DialogTemplate layout = dialog.InitDialog();
  layout.items[0].text = longText;
  EXPECT_EQ(dialog.OnCommand(platform::kDialogOk, layout.items), 0);
  EXPECT_EQ(dialog.m_text.size(), 2047u);
}

TEST(VariableBarsInput, ShowPlacesTheDialogAndHeadlessCancels) {
  CInputDlg dialog;
  EXPECT_FALSE(dialog.Show(nullptr, nullptr, "5", 300, 200));
  EXPECT_EQ(dialog.m_result, -1);
  const platform::DialogTemplate layout = dialog.InitDialog();
  EXPECT_TRUE(layout.noCaption);
  EXPECT_TRUE(layout.placed);
  EXPECT_EQ(layout.caption, "");
  EXPECT_EQ(
      std::vector<int>({layout.screenX, layout.screenY, layout.pixelWidth, layout.pixelHeight}),
      std::vector<int>({300, 200, 160, 24}));
  ASSERT_EQ(layout.items.size(), 2u);
  const DialogItem& edit = layout.items[0];
  const DialogItem& close = layout.items[1];
  EXPECT_EQ(edit.id, CInputDlg::kIdEdit);
  EXPECT_EQ(edit.text, "5");
  EXPECT_TRUE(edit.pixels && close.pixels);
  EXPECT_EQ(std::vector<int>({edit.x, edit.y, edit.width, edit.height}),
            std::vector<int>({2, 2, 136, 20}));
  EXPECT_EQ(close.id, CInputDlg::kIdClose);
  EXPECT_EQ(close.text, Sys("×"));
  EXPECT_EQ(std::vector<int>({close.x, close.y, close.width, close.height}),
            std::vector<int>({138, 2, 20, 20}));
}

}  // namespace
