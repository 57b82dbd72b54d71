// The sprite list in a headless tool window over a sprite engine of the test's making: reading
// and sorting the rows, their texts, the status text, hiding and greying hidden sprites, the
// marks of a selected part, the wheel and the stored flag.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../kit/kit_fixture.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "platform/codepage.h"
#include "platform/win32only/registry.h"
#include "support/parts/library_calls.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/sprite_engine_sprites.h"
#include "tools/partsviewer/sprite_list_window.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using dpparts::CDPSpriteListWindow;
using dpparts::CSpriteRow;
using spritetest::SpriteSpec;

constexpr char kKey[] = "Software\\ZodurUzir\\DPParts";
constexpr char kValue[] = "CDPSpriteListWindowIsShowVisibleItem";

COLORREF PixelOf(win32only::CDIBSurface& surface, int x, int y) {
  const uint8_t* p = surface.GetPixelAddress(x, y);
  return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
}

platform::ToolPane* Pane(dpparts::HWND hwnd) { return win32only::PaneOf(hwnd); }

// The wParam of a wheel turn (the signed delta in the high word).
uint64_t Wheel(int delta) { return uint64_t(uint16_t(int16_t(delta))) << 16; }

class SpriteListTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_font = std::make_unique<spritetest::ListFont>();
    m_sprites = std::make_unique<spritetest::SpriteEngineSprites>();
  }
  void TearDown() override {
    m_list.reset();
    m_sprites.reset();
    m_font.reset();
    KitTest::TearDown();
  }

  // The list at the top window's origin, made as the sprite page makes it; its first size reads
  // the rows.
  void MakeList(int32_t width = 400, int32_t height = 292) {
    m_list = std::make_unique<CDPSpriteListWindow>();
    m_list->SetEngine(&m_engine);
    m_list->m_lastClickedPane = &m_lastClicked;
    m_list->LoadSettings();
    m_engine.changed = true;
    ASSERT_TRUE(m_list->cleateWindow(
        "DPSpriteListWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, width, height, m_top.GetHwnd()));
    m_engine.changed = false;
  }
  // A refresh that reads the rows again.
  void Reread() {
    m_engine.changed = true;
    m_list->Refresh();
    m_engine.changed = false;
  }
  std::vector<int32_t> Listed() const {
    std::vector<int32_t> numbers;
    for (const CSpriteRow& row : m_list->Rows()) numbers.push_back(row.number);
    return numbers;
  }
  // A press in the middle of the header column.
  void ClickColumn(size_t column) {
    int32_t x = CDPSpriteListWindow::kMargin;
    for (size_t i = 0; i < column; ++i) x += m_list->m_header.ColumnWidth(i);
    x += m_list->m_header.ColumnWidth(column) / 2;
    Input(platform::WM_MOUSEMOVE, x, 10);
    Input(platform::WM_LBUTTONDOWN, x, 10);
    Input(platform::WM_LBUTTONUP, x, 10);
  }
  // The row's text ink at the last digit of its number, and its background at the first blank.
  COLORREF Ink(int row) { return PixelOf(m_list->m_view.m_back, 8 + 11 * 6 + 2, 8 + 12 * row + 2); }
  COLORREF Background(int row) { return PixelOf(m_list->m_view.m_back, 8 + 2, 8 + 12 * row + 2); }

  std::unique_ptr<spritetest::ListFont> m_font;
  std::unique_ptr<spritetest::SpriteEngineSprites> m_sprites;
  dpparts::CSpriteEngine m_engine;
  dpparts::CWindow* m_lastClicked = nullptr;
  std::unique_ptr<CDPSpriteListWindow> m_list;
};

TEST_F(SpriteListTest, FirstReadingIsByNumberAndHeaderClicksSortSigned) {
  const float place[][2] = {{30, 5}, {-5, 7}, {10, 5}, {20, 7}, {0, -2}};
  for (int32_t i = 0; i < 5; ++i) {
    SpriteSpec spec;
    spec.x = place[i][0];
    spec.y = place[i][1];
    m_sprites->Add(i + 1, spec);
  }
  MakeList(620, 292);  // wide enough to reach the combined column's title
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m_list->SortKey(), 1u);

  const struct {
    size_t column;
    uint32_t key;
    std::vector<int32_t> order;
  } clicks[] = {
      {2, 4u, {5, 1, 3, 2, 4}},           // "    Y)": y ascending, ties by number
      {2, 0x80000004u, {4, 2, 3, 1, 5}},  // again: reversed, ties in descending number order
      {1, 2u, {2, 5, 3, 4, 1}},           // " (    X,": x ascending, -5 first
      {8, 256u, {1, 2, 3, 4, 5}},         // " 統合": every row alike, number order
  };
  for (const auto& c : clicks) {
    ClickColumn(c.column);
    EXPECT_EQ(m_list->SortKey(), c.key);
    m_list->Refresh();  // the cached rows are sorted again without a reading
    EXPECT_EQ(Listed(), c.order) << "key " << c.key;
    ASSERT_FALSE(m_list->VisibleTexts().empty());
    EXPECT_EQ(dpparts::CListToView::RowKey(m_list->VisibleTexts()[0]), c.order[0]);
  }
  EXPECT_EQ(m_lastClicked, m_list.get());
  // Number 6 appears only at the next reading.
  m_sprites->Add(6, SpriteSpec());
  m_list->Refresh();
  EXPECT_EQ(Listed().size(), 5u);
  Reread();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(SpriteListTest, RowTextsHoldEveryColumnAndAMissingSpriteGivesZeros) {
  SpriteSpec a;
  a.width = 100, a.height = 60, a.x = 12.9f, a.y = -3.7f, a.alpha = 128, a.z = -40;
  m_sprites->Add(5, a);
  SpriteSpec b;
  b.width = 2, b.height = 3, b.filter = 3, b.shown = false, b.alphaPlane = false, b.z = 7;
  m_sprites->Add(123456, b);
  SpriteSpec c;
  c.filter = 9;
  m_sprites->Add(8, c);

  std::vector<CSpriteRow> rows;
  CDPSpriteListWindow::BuildRows({5, 123456, 8, 77}, rows);  // 77 has no sprite
  ASSERT_EQ(rows.size(), 4u);
  const std::string expected[] = {
      "           5 (   12,   -3) [  100x   60] 128        -40  通常   ×   ○1",
      "      123456 (    0,    0) [    2x    3] 255          7 ｽｸﾘｰﾝ   ×   ×0",
      "           8 (    0,    0) [    0x    0] 255          0   ???   ×   ×1",
      "          77 (    0,    0) [    0x    0]   0          0  通常   ×   ×0",
  };
  std::string text;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Format(text);
    EXPECT_EQ(text, platform::FromUtf8(expected[i])) << i;
  }
  // The horizontal bar spans the titles' bytes and two more, six pixels each.
  MakeList();
  size_t titles = 0;
  for (const auto& column : m_list->m_header.m_columns) titles += column.m_name.size();
  EXPECT_EQ(Pane(m_list->GetHwnd())->GetScrollInfo(platform::SB_HORZ).max,
            int32_t(titles + 2) * 6 - 1);
}

