// The sprite copy the pixel panes share, and the thumbnail pane drawn in a headless tool window.
#include <gtest/gtest.h>

#include <string>

#include "pixel_view_fixture.h"
#include "platform/win32only/registry.h"
#include "tools/partsviewer/sprite_pixels.h"
#include "tools/partsviewer/thumbnail_window.h"

namespace {

using dpparts::CPixelController;
using dpparts::CThumbnailWindow;
using pixeltest::kGrey;
using pixeltest::kMagenta;
using pixeltest::PixelViewTest;
using pixeltest::RGB;
using pixeltest::TestSurface;

// The controller's stored pixel as text "b,g,r,a"; "none" when it has none there.
std::string Stored(const CPixelController& pixels, uint32_t x, uint32_t y) {
  uint8_t p[4];
  if (!pixels.GetPixel(x, y, p)) return "none";
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
         std::to_string(p[3]);
}

TEST_F(PixelViewTest, SpritePixelsCopyOnlySurfacesThatFit) {
  const struct {
    const char* name;
    int32_t width, height, bits, pitch;
    bool copied;
    std::string last;  // the bottom-right pixel as stored; "none" for an empty controller
  } cases[] = {
      {"32 bits, padded rows", 3, 2, 32, 16, true, "30,20,10,40"},
      {"24 bits, padded rows", 3, 2, 24, 12, true, "30,20,10,255"},
      {"24 bits, tight rows", 5, 1, 24, 15, true, "30,20,10,255"},
      {"width 0 empties", 0, 4, 32, 0, true, "none"},
      {"pitch shorter than a row", 3, 2, 32, 8, false, "keep"},
      {"24-bit pitch shorter than a row", 3, 2, 24, 8, false, "keep"},
      {"row size that wraps in 32 bits", 0x40000000, 1, 32, 4, false, "keep"},
      {"8 bits a pixel", 4, 4, 8, 16, false, "keep"},
      {"negative height", 4, -1, 32, 16, false, "keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSurface* surface = MakeSurface(c.width, std::max(c.height, 1), c.bits, c.pitch);
    surface->m_height = c.height;
    if (c.width > 0 && c.width < 100 && c.height > 0) {
      surface->FillRgba(1, 2, 3, 4);
      surface->Set(c.width - 1, c.height - 1, 10, 20, 30, 40);
    }
    AddSprite(1, surface);
    CPixelController pixels;
    ASSERT_TRUE(pixels.Create(1, 1));  // a previous copy
    EXPECT_EQ(dpparts::CopySpritePixels(1, &pixels), c.copied);
    if (!c.copied) {
      EXPECT_EQ(Stored(pixels, 0, 0), "0,0,0,0");  // untouched
      continue;
    }
    EXPECT_EQ(pixels.IsValid(), c.last != "none");
    if (c.last == "none") continue;
    EXPECT_EQ(Stored(pixels, 0, 0), c.bits == 32 ? "3,2,1,4" : "3,2,1,255");
    EXPECT_EQ(Stored(pixels, uint32_t(c.width - 1), uint32_t(c.height - 1)), c.last);
    EXPECT_EQ(Stored(pixels, uint32_t(c.width), 0), "none");
  }

  // No copy for a negative number, a missing sprite or one without a surface.
  AddSprite(2, nullptr);
  AddSprite(-3, MakeSurface(2, 2));
  CPixelController pixels;
  for (int32_t number : {-3, 2, 7}) EXPECT_FALSE(dpparts::CopySpritePixels(number, &pixels));
  tarvolin::DeleteTeskEngine();
  EXPECT_FALSE(dpparts::CopySpritePixels(1, &pixels));
}

TEST_F(PixelViewTest, GameScreenSizeComesFromTheMainWindowOrIsEmpty) {
  int32_t width = -1, height = -1;
  dpparts::GetGameScreenSize(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  m_system.m_answer = false;
  dpparts::GetGameScreenSize(&width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  mainsystem::DestroyGUIDRegistry();
  width = height = -1;
  dpparts::GetGameScreenSize(&width, &height);
  EXPECT_EQ(width + height, 0);
}

class PixelViewThumbnail : public PixelViewTest {
 protected:
  void SetUp() override {
    PixelViewTest::SetUp();
    m_thumb = std::make_unique<CThumbnailWindow>();
    m_thumb->LoadSettings();
    ASSERT_TRUE(m_thumb->cleateWindow("ThumbnailWindow", platform::WS_CHILD | platform::WS_VISIBLE,
                                      0, 0, 400, 292, m_top.GetHwnd()));
  }
  void TearDown() override {
    m_thumb.reset();
    PixelViewTest::TearDown();
  }
  // What the sprite page does when the pointer comes to a row.
  void Show(int32_t number) {
    m_thumb->SetSprite(number);
    m_thumb->m_currentSprite = number;
    m_thumb->Draw();
    win32only::InvalidateRect(m_thumb->GetHwnd());
    Compose();
  }

  std::unique_ptr<CThumbnailWindow> m_thumb;
};

TEST_F(PixelViewThumbnail, ScalesDownToFitAndCentres) {
  const struct {
    int32_t width, height;
    int32_t left, top, right, bottom;  // the drawn rectangle in the pane
  } cases[] = {
      {1600, 1200, 5, 0, 5 + 389, 292},  // scale 292 / 1200: 389 × 292
      {100, 100, 150, 96, 250, 196},     // never enlarged
      {800, 100, 0, 121, 400, 171},      // scale 1 / 2: 400 × 50, truncated halves
  };
  int32_t number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    TestSurface* surface = MakeSurface(c.width, c.height);
    surface->FillRgba(0, 0, 255, 255);
    AddSprite(number, surface);
    Show(number++);
    EXPECT_EQ(Shown(c.left, c.top), RGB(0, 0, 255));
    EXPECT_EQ(Shown(c.right - 1, c.bottom - 1), RGB(0, 0, 255));
    if (c.left > 0) {
      EXPECT_EQ(Shown(c.left - 1, c.top), kGrey);
    }
    if (c.right < 400) {
      EXPECT_EQ(Shown(c.right, c.bottom - 1), kGrey);
    }
    if (c.top > 0) {
      EXPECT_EQ(Shown(c.left, c.top - 1), kGrey);
    }
    if (c.bottom < 292) {
      EXPECT_EQ(Shown(c.right - 1, c.bottom), kGrey);
    }
  }
}

TEST_F(PixelViewThumbnail, BlendsOverTheBackgroundAndKeepsItsCopy) {
  TestSurface* half = MakeSurface(100, 100);
  half->FillRgba(255, 0, 0, 128);
  half->Set(1, 0, 0, 0, 0, 0);  // one fully transparent pixel
  AddSprite(1, half);
  TestSurface* clear = MakeSurface(100, 100);
  clear->FillRgba(0, 255, 0, 0);
  AddSprite(2, clear);

  Show(1);
  EXPECT_EQ(Shown(150, 96), RGB(255, 0, 127));  // red half over magenta
  EXPECT_EQ(Shown(151, 96), kMagenta);
  Show(2);  // all transparent: only the background
  EXPECT_EQ(Shown(150, 96), kMagenta);
  EXPECT_EQ(Shown(200, 150), kMagenta);

  // A sprite that cannot be copied keeps the old image.
  Show(1);
  AddSprite(3, nullptr);
  for (int32_t number : {3, 9, -1}) {
    Show(number);
    EXPECT_EQ(Shown(150, 96), RGB(255, 0, 127));
  }

  // New pixels of the shown sprite appear only once it is copied again.
  half->FillRgba(0, 0, 255, 255);
  m_thumb->Draw();
  win32only::InvalidateRect(m_thumb->GetHwnd());
  Compose();
  EXPECT_EQ(Shown(150, 96), RGB(255, 0, 127));
  Show(1);
  EXPECT_EQ(Shown(150, 96), RGB(0, 0, 255));
}

TEST_F(PixelViewThumbnail, BackgroundColourIsKeptInTheSettings) {
  EXPECT_EQ(m_thumb->m_background, kMagenta);  // nothing stored yet
  m_thumb->m_background = RGB(1, 2, 3);
  m_thumb.reset();  // closing stores it
  win32only::CRegistry key;
  uint32_t value = 0;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, CThumbnailWindow::kRegistryKey));
  ASSERT_TRUE(key.ReadDword("CThumbnailWindowBGColor", &value));
  EXPECT_EQ(value, RGB(1, 2, 3));

  // Only the low 24 bits are a colour.
  ASSERT_TRUE(key.Create(win32only::RegistryRoot::kCurrentUser, CThumbnailWindow::kRegistryKey));
  ASSERT_TRUE(key.WriteDword("CThumbnailWindowBGColor", 0xAA00FF00));
  CThumbnailWindow loaded("ThumbnailWindow2");
  loaded.LoadSettings();
  EXPECT_EQ(loaded.m_background, RGB(0, 255, 0));
}

}  // namespace
