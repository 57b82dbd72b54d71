// The pixel view in a headless tool window: its starting settings, the draw types, zooming by
// the toolbar and by double clicks, the readout, the screen-place drawing, dragging and the
// settings it keeps. Pixels are read from the composed frame image.
#include "tools/partsviewer/view_window.h"

#include <gtest/gtest.h>

#include <string>

#include "pixel_view_fixture.h"
#include "platform/win32only/registry.h"

namespace {

using dpparts::CGuiToolbar;
using dpparts::CViewWindow;
using pixeltest::COLORREF;
using pixeltest::kGrey;
using pixeltest::kMagenta;
using pixeltest::RGB;
using pixeltest::TestSurface;

constexpr COLORREF kBand = RGB(128, 128, 128);
constexpr int32_t kBandTop = 28;             // the readout band's top in the view's client area
constexpr int32_t kPicture = kBandTop + 34;  // the picture's top

class PixelViewWindow : public pixeltest::PixelViewTest {
 protected:
  void SetUp() override {
    PixelViewTest::SetUp();
    Open();
  }
  void TearDown() override {
    m_view.reset();
    PixelViewTest::TearDown();
  }
  // Made as the main window makes it: settings loaded before the window exists.
  void Open() {
    m_view = std::make_unique<CViewWindow>();
    m_view->m_lastClickedPane = &m_lastClicked;
    m_view->LoadSettings();
    ASSERT_TRUE(m_view->cleateWindow(
        "DPPartsViewWindow",
        platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL, 0,
        0, 420, 330, m_top.GetHwnd()));
    auto* pane = win32only::PaneOf(m_view->GetHwnd());
    const win32only::RECT place = Place(m_view->GetHwnd());
    m_originX = place.left + pane->ClientLeft();
    m_originY = place.top + pane->ClientTop();
  }
  // One tick of the main window: a new sprite number is loaded, then the view refreshes.
  void Tick(int32_t wanted) {
    if (wanted != m_view->m_currentSprite && m_view->SetSprite(wanted)) {
      m_view->m_currentSprite = wanted;
      m_view->RebuildImage();
    }
    m_view->Refresh();
    Compose();
  }
  // A pixel of the view's client area as shown.
  COLORREF At(int32_t x, int32_t y) { return Shown(m_originX + x, m_originY + y); }
  // Mouse input at a point of the view's client area.
  void Mouse(uint32_t message, int32_t x, int32_t y, uint64_t keys = 0) {
    Input(message, m_originX + x, m_originY + y, keys);
  }
  // A click on a toolbar button; the view polls the buttons, so a press shows only to the ticks
  // while it is held.
  void Click(int index, int ticksHeld = 0) {
    int32_t l, t, r, b;
    ASSERT_TRUE(m_view->m_toolbar.GetItemRect(index, &l, &t, &r, &b));
    Mouse(platform::WM_LBUTTONDOWN, l + 4, t + 4, platform::MK_LBUTTON);
    for (int i = 0; i < ticksHeld; ++i) Tick(m_view->m_currentSprite);
    Mouse(platform::WM_LBUTTONUP, l + 4, t + 4);
  }
  std::string Readout(int line) const { return m_view->m_readout[line]; }
  platform::ScrollInfo Bar(int bar) {
    return win32only::PaneOf(m_view->GetHwnd())->GetScrollInfo(bar);
  }
  // A 64 × 64 sprite: red at half alpha, with a blue top-left pixel.
  TestSurface* HalfRed() {
    TestSurface* surface = MakeSurface(64, 64);
    surface->FillRgba(255, 0, 0, 128);
    surface->Set(0, 0, 0, 0, 255, 255);
    return surface;
  }