TEST_F(SpriteListTest, EngineLookupsTruncateTowardZeroAndCreateNothing) {
  SpriteSpec hidden, negative;
  hidden.x = -3.7f, hidden.y = 12.9f, hidden.shown = false;
  negative.x = 1.5f, negative.y = -0.5f;
  m_sprites->Add(4, hidden);
  m_sprites->Add(-2, negative);
  const struct {
    int32_t number, x, y;
    bool shown;
  } cases[] = {{4, -3, 12, false}, {-2, 1, 0, true}, {9, 0, 0, false}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(dpparts::CSpriteEngine::GetSpriteX(c.number), c.x) << c.number;
    EXPECT_EQ(dpparts::CSpriteEngine::GetSpriteY(c.number), c.y) << c.number;
    EXPECT_EQ(dpparts::CSpriteEngine::IsSpriteShown(c.number), c.shown) << c.number;
  }
  std::vector<CSpriteRow> rows;
  CDPSpriteListWindow::BuildRows({9, 0, 4}, rows);
  EXPECT_EQ(m_sprites->List().Entries().size(), 2u);  // looking made no sprite
  std::vector<int32_t> numbers;
  ASSERT_TRUE(dpparts::CSpriteEngine::GetNumbers(numbers));
  EXPECT_EQ(numbers, (std::vector<int32_t>{-2, 4}));
  m_sprites.reset();  // no engine at all
  EXPECT_FALSE(dpparts::CSpriteEngine::GetNumbers(numbers));
  EXPECT_EQ(dpparts::CSpriteEngine::GetSpriteX(4), 0);
  EXPECT_FALSE(dpparts::CSpriteEngine::IsSpriteShown(4));
}

