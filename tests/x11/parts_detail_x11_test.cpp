// The parts viewer's detail frame and pixel view on a real X11 tool window: the detail of a CG
// part above the parts tree, and beside it the sprite the detail names (64 × 64, half
// transparent) at zoom 2 over magenta, with the readout of the pixel under the pointer. The shot
// is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "parts/core/gui_component.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "platform/codepage.h"
#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "sprite/tesk_engine.h"
#include "sprite/tesk_sprite.h"
#include "support/bdf_font_writer.h"
#include "support/parts/library_calls.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/partsviewer/parts_info_window.h"
#include "tools/partsviewer/view_window.h"
#include "tools/tool_top_window.h"
#include "x11/x11_display.h"

namespace {

constexpr int32_t kCGPart = 1;
constexpr uint32_t kPaneStyle =
    platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_VSCROLL | platform::WS_HSCROLL;
constexpr int32_t kViewLeft = 410;

TEST(PartsDetailX11Test, ACGPartsDetailAndItsSpriteAtZoomTwoWithTheReadout) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;  // no stored view settings: α and P checked, L not
  // Printable letters as ink blocks, a face for each size the panes draw in (12 for the detail,
  // 16 for the readout): drawn text never depends on the fonts installed. A font takes the face
  // set when it is made.
  omrtest::TempDir fonts;
  auto blockFont = [&](int32_t size) {
    omrtest::BdfFontWriter font;
    font.family = "Detail Test " + std::to_string(size);
    font.pixelSize = size;
    font.ascent = size - 2;
    for (uint32_t c = 0x21; c < 0x7F; ++c)
      font.glyphs.push_back(
          {c, size / 2, 1, size - 2,
           std::vector<std::string>(size_t(size - 2), std::string(size_t(size / 2 - 2), '#'))});
    const std::string file = (fonts.Path() / (font.family + ".bdf")).string();
    EXPECT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
  };
  struct Reset {
    ~Reset() {
      tarvolin::DeleteTeskEngine();
      win32only::SetFontFileOverride("", "");
    }
  } reset;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);

  // A CG part of the game and, under the surface number its detail names, the sprite engine's
  // sprite: blue at half alpha.
  omrtest::PartsLibraryWorld world;
  world.m_host.m_surfaceFactory = world.m_sprites.m_factory;
  world.m_sprites.m_cgs = {{"bg", {64, 64}}};
  auto& parts =
      static_cast<partsengine::CGUIPartsView*>(world.Stack().GetPartsView(kCGPart))->GetLLParts();
  parts.GetSpriteOfType(partsengine::CLLParts::kCGSprite, 1);
  static_cast<partsengine::CCGSprite*>(parts.GetSprite(1))->LoadCG("bg", 1);
  dpparts::CPartsEngineWrapper snapshot;
  snapshot.Refresh();

  tarvolin::CreateTeskEngine(nullptr);
  surfacefactory::CSurface* surface =
      surfacefactory::CSurface::Create(64, 64, surfacefactory::SurfaceKind::kPixelAndAlpha);
  ASSERT_NE(surface, nullptr);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* p = surface->GetPixelAddress(x, y);
      p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 128;
    }

  {
    blockFont(12);
    tooltest::TopWindow top;
    ASSERT_TRUE(top.Make(1000, 600));
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    dpparts::CWindow* lastClicked = nullptr;
    dpparts::CPartsInfoWindow frame;
    frame.m_lastClickedPane = &lastClicked;
    frame.m_snapshot = &snapshot;
    ASSERT_TRUE(frame.cleateWindow(
        "DPPartsInfoWindow", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN,
        0, 0, 400, 600, top.GetHwnd()));
    dpparts::CPartsWindow& detail = *frame.GetPartsWindow();
    detail.RefreshDetail(kCGPart);
    const int32_t number = detail.GetCurrentSurfaceNumber();
    ASSERT_GT(number, 0);
    auto* sprite = new tarvolin::CSprite(number);
    sprite->SetSurface(surface);
    tarvolin::GetTeskEngine()->Model().Current().Insert(sprite);

    blockFont(16);
    dpparts::CViewWindow view;
    view.m_lastClickedPane = &lastClicked;
    view.LoadSettings();
    ASSERT_TRUE(
        view.cleateWindow("DPPartsViewWindow", kPaneStyle, kViewLeft, 0, 580, 560, top.GetHwnd()));
    view.m_zoom = 2.0f;
    ASSERT_TRUE(view.SetSprite(number));
    view.RebuildImage();

    // The viewer's 33 ms tick, as its main window drives it.
    auto pump = [&] {
      for (int i = 0; i < 20; ++i) {
        platform::PumpToolFrames();
        frame.GetSplitWindow()->Update();
        frame.GetChildWindow()->Refresh();
        detail.RefreshDetail(kCGPart);
        view.Refresh();
        SDL_Delay(10);
      }
    };
    // The pointer over the view at its client point (10, 82): the picture's pixel (5, 10).
    platform::WarpCursorInWindow(*top.GetHwnd(), kViewLeft + 10, 82);
    platform::HostEvent move;
    move.kind = platform::HostEventKind::kMouseMove;
    move.x = kViewLeft + 10;
    move.y = 82;
    ASSERT_TRUE(top.GetHwnd()->InjectEvent(move));
    pump();

    EXPECT_EQ(detail.m_detail.lines.front(), platform::Sys("種類             : ＣＧ1"));
    EXPECT_EQ(view.m_drawType, dpparts::CViewWindow::kDrawBlend);
    EXPECT_TRUE(view.m_showAlone);

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    auto pixel = [&](int32_t x, int32_t y) {
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    // The picture starts under the toolbar (28) and the readout (34); 64 pixels at zoom 2 cover
    // 128. Blue at alpha 128 over magenta.
    const std::vector<int> blended{127, 0, 255};
    EXPECT_EQ(pixel(kViewLeft + 1, 62 + 1), blended);
    EXPECT_EQ(pixel(kViewLeft + 126, 62 + 126), blended);
    EXPECT_NE(pixel(kViewLeft + 130, 62 + 60), blended) << "past the zoomed picture";
    // The readout on grey, with text in it for the pixel under the pointer.
    EXPECT_EQ(pixel(kViewLeft + 500, 28 + 4), (std::vector<int>{128, 128, 128}));
    int inked = 0;
    for (int32_t x = kViewLeft; x < kViewLeft + 300; ++x)
      inked += pixel(x, 28 + 1 + 16 + 6) == std::vector<int>{0, 0, 0};
    EXPECT_GT(inked, 100) << "the place line";
    // The detail's lines (the letters and digits among them) under the state header, and the
    // border over the tree pane.
    int detailInk = 0;
    for (int32_t y = 24; y < 130; ++y)
      for (int32_t x = 0; x < 380; ++x) detailInk += pixel(x, y) == std::vector<int>{0, 0, 0};
    EXPECT_GT(detailInk, 50);
    EXPECT_EQ(pixel(360, 2), (std::vector<int>{180, 180, 180}));
    EXPECT_EQ(pixel(200, 146), (std::vector<int>{210, 210, 210}));
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "parts_detail").empty());
  }
  surface->Release();
}

}  // namespace