  std::unique_ptr<CViewWindow> m_view;
  dpparts::CWindow* m_lastClicked = nullptr;
  int32_t m_originX = 0, m_originY = 0;
};

TEST_F(PixelViewWindow, StartsWithBothChannelsBlendedAloneOverMagenta) {
  EXPECT_TRUE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdAlpha));
  EXPECT_TRUE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdColour));
  EXPECT_FALSE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdScreenPlace));
  AddSprite(5, HalfRed(), 100, 50);
  Tick(5);
  EXPECT_TRUE(m_view->m_showAlone);
  EXPECT_EQ(m_view->m_drawType, CViewWindow::kDrawBlend);
  EXPECT_EQ(At(0, kPicture), RGB(0, 0, 255));
  EXPECT_EQ(At(63, kPicture + 63), RGB(255, 0, 127));  // red half over magenta
  EXPECT_EQ(At(64, kPicture), kGrey);
  EXPECT_EQ(At(0, kPicture + 64), kGrey);
  EXPECT_EQ(At(200, kBandTop + 10), kBand);
}

TEST_F(PixelViewWindow, ChannelButtonsChooseWhatIsDrawn) {
  TestSurface* deep = MakeSurface(8, 8, 24);  // no alpha: 255 everywhere
  deep->FillRgba(10, 20, 30, 0);
  TestSurface* clear = MakeSurface(8, 8);
  clear->FillRgba(0, 255, 0, 0);
  AddSprite(1, HalfRed());
  AddSprite(2, deep);
  AddSprite(3, clear);
  const struct {
    int32_t sprite;
    bool alpha, colour;
    COLORREF shown;  // the picture's pixel (1, 1)
  } cases[] = {
      {1, true, true, RGB(255, 0, 127)},
      {1, false, true, RGB(255, 0, 0)},
      {1, true, false, RGB(128, 128, 128)},
      {1, false, false, kMagenta},
      {2, true, false, RGB(255, 255, 255)},
      {2, false, true, RGB(10, 20, 30)},
      {3, true, true, kMagenta},
      {3, true, false, RGB(0, 0, 0)},
      {3, false, false, kMagenta},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sprite << " " << c.alpha << c.colour);
    if (m_view->m_toolbar.IsChecked(CViewWindow::kCmdAlpha) != c.alpha) Click(0);
    if (m_view->m_toolbar.IsChecked(CViewWindow::kCmdColour) != c.colour) Click(1);
    Tick(c.sprite);
    EXPECT_EQ(At(1, kPicture + 1), c.shown);
    // The sprite's rectangle only: grey beside it.
    EXPECT_EQ(At(1, kPicture + (c.sprite == 1 ? 64 : 8)), kGrey);
  }
  // The readout gives the copied pixel, whatever is drawn: 24 bits read alpha 255.
  Mouse(platform::WM_MOUSEMOVE, 3, kPicture + 2);
  Tick(2);
  EXPECT_EQ(Readout(0), " [R: 10] [G: 20] [B: 30] [A:255]");
}

// The default view shows a sprite as the game draws it: an opaque pixel keeps its exact colour
// over the background, and a surface of colour only (as a control's look with its caption is)
// is opaque whatever its fourth bytes hold. The readout gives the same pixel.
TEST_F(PixelViewWindow, BlendedViewShowsThePixelsAsTheGameDrawsThem) {
  const struct {
    const char* what;
    uint8_t r, g, b, a;
    bool hasAlpha;
    COLORREF shown;
    const char* readout;
  } cases[] = {
      {"opaque orange", 240, 140, 20, 255, true, RGB(240, 140, 20),
       " [R:240] [G:140] [B: 20] [A:255]"},
      {"opaque blue", 20, 70, 120, 255, true, RGB(20, 70, 120), " [R: 20] [G: 70] [B:120] [A:255]"},
      {"a third over magenta", 0, 255, 0, 85, true, RGB(170, 85, 170),
       " [R:  0] [G:255] [B:  0] [A: 85]"},
      {"colour only, fourth bytes 0", 30, 160, 90, 0, false, RGB(30, 160, 90),
       " [R: 30] [G:160] [B: 90] [A:255]"},
  };
  int32_t number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestSurface* surface = MakeSurface(16, 16);
    surface->FillRgba(c.r, c.g, c.b, c.a);
    surface->m_hasAlpha = c.hasAlpha;
    AddSprite(number, surface);
    Tick(number++);
    EXPECT_EQ(At(4, kPicture + 4), c.shown);
    Mouse(platform::WM_MOUSEMOVE, 4, kPicture + 4);
    Tick(m_view->m_currentSprite);
    EXPECT_EQ(Readout(0), c.readout);
  }
}