TEST_F(SpriteListTest, StatusTextCountsAllSpritesAndTheirSurfaceMemory) {
  const std::string example =
      " 表示数/総数 = 2 / 3 SurfaceMem : 55.453125 KB DXPartsMem + DXCombineMem = DXMem : "
      "80.000000 + 0.000000 = 80.000000 KB";
  MakeList();
  EXPECT_EQ(m_list->GetStatusText(), "");  // no sprites

  SpriteSpec big, small, hidden;
  big.width = big.height = 100;
  small.width = small.height = 64;
  hidden.width = hidden.height = 10;
  hidden.shown = false;
  m_sprites->Add(1, big);
  m_sprites->Add(2, small);
  m_sprites->Add(3, hidden);
  EXPECT_EQ(m_list->GetStatusText(), platform::FromUtf8(example));
  m_list->m_hideHidden = true;  // the flag does not apply here
  EXPECT_EQ(m_list->GetStatusText(), platform::FromUtf8(example));

  m_sprites->Add(4, SpriteSpec());  // shown, 0 x 0: counted, adds no memory
  EXPECT_EQ(m_list->GetStatusText(),
            platform::FromUtf8(" 表示数/総数 = 3 / 4 SurfaceMem : 55.453125 KB DXPartsMem + "
                               "DXCombineMem = DXMem : 80.000000 + 0.000000 = 80.000000 KB"));
  SpriteSpec wide;
  wide.width = 100, wide.height = 60;  // 24000 bytes; 128 x 64 x 4 = 32768 as a texture
  m_sprites->Add(5, wide);
  EXPECT_EQ(m_list->GetStatusText(),
            platform::FromUtf8(" 表示数/総数 = 4 / 5 SurfaceMem : 78.890625 KB DXPartsMem + "
                               "DXCombineMem = DXMem : 112.000000 + 0.000000 = 112.000000 KB"));

  // A sprite past 23,170 pixels a side: its bytes no longer fit 32 bits and must still count.
  for (int32_t n = 1; n <= 5; ++n) m_sprites->Remove(n);
  tarvolin::CSprite& huge = m_sprites->Add(1, SpriteSpec());
  huge.m_width = huge.m_height = 40000;
  EXPECT_EQ(m_list->GetStatusText(),
            platform::FromUtf8(" 表示数/総数 = 1 / 1 SurfaceMem : 6250000.000000 KB DXPartsMem + "
                               "DXCombineMem = DXMem : 16777216.000000 + 0.000000 = "
                               "16777216.000000 KB"));

  CDPSpriteListWindow alone;  // no engine access
  EXPECT_EQ(alone.GetStatusText(), "");
}

TEST_F(SpriteListTest, HiddenSpritesLeaveAtTheNextReadingOrShowGrey) {
  for (int32_t n = 1; n <= 3; ++n) m_sprites->Add(n, SpriteSpec());
  MakeList();
  m_sprites->List().Find(2)->m_show = false;
  m_list->Refresh();
  // Flag off: listed, in grey; the others black.
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3}));
  Reread();
  EXPECT_EQ(Ink(0), RGB(0, 0, 0));
  EXPECT_EQ(Ink(1), dpparts::CListToView::kGrey);
  EXPECT_EQ(Ink(2), RGB(0, 0, 0));

  m_list->m_hideHidden = true;
  m_list->Refresh();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3}));  // not before the next reading
  Reread();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Pane(m_list->GetHwnd())->GetScrollInfo(platform::SB_VERT).max, 2);  // rows + 1
  EXPECT_NE(m_list->GetStatusText().find(" 2 / 3 "), std::string::npos);

  // Every sprite gone: the last reading stays.
  for (int32_t n = 1; n <= 3; ++n) m_sprites->Remove(n);
  Reread();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(m_list->VisibleTexts().size(), 2u);
  EXPECT_EQ(m_list->GetStatusText(), "");
}

