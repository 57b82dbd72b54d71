// The parts viewer in a generated game run on real X11 windows: the game, in debug mode, holds a
// button, two CG parts and a text part and runs frames in process; the viewer chosen from the
// plug-in menu opens at its default placement with the part counts in the status bar, a click on
// a CG part's row shows its detail and its sprite in the pixel view, the sprite tab lists the
// sprites with the memory text, a button's look shows with its caption in the pixel view's
// default, and the shots are kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "iface/component_registry.h"
#include "parts/gui/button_view.h"
#include "platform/codepage.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/timers.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/sprite_engine_sprites.h"
#include "tools/partsviewer/view_window.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/viewer_parts.h"
#include "x11/x11_display.h"

namespace {

// The viewer's 33 ms timer drives its refresh, as the game's message loop would.
void Pump() {
  for (int i = 0; i < 20; ++i) {
    win32only::PostDueTimers(win32only::TimerClockMs());
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
}

// A left click at the top window's client point; the viewer's refreshes run while the button is
// down, as the lists take a press at their next refresh.
void Click(platform::Window& top, int32_t x, int32_t y) {
  for (auto kind : {platform::HostEventKind::kMouseMove, platform::HostEventKind::kButtonDown,
                    platform::HostEventKind::kButtonUp}) {
    platform::HostEvent event;
    event.kind = kind;
    event.virtualKey = platform::VK_LBUTTON;
    event.x = x;
    event.y = y;
    ASSERT_TRUE(top.InjectEvent(event));
    Pump();
  }
}

// A debug game whose script shows one box, "look", in which the test looks at the viewer.
void WriteViewerGame(const std::filesystem::path& game) {
  ASSERT_TRUE(omrtest::WriteStartIni(
      game, platform::FromUtf8(omrtest::StartIniBody("PartsGame", "RunGamePartsViewer"))));
  ASSERT_TRUE(omrtest::WriteViewerPictures(game));
  omrtest::ProgramWriter w;
  const int main = omrtest::BeginMainFunction(w);
  const uint32_t entry = uint32_t(w.CodeSize());
  omrtest::EmitMsgBox(w, "look");
  omrtest::EndMainWithExit(w, main);
  ASSERT_TRUE(w.Write(game / "code.zub"));
  ASSERT_TRUE(omrtest::WriteMainOnlyDebugFile(game, entry, uint32_t(w.CodeSize())));
}

TEST(PartsViewerX11Test, CountsThePartsShowsACGPartsSpriteAndListsTheSprites) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  spritetest::ListFont font;  // drawn text never depends on the fonts installed

  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(WriteViewerGame(game.Path()));

  omrtest::LookHook boxes;
  bool looked = false;
  boxes.m_hook = [&] {
    looked = true;
    ASSERT_NO_FATAL_FAILURE(omrtest::MakeViewerParts());
    auto* system = dynamic_cast<halm0::CMainSystem*>(GetMainSystem());
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->DebugPlugin().GetUsedCount(), 5) << boxes.LastText();
    auto* viewer = dynamic_cast<dpparts::DPParts*>(system->DebugPlugin().GetPlugin(3));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(system->DebugPlugin().GetMenuName(3), platform::Sys("ﾊﾟｰﾂ(&P)"));
    system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 3);  // chosen from the menu
    dpparts::CMainWindow* main = viewer->MainWindow();
    ASSERT_NE(main, nullptr);
    win32only::HWND top = main->GetHwnd();
    ASSERT_NE(top, nullptr);
    top->Show(platform::WindowVisibility::kShown);
    Pump();
    win32only::RECT outer;
    ASSERT_TRUE(win32only::GetWindowRect(top, &outer));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top->GetClientSize(&width, &height));
    // The default size; with no stored place the corner lies clear of the game's menus
    // (tool_desktop_x11_test.cpp).
    EXPECT_EQ((std::vector<int32_t>{width, height}), (std::vector<int32_t>{800, 600}));

    // The engine's own parts (the controller's roots, the button's inner parts) count too.
    const std::string status = main->StatusText();
    EXPECT_EQ(status.rfind(platform::Sys("ﾎﾞﾀﾝ:1, CG:"), 0), 0u) << platform::ToUtf8(status);
    EXPECT_NE(status.find(platform::Sys("ﾃｷｽﾄ:1, ")), std::string::npos);
    EXPECT_EQ(status, main->TabWindow()->PartsPage()->GetPartsCountSummary());

    // A click on part 2's row of the list.
    dpparts::CDPPartsListWindow& list = *main->TabWindow()->PartsPage()->m_list;
    int row = -1;
    for (size_t i = 0; i < list.m_visibleTexts.size(); ++i)
      if (dpparts::CListToView::RowKey(list.m_visibleTexts[i]) == 2) row = int(i);
    ASSERT_GE(row, 0);
    int32_t x = 0, y = 0;
    omrtest::PaneClientOrigin(list.GetHwnd(), &x, &y);
    Click(*top, x + 40, y + 24 + 8 + 12 * row + 6);
    Pump();
    EXPECT_EQ(list.GetSelectedNumber(), 2);
    dpparts::CPartsWindow& detail = *main->TabWindow()->PartsPage()->m_detail->GetPartsWindow();
    EXPECT_EQ(detail.m_currentNumber, 2);
    EXPECT_FALSE(detail.m_detail.lines.empty());
    dpparts::CViewWindow& view = *main->ViewWindow();
    EXPECT_NE(view.m_currentSprite, 0);
    EXPECT_EQ(view.m_currentSprite, detail.GetCurrentSurfaceNumber());
    EXPECT_EQ(view.m_pixels.Width(), 64u);
    EXPECT_EQ(view.m_pixels.Height(), 48u);
    Pump();
    EXPECT_FALSE(omrtest::SaveWindowShot(*top, "parts_viewer").empty());

    // The sprite tab: the sprites listed, the memory text in the status bar.
    dpparts::CTabWindow& tab = *main->TabWindow();
    omrtest::PaneClientOrigin(tab.GetHwnd(), &x, &y);
    Click(*top, x + 8 + tab.m_strip.ColumnWidth(0) + tab.m_strip.ColumnWidth(1) / 2, y + 12);
    Pump();
    ASSERT_EQ(tab.CurrentPage(), dpparts::CTabWindow::kSpritePage);
    dpparts::CDPSpriteListWindow& sprites = *tab.SpritePage()->List();
    EXPECT_GE(sprites.Rows().size(), 2u);
    EXPECT_EQ(main->StatusText().rfind(platform::Sys(" 表示数/総数 = "), 0), 0u)
        << platform::ToUtf8(main->StatusText());
    EXPECT_FALSE(omrtest::SaveWindowShot(*top, "parts_viewer_sprites").empty());
  };
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode, &boxes));
  EXPECT_TRUE(looked);
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
}