TEST_F(PixelViewWindow, ZoomButtonsStepOnceAPressAndStayInRange) {
  AddSprite(1, MakeSurface(2, 2));  // small, so that zoom 16 draws quickly
  Tick(1);
  Click(3, 10);  // 大 held over ten refreshes
  EXPECT_EQ(m_view->m_zoom, 1.25f);
  Tick(1);
  EXPECT_EQ(m_view->m_zoom, 1.25f);

  m_view->m_zoom = 1.0f;
  for (int i = 0; i < 63; ++i) Click(3, 1), Tick(1);
  EXPECT_EQ(m_view->m_zoom, 16.0f);
  Click(4, 1);  // 小
  EXPECT_EQ(m_view->m_zoom, 15.75f);

  // Double clicks: left zooms in, right out, both kept in range.
  m_view->m_zoom = 0.5f;
  for (uint32_t message : {platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP})
    Mouse(message, 20, 100);
  Mouse(platform::WM_RBUTTONDOWN, 21, 100);
  EXPECT_EQ(m_view->m_zoom, 0.25f);
  Mouse(platform::WM_RBUTTONUP, 21, 100);
  Mouse(platform::WM_RBUTTONDOWN, 21, 100);  // a third press starts afresh
  Mouse(platform::WM_RBUTTONUP, 21, 100);
  Mouse(platform::WM_RBUTTONDOWN, 21, 100);
  EXPECT_EQ(m_view->m_zoom, 0.25f);
  Mouse(platform::WM_LBUTTONDOWN, 20, 100, platform::MK_LBUTTON);
  Mouse(platform::WM_LBUTTONUP, 20, 100);
  EXPECT_EQ(m_lastClicked, m_view.get());
  Mouse(platform::WM_LBUTTONDOWN, 20, 100, platform::MK_LBUTTON);
  Mouse(platform::WM_LBUTTONUP, 20, 100);
  EXPECT_EQ(m_view->m_zoom, 0.5f);
}

TEST_F(PixelViewWindow, ReadoutNamesThePixelUnderThePointer) {
  TestSurface* surface = HalfRed();
  surface->Set(5, 10, 1, 2, 3, 4);
  AddSprite(1, surface, 100, 50);
  m_view->m_zoom = 2.0f;
  Tick(1);
  Mouse(platform::WM_MOUSEMOVE, 10, 62 + 20);
  Tick(1);
  EXPECT_EQ(Readout(0), " [R:  1] [G:  2] [B:  3] [A:  4]");
  EXPECT_EQ(Readout(1), " [X:   5/  64] [Y:  10/  64] [Zoom:2.00]");
  bool inked = false;
  for (int x = 0; x < 200 && !inked; ++x) inked = At(x, kBandTop + 24) != kBand;
  EXPECT_TRUE(inked);

  // Nothing outside the picture.
  for (const auto& point : {std::pair{10, 40}, std::pair{200, 100}}) {
    Mouse(platform::WM_MOUSEMOVE, point.first, point.second);
    Tick(1);
    EXPECT_EQ(Readout(0), "");
    for (int x = 0; x < 300; ++x) ASSERT_EQ(At(x, kBandTop + 24), kBand) << x;
  }

  // At the screen place the sprite's own place counts.
  Click(6);  // L
  m_view->m_zoom = 1.0f;
  Mouse(platform::WM_MOUSEMOVE, 100, 28 + 84);
  Tick(1);
  EXPECT_FALSE(m_view->m_showAlone);
  EXPECT_EQ(At(100, kBandTop + 84), RGB(0, 0, 255));
  EXPECT_EQ(At(99, kBandTop + 84), kMagenta);
  EXPECT_EQ(Readout(1), " [X:   0/  64] [Y:   0/  64] [Zoom:1.00]");
}