TEST_F(SpriteListTest, SelectedPartMarksItsSpritesRows) {
  omrtest::PartsLibraryWorld world;
  world.m_host.m_surfaceFactory = world.m_sprites.m_factory;
  world.m_sprites.m_cgs = {{"a", {8, 8}}, {"b", {4, 4}}};
  auto& stack = world.Stack();
  auto parts = [&](int32_t number) -> partsengine::CLLParts& {
    return static_cast<partsengine::CGUIPartsView*>(stack.GetPartsView(number))->GetLLParts();
  };
  for (const auto& [part, state, cg] :
       {std::tuple{10, 1, "a"}, std::tuple{10, 3, "b"}, std::tuple{20, 1, "a"}}) {
    parts(part).GetSpriteOfType(partsengine::CLLParts::kCGSprite, state);
    static_cast<partsengine::CCGSprite*>(parts(part).GetSprite(state))->LoadCG(cg, 1);
  }
  std::vector<int32_t> mine, other;
  for (int32_t state = 1; state <= 3; ++state)
    dpparts::CPartsEngineWrapper::CollectSurfaceNumbers(10, state, mine);
  dpparts::CPartsEngineWrapper::CollectSurfaceNumbers(20, 1, other);
  ASSERT_EQ(mine.size(), 2u);
  ASSERT_EQ(other.size(), 1u);

  // The sprite engine holds the same numbers, and one more.
  for (int32_t n : {mine[0], mine[1], other[0], 99}) m_sprites->Add(n, SpriteSpec());
  MakeList();
  m_list->SetHighlightPart(10);
  m_list->Refresh();
  const std::vector<int32_t> listed = Listed();
  for (size_t row = 0; row < listed.size(); ++row) {
    const bool marked = listed[row] == mine[0] || listed[row] == mine[1];
    EXPECT_EQ(Background(int(row)), marked ? RGB(255, 100, 100) : RGB(255, 255, 255))
        << listed[row];
  }
  m_list->SetHighlightPart(0);  // no part: nothing marked
  m_list->Refresh();
  EXPECT_EQ(Background(0), RGB(255, 255, 255));
}

TEST_F(SpriteListTest, WheelMovesThreeRowsANotchAndClicksSelectAtTheNextRefresh) {
  for (int32_t n = 1; n <= 40; ++n) m_sprites->Add(n, SpriteSpec());
  MakeList();
  // A press on the third row selects it at the next refresh that finds the button down.
  Input(platform::WM_MOUSEMOVE, 50, 24 + 8 + 2 * 12 + 3);
  Input(platform::WM_LBUTTONDOWN, 50, 24 + 8 + 2 * 12 + 3);
  EXPECT_EQ(m_list->GetSelectedKey(), 0);
  m_list->Refresh();
  Input(platform::WM_LBUTTONUP, 50, 24 + 8 + 2 * 12 + 3);
  EXPECT_EQ(m_list->GetSelectedKey(), 3);
  EXPECT_EQ(m_list->GetHoverKey(), 3);
  EXPECT_EQ(m_lastClicked, m_list.get());

  for (int i = 0; i < 5; ++i)
    win32only::SendMessage(m_list->GetHwnd(), platform::WM_VSCROLL, platform::SB_LINEDOWN, 0);
  EXPECT_EQ(m_list->VerticalPosition(), 5);
  const struct {
    int delta;
    int32_t position;
  } turns[] = {{120, 2}, {60, 2}, {-120, 5}, {-359, 11}, {240, 5}};
  for (const auto& t : turns) {
    m_list->OnMouseWheel(Wheel(t.delta));
    EXPECT_EQ(m_list->VerticalPosition(), t.position) << t.delta;
    EXPECT_EQ(dpparts::CListToView::RowKey(m_list->VisibleTexts()[0]), t.position + 1);
  }
}

TEST_F(SpriteListTest, HideHiddenFlagIsReadBeforeAndWrittenAtDestruction) {
  const struct {
    std::optional<uint32_t> stored;
    bool hides;
  } cases[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    if (c.stored) {
      win32only::CRegistry key;
      ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, kKey));
      ASSERT_TRUE(key.WriteDword(kValue, *c.stored));
    }
    CDPSpriteListWindow list;
    list.LoadSettings();
    EXPECT_EQ(list.m_hideHidden, c.hides);
  }
  MakeList();
  m_list->m_hideHidden = true;
  m_list.reset();  // its window's WM_DESTROY writes the flag
  win32only::CRegistry key;
  uint32_t value = 0;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, kKey));
  ASSERT_TRUE(key.ReadDword(kValue, &value));
  EXPECT_EQ(value, 1u);
}

}  // namespace
