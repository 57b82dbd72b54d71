// The parts list window in a headless tool window over a real parts engine: its column settings,
// header clicks that sort, hidden parts and the counts per kind, the rows on screen, the wheel
// and a click on a row.
#include "tools/partsviewer/parts_list_window.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../kit/kit_fixture.h"
#include "parts/core/gui_component.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "support/parts/library_calls.h"
#include "tools/kit/text_memory.h"
#include "tools/partsviewer/parts_engine_wrapper.h"

namespace {

using dpparts::CDPPartsListWindow;
using dpparts::CListItem;

// The wParam of a wheel turn (the signed delta in the high word).
uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

CListItem Only(size_t column) {
  CListItem flags;
  flags.m_items.fill(false);
  flags.m_items[column] = true;
  return flags;
}

class PartsListWindowTest : public kittest::KitTest {
 protected:
  void TearDown() override {
    m_list.reset();
    KitTest::TearDown();
  }

  // A part at (x, y); with a kind it is a plain part of that sprite kind, without one a button.
  void AddPart(int32_t number, float x, float y, int32_t kind = -1, bool shown = true) {
    if (kind < 0) {
      m_world.List().Get(number)->GetButtonView();
    } else {
      auto* view = static_cast<partsengine::CGUIPartsView*>(m_world.Stack().GetPartsView(number));
      view->GetLLParts().GetSpriteOfType(kind, 1);
    }
    partsengine::CGUIModel& model = m_world.List().Get(number)->GetModel();
    model.m_x = x, model.m_y = y, model.m_show = shown;
  }
  // The list as the viewer makes it: settings loaded before the window.
  void MakeList(int32_t width, int32_t height) {
    m_list = std::make_unique<CDPPartsListWindow>();
    m_list->m_snapshot = &m_snapshot;
    m_list->m_lastClickedPane = &m_lastClicked;
    m_list->LoadColumnFlags();
    ASSERT_TRUE(m_list->cleateWindow(
        "DPPartsListWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, width, height, m_top.GetHwnd()));
  }
  platform::ToolPane* Pane() { return win32only::PaneOf(m_list->GetHwnd()); }
  // A refresh that takes a new snapshot, and one without.
  void RefreshWithSnapshot() {
    m_snapshot.Refresh();
    m_list->Refresh();
    m_snapshot.ClearChanged();
  }
  // The listed parts of the test (the controllers' own roots left out).
  std::vector<int32_t> Listed() const {
    std::vector<int32_t> numbers;
    for (const dpparts::CPartsListRow& row : m_list->m_rows)
      if (row.m_number < 1000000) numbers.push_back(row.m_number);
    return numbers;
  }
  std::vector<std::string> ShownHeaderItems() const {
    std::vector<std::string> items;
    for (const dpparts::CListHeaderParts& column : m_list->m_header.m_columns)
      if (column.m_visible) items.push_back(column.m_name);
    return items;
  }
  // The middle of a shown header item: items start 8 pixels in, 6 pixels a byte.
  int32_t HeaderItemX(size_t item) const {
    const std::vector<std::string>& items = dpparts::PartsListHeaderItems();
    int32_t x = 8;
    auto cells = [&](size_t i) { return dpanalysis::TextCells(items[i].data(), items[i].size()); };
    for (size_t i = 0; i < item; ++i)
      if (m_list->m_header.m_columns[i].m_visible) x += cells(i) * 6;
    return x + cells(item) * 3;
  }
  void Click(int32_t x, int32_t y) {
    Input(platform::WM_MOUSEMOVE, x, y);
    Input(platform::WM_LBUTTONDOWN, x, y);
    Input(platform::WM_LBUTTONUP, x, y);
  }

  omrtest::PartsLibraryWorld m_world;
  dpparts::CPartsEngineWrapper m_snapshot;
  dpparts::CWindow* m_lastClicked = nullptr;
  std::unique_ptr<CDPPartsListWindow> m_list;
};

TEST_F(PartsListWindowTest, WithoutSettingsTheFirstSixColumnsShow) {
  AddPart(1, 10, 20, partsengine::CLLParts::kCGSprite);
  MakeList(400, 292);
  const std::vector<std::string>& items = dpparts::PartsListHeaderItems();
  EXPECT_EQ(ShownHeaderItems(), std::vector<std::string>(items.begin(), items.begin() + 9));
  RefreshWithSnapshot();
  // No, 種類, position, size, α and Z: their cells fill exactly the nine items' cells.
  CListItem firstSix;
  for (size_t i = 0; i < dpparts::kPartsListColumnCount; ++i) firstSix.m_items[i] = i < 6;
  const int32_t cells = dpparts::ShownHeaderCells(firstSix);
  ASSERT_FALSE(m_list->m_visibleTexts.empty());
  for (const std::string& text : m_list->m_visibleTexts)
    EXPECT_EQ(dpanalysis::TextCells(text.data(), text.size()), cells + 1) << text;
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_HORZ).max, (cells + 2) * 6 - 1);
}

TEST_F(PartsListWindowTest, ColumnSettingsAreWrittenWhenTheWindowGoesAndReadBack) {
  MakeList(400, 292);
  m_list->SetColumnFlags(Only(19));  // the rotation column alone
  m_list->DestroyWindowAndClass();   // as the parts page closes it, before deleting it
  m_list.reset();
  win32only::CRegistry key;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, dpparts::kPartsSettingsKey));
  for (size_t i = 0; i < dpparts::kPartsListColumnCount; ++i) {
    uint32_t value = 7;
    EXPECT_TRUE(key.ReadDword(dpparts::kPartsListColumns[i].registryName, &value));
    EXPECT_EQ(value, i == 19 ? 1u : 0u) << dpparts::kPartsListColumns[i].registryName;
  }
  MakeList(400, 292);
  CListItem flags;
  m_list->GetColumnFlags(flags);
  EXPECT_EQ(flags.m_items, Only(19).m_items);
  const std::vector<std::string>& items = dpparts::PartsListHeaderItems();
  EXPECT_EQ(ShownHeaderItems(), std::vector<std::string>(items.begin() + 23, items.begin() + 26));
}