TEST_F(PixelViewWindow, ScreenPlaceCutsAtTheGameScreen) {
  m_system.m_width = 200;
  m_system.m_height = 100;
  TestSurface* surface = MakeSurface(64, 64);
  surface->FillRgba(0, 0, 255, 255);
  AddSprite(1, surface, 180.75f, 10.5f);
  Click(6);
  Tick(1);
  const int32_t top = kPicture;
  EXPECT_EQ(At(179, top + 10), kMagenta);  // the screen in the background colour
  EXPECT_EQ(At(180, top + 10), RGB(0, 0, 255));
  EXPECT_EQ(At(199, top + 73), RGB(0, 0, 255));
  EXPECT_EQ(At(200, top + 10), kGrey);  // cut at the screen's right edge
  EXPECT_EQ(At(10, top + 100), kGrey);  // below the screen
  EXPECT_EQ(At(10, top + 99), kMagenta);

  // Without the main window's interface the screen is 0 × 0: only grey below the band.
  m_system.m_answer = false;
  Tick(1);
  EXPECT_EQ(At(180, top + 10), kGrey);
  EXPECT_EQ(At(0, top), kGrey);
}

TEST_F(PixelViewWindow, DraggingMovesThePictureWithThePointer) {
  AddSprite(1, HalfRed());
  m_view->m_zoom = 16.0f;
  Tick(1);
  EXPECT_EQ(Bar(platform::SB_HORZ).max, 64 * 16 - 1);
  Mouse(platform::WM_MOUSEMOVE, 200, 200);
  Mouse(platform::WM_LBUTTONDOWN, 200, 200, platform::MK_LBUTTON);
  Mouse(platform::WM_MOUSEMOVE, 170, 190, platform::MK_LBUTTON);
  Mouse(platform::WM_MOUSEMOVE, 150, 180, platform::MK_LBUTTON);
  Mouse(platform::WM_LBUTTONUP, 150, 180);
  Mouse(platform::WM_MOUSEMOVE, 100, 100);  // not dragging any more
  Tick(1);
  EXPECT_EQ(Bar(platform::SB_HORZ).pos, 50);
  EXPECT_EQ(Bar(platform::SB_VERT).pos, 20);
  // The blue top-left pixel (16 × 16 on screen) is scrolled away; red fills the corner.
  EXPECT_EQ(At(0, kPicture), RGB(255, 0, 127));
}

TEST_F(PixelViewWindow, FailedLoadsEmptyTheView) {
  AddSprite(1, HalfRed());
  AddSprite(2, nullptr);
  Tick(1);
  for (int32_t number : {2, 9, -1}) {
    EXPECT_FALSE(m_view->SetSprite(number));
    m_view->Refresh();
    Compose();
    EXPECT_EQ(At(0, kPicture), kGrey);
    EXPECT_EQ(At(0, kBandTop + 10), kBand);
  }
}

TEST_F(PixelViewWindow, ClosingKeepsTheButtonsAndColour) {
  Click(0);  // α off: only P checked, L off
  m_view->m_background = RGB(0, 0, 255);
  m_view.reset();
  win32only::CRegistry key;
  uint32_t drawType = 0, colour = 0;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kCurrentUser, CViewWindow::kRegistryKey));
  ASSERT_TRUE(key.ReadDword("CViewWindowDrawType", &drawType));
  ASSERT_TRUE(key.ReadDword("CViewWindowBGColor", &colour));
  EXPECT_EQ(drawType, 2u);
  EXPECT_EQ(colour, RGB(0, 0, 255));

  TestSurface* surface = MakeSurface(8, 8);
  surface->FillRgba(0, 255, 0, 0);
  AddSprite(1, surface);
  Open();
  EXPECT_FALSE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdAlpha));
  EXPECT_TRUE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdColour));
  EXPECT_FALSE(m_view->m_toolbar.IsChecked(CViewWindow::kCmdScreenPlace));
  Tick(1);
  EXPECT_EQ(m_view->m_drawType, CViewWindow::kDrawColour);
  EXPECT_EQ(At(1, kPicture + 1), RGB(0, 255, 0));  // colour alone, drawn alone
}

}  // namespace
