// The parts viewer's sprite page on a real X11 tool window over a sprite engine with three
// sprites: the two of a selected part marked, the hidden one in grey, and the thumbnail of the
// sprite under the pointer above the list. The shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "parts/core/ll_parts.h"
#include "parts/gui/parts_view.h"
#include "parts/sprites/cg_sprite.h"
#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "support/parts/library_calls.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/kit/kit_window.h"
#include "tools/partsviewer/parts_engine_wrapper.h"
#include "tools/partsviewer/sprite_engine_sprites.h"
#include "tools/partsviewer/sprite_page.h"
#include "x11/x11_display.h"

namespace {

class TopWindow : public dpanalysis::CWindow {
 public:
  bool Make() {
    Params().title = "sprite page";
    Params().width = 400;
    Params().height = 600;
    return CreateFromParams();
  }
  int64_t OnDestroy(dpanalysis::HWND, uint64_t, int64_t) override { return 0; }
};

TEST(SpritePageX11Test, MarksThePartsSpritesGreysTheHiddenOneAndShowsTheHoveredOne) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  spritetest::ListFont font;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);

  // Part 10 shows two pictures (states 1 and 3); the sprite engine holds their sprites and a
  // hidden one of its own.
  omrtest::PartsLibraryWorld world;
  world.m_host.m_surfaceFactory = world.m_sprites.m_factory;
  world.m_sprites.m_cgs = {{"a", {8, 8}}, {"b", {4, 4}}};
  for (const auto& [state, cg] : {std::tuple{1, "a"}, std::tuple{3, "b"}}) {
    auto* view = static_cast<partsengine::CGUIPartsView*>(world.Stack().GetPartsView(10));
    view->GetLLParts().GetSpriteOfType(partsengine::CLLParts::kCGSprite, state);
    static_cast<partsengine::CCGSprite*>(view->GetLLParts().GetSprite(state))->LoadCG(cg, 1);
  }
  std::vector<int32_t> marked;
  for (int32_t state = 1; state <= 3; ++state)
    dpparts::CPartsEngineWrapper::CollectSurfaceNumbers(10, state, marked);
  ASSERT_EQ(marked.size(), 2u);
  ASSERT_LT(marked[1], 50);
  spritetest::SpriteEngineSprites sprites;
  spritetest::SpriteSpec red, blue, hidden;
  red.width = 120, red.height = 80, red.r = 255;
  blue.width = blue.height = 60, blue.b = 255;
  hidden.width = hidden.height = 30, hidden.g = 255, hidden.shown = false;
  sprites.Add(marked[0], red);
  sprites.Add(marked[1], blue);
  sprites.Add(50, hidden);

  {
    TopWindow top;
    ASSERT_TRUE(top.Make());
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    dpparts::CDPSpriteWindow page;
    ASSERT_TRUE(page.cleateWindow(page.ClassName(), platform::WS_CHILD | platform::WS_VISIBLE, 0, 0,
                                  400, 600, top.GetHwnd()));
    ASSERT_NE(page.List(), nullptr);
    page.List()->SetHighlightPart(10);

    const int32_t rowsTop = 292 + 8 + 24 + 8;  // under the thumbnail, the border and the header
    auto pump = [&] {
      for (int i = 0; i < 10; ++i) {
        platform::PumpToolFrames();
        page.Refresh();
        SDL_Delay(10);
      }
    };
    // The pointer over the first row: its sprite shows in the thumbnail.
    platform::WarpCursorInWindow(*top.GetHwnd(), 200, rowsTop + 3);
    platform::HostEvent move;
    move.kind = platform::HostEventKind::kMouseMove;
    move.x = 200;
    move.y = rowsTop + 3;
    ASSERT_TRUE(top.GetHwnd()->InjectEvent(move));
    pump();
    EXPECT_EQ(page.Thumbnail()->m_currentSprite, marked[0]);

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    auto pixel = [&](int32_t x, int32_t y) {
      const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> mark{255, 100, 100}, white{255, 255, 255};
    EXPECT_EQ(pixel(10, rowsTop + 2), mark) << "first sprite of the part";
    EXPECT_EQ(pixel(10, rowsTop + 12 + 2), mark) << "second sprite of the part";
    EXPECT_EQ(pixel(10, rowsTop + 24 + 2), white) << "the hidden sprite is not marked";
    EXPECT_EQ(pixel(8 + 11 * 6 + 2, rowsTop + 24 + 2), (std::vector<int>{200, 200, 200}))
        << "the hidden sprite's number in grey";
    EXPECT_EQ(pixel(8 + 11 * 6 + 2, rowsTop + 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(200, 146), (std::vector<int>{255, 0, 0})) << "thumbnail";
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{200, 200, 200})) << "thumbnail's frame";
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "sprite_page").empty());
  }
}

}  // namespace