TEST_F(PartsListWindowTest, EachStoredValueDecidesItsColumnAlone) {
  {
    win32only::CRegistry key;
    ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, dpparts::kPartsSettingsKey));
    key.WriteDword("CListWindowShowsNo", 2);  // only 1 shows
    key.WriteDword("CListWindowShowsZ", 0);
    key.WriteDword("CListWindowShowsFilter", 1);
  }
  CDPPartsListWindow list;
  list.LoadColumnFlags();
  std::array<bool, dpparts::kPartsListColumnCount> expected{};
  for (size_t i : {1, 2, 3, 4, 8}) expected[i] = true;  // the others keep their defaults
  EXPECT_EQ(list.m_columnFlags.m_items, expected);
}

TEST_F(PartsListWindowTest, HeaderClicksSortAndTurnTheOrderRound) {
  const float places[][2] = {{10, 50}, {5, 20}, {0, 50}, {10, 20}, {-3, 0}};
  for (int32_t n = 1; n <= 5; ++n) AddPart(n, places[n - 1][0], places[n - 1][1], 11);
  MakeList(600, 292);
  CListItem shown = Only(0);  // No, position and filter
  shown.m_items[2] = shown.m_items[8] = true;
  m_list->SetColumnFlags(shown);
  RefreshWithSnapshot();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

  const struct {
    size_t item;
    std::vector<int32_t> order;
  } clicks[] = {
      {3, {5, 2, 4, 1, 3}},   // "    Y)": y ascending, ties by number
      {3, {3, 1, 4, 2, 5}},   // again: descending, ties in descending number order
      {2, {5, 3, 2, 1, 4}},   // "   (    X,": x ascending
      {11, {1, 2, 3, 4, 5}},  // "  ﾌｨﾙﾀ": no order of its own, the number
      {11, {5, 4, 3, 2, 1}},
  };
  for (const auto& click : clicks) {
    ASSERT_EQ(m_list->m_header.m_columns[click.item].m_name,
              dpparts::PartsListHeaderItems()[click.item]);
    Click(HeaderItemX(click.item), 12);
    m_list->Refresh();
    EXPECT_EQ(Listed(), click.order) << "item " << click.item;
  }
  // Later refreshes, with and without a new snapshot, keep the descending order.
  for (int i = 0; i < 3; ++i) {
    m_list->Refresh();
    RefreshWithSnapshot();
  }
  EXPECT_EQ(Listed(), (std::vector<int32_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(m_list->m_sortKey, (1u << 11) | dpparts::kSortDescending);
}

TEST_F(PartsListWindowTest, HiddenPartsAreGreyOrLeftOutAndCountedEitherWay) {
  AddPart(1, 0, 0);  // a button
  AddPart(2, 0, 0, 11);
  AddPart(3, 0, 0, 11, false);
  AddPart(4, 0, 0, 13);
  MakeList(400, 292);
  for (bool hide : {false, true}) {
    m_list->m_hideHiddenParts = hide;
    RefreshWithSnapshot();
    EXPECT_EQ(Listed(),
              hide ? (std::vector<int32_t>{1, 2, 4}) : (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(m_list->m_hiddenCounts, (std::map<int32_t, int32_t>{{11, 1}})) << hide;
    // The controllers' roots are parts too.
    std::map<int32_t, int32_t> shown = {{0, 1}, {11, 1}, {13, 1}};
    for (int32_t number : m_snapshot.numbers)
      if (number >= 1000000) ++shown[dpparts::CPartsListRow::Read(number).m_kind];
    EXPECT_EQ(m_list->m_shownCounts, shown);
    bool greyRow = false;
    for (const std::string& text : m_list->m_visibleTexts) {
      EXPECT_EQ(text.back() == '0', dpparts::CListToView::RowKey(text) == 3) << text;
      greyRow |= text.back() == '0';
    }
    EXPECT_EQ(greyRow, !hide);
  }
}

TEST_F(PartsListWindowTest, TheScreenShowsItsRowsTheWheelMovesWholeNotches) {
  for (int32_t n = 1; n <= 40; ++n) AddPart(n, 0, 0, 11);
  MakeList(400, 24 + 10 * 12);
  RefreshWithSnapshot();
  const int32_t rows = int32_t(m_list->m_rows.size());
  EXPECT_EQ(Pane()->GetScrollInfo(platform::SB_VERT).max, rows);  // rows + 1 positions
  win32only::RECT client;
  win32only::GetClientRect(m_list->GetHwnd(), &client);
  const int32_t screen = client.bottom / 12 + 1;  // the client height's rows and one more
  EXPECT_EQ(int32_t(m_list->m_visibleTexts.size()), screen);
  EXPECT_EQ(dpparts::CListToView::RowKey(m_list->m_visibleTexts[0]), 1);

  const struct {
    int delta;
    int32_t position;
  } turns[] = {{-120, 3}, {-60, 3}, {-240, 9}, {120, 6}, {60, 6}, {-359, 12}};
  for (const auto& turn : turns) {
    m_list->OnMouseWheel(Wheel(turn.delta));
    EXPECT_EQ(m_list->m_vScroll.Position(), turn.position) << turn.delta;
    EXPECT_EQ(dpparts::CListToView::RowKey(m_list->m_visibleTexts[0]), turn.position + 1);
  }
  // Near the end only the rows that are left.
  m_list->OnMouseWheel(Wheel(-120 * 20));
  const int32_t top = m_list->m_vScroll.Position();
  EXPECT_EQ(int32_t(m_list->m_visibleTexts.size()), std::min(rows - top, screen));
}

TEST_F(PartsListWindowTest, APressOnARowSelectsItsPart) {
  for (int32_t n = 1; n <= 3; ++n) AddPart(n, 0, 0, 11);
  MakeList(400, 292);
  RefreshWithSnapshot();
  const int32_t y = 24 + 8 + 12 + 5;  // the second row
  Input(platform::WM_MOUSEMOVE, 40, y);
  Input(platform::WM_LBUTTONDOWN, 40, y);
  EXPECT_EQ(m_lastClicked, m_list.get());
  m_list->Refresh();
  Input(platform::WM_LBUTTONUP, 40, y);
  EXPECT_EQ(m_list->GetSelectedNumber(), 2);
  EXPECT_EQ(m_list->m_sortKey, 1u);  // a press below the header sorts nothing
}

// A press released before the next refresh (a quick click, or press and release taken in one
// pump) is seen by that refresh; the refreshes after it see no press, so moving the pointer to
// another row chooses nothing.
TEST_F(PartsListWindowTest, APressReleasedBeforeTheRefreshStillSelectsOnce) {
  for (int32_t n = 1; n <= 3; ++n) AddPart(n, 0, 0, 11);
  MakeList(400, 292);
  RefreshWithSnapshot();
  const int32_t second = 24 + 8 + 12 + 5, third = second + 12;
  Click(40, second);
  EXPECT_EQ(m_list->GetSelectedNumber(), 0) << "chosen only at the refresh";
  m_list->Refresh();
  EXPECT_EQ(m_list->GetSelectedNumber(), 2);
  Input(platform::WM_MOUSEMOVE, 40, third);
  m_list->Refresh();
  m_list->Refresh();
  EXPECT_EQ(m_list->GetSelectedNumber(), 2);
  Click(40, third);
  m_list->Refresh();
  EXPECT_EQ(m_list->GetSelectedNumber(), 3);
}

}  // namespace