// A button's look is a surface of colour only, its fourth bytes 0 under the caption: chosen from
// the list, it shows in the pixel view's default, colour blended by alpha, as the game draws it
// (the caption too), the same as the colour channels alone. The shot is kept under x11-shots/.
TEST(PartsViewerX11Test, TheBlendedPixelViewShowsAButtonsCaption) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(WriteViewerGame(game.Path()));

  omrtest::LookHook boxes;
  bool looked = false;
  boxes.m_hook = [&] {
    looked = true;
    ASSERT_NO_FATAL_FAILURE(omrtest::MakeViewerParts());
    partsengine::CGUIEngine* engine = partsengine::GetPartsEngine();
    auto* button = dynamic_cast<partsengine::CGUIButtonView*>(
        engine->GetMainScene().GetStack().GetList().Get(1)->GetButtonView());
    ASSERT_NE(button, nullptr);
    button->GetModel().SetText("Caption");
    for (int i = 0; i < 5; ++i) engine->Frame(16, false, false);
    partsengine::CGUIPartsView* face = button->GetInternalView(0);
    ASSERT_NE(face, nullptr);
    const partsengine::CSprite* look = face->GetLLParts().GetSprite(1);
    ASSERT_NE(look, nullptr);
    const int32_t number = look->GetSurfaceNumber();
    ASSERT_GT(number, 0);

    auto* system = dynamic_cast<halm0::CMainSystem*>(GetMainSystem());
    ASSERT_NE(system, nullptr);
    auto* viewer = dynamic_cast<dpparts::DPParts*>(system->DebugPlugin().GetPlugin(3));
    ASSERT_NE(viewer, nullptr);
    system->MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 3);
    dpparts::CMainWindow* top = viewer->MainWindow();
    ASSERT_NE(top, nullptr);
    win32only::HWND hwnd = top->GetHwnd();
    hwnd->Show(platform::WindowVisibility::kShown);
    Pump();
    // A click on the button's row of the list.
    dpparts::CDPPartsListWindow& list = *top->TabWindow()->PartsPage()->m_list;
    int row = -1;
    for (size_t i = 0; i < list.m_visibleTexts.size(); ++i)
      if (dpparts::CListToView::RowKey(list.m_visibleTexts[i]) == 1) row = int(i);
    ASSERT_GE(row, 0);
    int32_t x = 0, y = 0;
    omrtest::PaneClientOrigin(list.GetHwnd(), &x, &y);
    Click(*hwnd, x + 40, y + 24 + 8 + 12 * row + 6);
    Pump();
    dpparts::CViewWindow& view = *top->ViewWindow();
    ASSERT_EQ(view.m_currentSprite, number) << "the view does not show the button's look";
    auto image = [&](int32_t drawType) {
      view.m_drawType = drawType;
      view.RebuildImage();
      std::vector<uint8_t> pixels;
      for (int32_t line = 0; line < view.m_image.GetHeight(); ++line) {
        const uint8_t* bytes = view.m_image.GetPixelAddress(0, line);
        pixels.insert(pixels.end(), bytes, bytes + size_t(view.m_image.GetWidth()) * 4);
      }
      return pixels;
    };
    const std::vector<uint8_t> colour = image(dpparts::CViewWindow::kDrawColour);
    ASSERT_FALSE(colour.empty());
    // The caption is there in the colour channels: the look holds more than its face colour.
    int32_t differing = 0;
    for (size_t i = 0; i < colour.size(); i += 4)
      differing += !std::equal(colour.begin() + i, colour.begin() + i + 3, colour.begin());
    EXPECT_GT(differing, 0);
    EXPECT_TRUE(image(dpparts::CViewWindow::kDrawBlend) == colour)
        << "the blended view differs from the look's colours";
    view.Refresh();
    Pump();
    EXPECT_FALSE(omrtest::SaveWindowShot(*hwnd, "parts_viewer_button").empty());
  };
  int exitCode = -1;
  ASSERT_NO_FATAL_FAILURE(omrtest::RunGameInProcess(game.Path(), exitCode, &boxes));
  EXPECT_TRUE(looked);
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
}

}  // namespace
