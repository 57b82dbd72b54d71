// The sprite page in a headless tool window: its panes and layout, the reading period of the
// list, the thumbnail that follows the row under the pointer, and the settings its panes keep.
#include "tools/partsviewer/sprite_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../kit/kit_fixture.h"
#include "platform/win32only/registry.h"
#include "tools/partsviewer/sprite_engine_sprites.h"

namespace {

using dpanalysis::COLORREF;
using dpanalysis::RGB;
using dpparts::CDPSpriteWindow;
using spritetest::SpriteSpec;

constexpr int32_t kPageHeight = 600;
constexpr int32_t kListTop = 292 + 8;  // the thumbnail keeps its first height

class SpriteListPageTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_font = std::make_unique<spritetest::ListFont>();
    m_sprites = std::make_unique<spritetest::SpriteEngineSprites>();
  }
  void TearDown() override {
    m_page.reset();
    m_sprites.reset();
    m_font.reset();
    KitTest::TearDown();
  }

  void MakePage() {
    m_page = std::make_unique<CDPSpriteWindow>();
    m_page->m_lastClickedPane = &m_lastClicked;
    ASSERT_TRUE(m_page->cleateWindow(m_page->ClassName(), platform::WS_CHILD | platform::WS_VISIBLE,
                                     0, 0, 400, kPageHeight, m_top.GetHwnd()));
    ASSERT_NE(m_page->List(), nullptr);
    ASSERT_NE(m_page->Thumbnail(), nullptr);
  }
  std::vector<int32_t> Listed() const {
    std::vector<int32_t> numbers;
    for (const dpparts::CSpriteRow& row : m_page->List()->Rows()) numbers.push_back(row.number);
    return numbers;
  }
  // The pointer over a row of the list, in the top window's coordinates.
  void PointAtRow(int row) { Input(platform::WM_MOUSEMOVE, 50, kListTop + 24 + 8 + 12 * row + 3); }
  COLORREF ImagePixel() {
    const uint8_t* p = m_page->Thumbnail()->m_image.GetPixelAddress(1, 1);
    return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
  }

  std::unique_ptr<spritetest::ListFont> m_font;
  std::unique_ptr<spritetest::SpriteEngineSprites> m_sprites;
  dpparts::CWindow* m_lastClicked = nullptr;
  std::unique_ptr<CDPSpriteWindow> m_page;
};

TEST_F(SpriteListPageTest, ThumbnailAboveListAndTheRowsReadEvery31stRefresh) {
  for (int32_t n = 1; n <= 3; ++n) m_sprites->Add(n, SpriteSpec());
  MakePage();
  EXPECT_EQ(Place(m_page->Thumbnail()->GetHwnd()).top, 0);
  EXPECT_EQ(Place(m_page->Thumbnail()->GetHwnd()).bottom, 292);
  EXPECT_EQ(Place(m_page->List()->GetHwnd()).top, kListTop);
  EXPECT_EQ(Place(m_page->List()->GetHwnd()).bottom, kPageHeight);
  ASSERT_EQ(m_page->Split()->HorizontalBorderCount(), 1u);

  m_page->List()->m_hideHidden = true;
  m_page->Refresh();  // the first refresh reads
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3}));
  m_sprites->List().Find(2)->m_show = false;
  for (int i = 1; i <= 30; ++i) {
    m_page->Refresh();
    ASSERT_EQ(Listed().size(), 3u) << "refresh " << i;
  }
  m_page->Refresh();  // the 31st after the reading
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
  EXPECT_NE(m_page->List()->GetStatusText().find(" 2 / 3 "), std::string::npos);

  // The tab window choosing the page reads at once; the next refresh counts on.
  m_sprites->List().Find(2)->m_show = true;
  m_page->m_engine.changed = true;
  m_page->List()->Refresh();
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 2, 3}));
  m_page->Refresh();
  EXPECT_FALSE(m_page->m_engine.changed);
}

TEST_F(SpriteListPageTest, ThumbnailFollowsTheRowUnderThePointer) {
  SpriteSpec red, blue, green;
  red.width = blue.width = green.width = 20;
  red.height = blue.height = green.height = 10;
  red.r = 255;
  blue.b = 255;
  green.g = 255;
  m_sprites->Add(1, red);
  m_sprites->Add(2, blue);
  m_sprites->Add(3, green);
  MakePage();
  m_page->Refresh();
  EXPECT_EQ(m_page->Thumbnail()->m_currentSprite, 0);

  PointAtRow(1);
  m_page->Refresh();
  EXPECT_EQ(m_page->Thumbnail()->m_currentSprite, 2);
  EXPECT_EQ(ImagePixel(), RGB(0, 0, 255));
  PointAtRow(0);
  m_page->Refresh();
  EXPECT_EQ(m_page->Thumbnail()->m_currentSprite, 1);
  EXPECT_EQ(ImagePixel(), RGB(255, 0, 0));

  // Sprite 3 went after the reading: its row stays, the thumbnail keeps the last image.
  m_sprites->Remove(3);
  PointAtRow(2);
  m_page->Refresh();
  EXPECT_EQ(m_page->Thumbnail()->m_currentSprite, 3);
  EXPECT_EQ(ImagePixel(), RGB(255, 0, 0));

  // What the window shows: the red thumbnail centred in the pane, the list below the border.
  m_frame->Present();
  EXPECT_EQ(Shown(200, 146), RGB(255, 0, 0));
  EXPECT_EQ(Shown(5, 140), RGB(200, 200, 200));
  EXPECT_EQ(Shown(5, kListTop + 5), RGB(180, 180, 180));  // the list's header
}

TEST_F(SpriteListPageTest, DestroyingThePageWritesItsPanesSettings) {
  MakePage();
  m_page->List()->m_hideHidden = true;
  m_page->Thumbnail()->m_background = RGB(1, 2, 3);
  m_page.reset();
  win32only::CRegistry key;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, "Software\\ZodurUzir\\DPParts"));
  uint32_t hides = 0, colour = 0;
  ASSERT_TRUE(key.ReadDword("CDPSpriteListWindowIsShowVisibleItem", &hides));
  ASSERT_TRUE(key.ReadDword("CThumbnailWindowBGColor", &colour));
  EXPECT_EQ(hides, 1u);
  EXPECT_EQ(colour, RGB(1, 2, 3));

  // The next page starts from them.
  MakePage();
  EXPECT_TRUE(m_page->List()->m_hideHidden);
  EXPECT_EQ(m_page->Thumbnail()->m_background, RGB(1, 2, 3));
}

}  // namespace
