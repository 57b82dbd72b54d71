// The parts viewer as a person uses it, through the X server, without a window manager and under
// openbox: a click on a row of the parts list (the press and release the server delivers at once,
// as a quick click or a tap does) shows the part's lines in the detail pane and its picture in
// the pixel view, read back from the screen; on the sprite page a click on a sprite's row shows
// that sprite in the pixel view. The screens are kept under x11-shots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/win32only/window_ops.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/partsviewer/dpparts_plugin.h"
#include "tools/partsviewer/main_window.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/viewer_parts.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

constexpr uint8_t kOutsideGrey = 200;  // the pixel view where no picture is

// The X server's screen, read once.
struct ScreenPixels {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  bool Read() { return omrtest::ReadX11Screen(&rgba, &width, &height); }
  const uint8_t* At(int32_t x, int32_t y) const {
    return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
  // The colour within 2 a channel (the engine's surfaces round by one here and there).
  bool Is(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const uint8_t* p = At(x, y);
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
  }
  std::string Text(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return "off the screen";
    const uint8_t* p = At(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }
  // Dark pixels (text) in the rectangle.
  int Ink(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int ink = 0;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int32_t x = std::max(left, 0); x < std::min(right, width); ++x) {
        const uint8_t* p = At(x, y);
        ink += p[0] < 64 && p[1] < 64 && p[2] < 64;
      }
    return ink;
  }
};

class PartsClickX11Test : public testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(m_game.Path(), "PartsClickX11"));
    ASSERT_TRUE(omrtest::WriteViewerPictures(m_game.Path()));
  }

  // A pane's client point on the screen.
  static void OnScreen(win32only::HWND top, win32only::HWND pane, int32_t x, int32_t y, int32_t* sx,
                       int32_t* sy) {
    int32_t cx = 0, cy = 0, px = 0, py = 0;
    top->GetClientPos(&cx, &cy);
    omrtest::PaneClientOrigin(pane, &px, &py);
    *sx = cx + px + x;
    *sy = cy + py + y;
  }

  // The press and release of a click on the row of the key, sent through the server at once.
  static void ClickRow(omrtest::XPerson& person, win32only::HWND top, win32only::HWND pane,
                       const std::vector<std::string>& rows, int32_t key) {
    int row = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (dpparts::CListToView::RowKey(rows[i]) == key) row = int(i);
    ASSERT_GE(row, 0) << "no row of " << key;
    int32_t x = 0, y = 0;
    OnScreen(top, pane, 40,
             dpparts::CDPPartsListWindow::kHeaderHeight + dpparts::CDPPartsListWindow::kMargin +
                 dpparts::CDPPartsListWindow::kRowHeight * row + 6,
             &x, &y);
    ASSERT_TRUE(person.PressOnScreen(x, y)) << "the X server has no XTEST extension";
  }

  void Check(const std::string& desktop) {
    omrtest::MessageCapture boxes;
    omrtest::WithGameInProcess(
        m_game.Path(),
        [&](halm0::CMainSystem& system, platform::Window&) {
          omrtest::XPerson person;
          ASSERT_TRUE(person.Ready());
          // The game window has taken its activation before the tool opens over it.
          omrtest::SettleGame(system);
          ASSERT_NO_FATAL_FAILURE(omrtest::MakeViewerParts());
          auto* viewer = dynamic_cast<dpparts::DPParts*>(system.DebugPlugin().GetPlugin(3));
          ASSERT_NE(viewer, nullptr);
          system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 3);
          dpparts::CMainWindow* main = viewer->MainWindow();
          ASSERT_NE(main, nullptr);
          win32only::HWND top = main->GetHwnd();
          ASSERT_TRUE(win32only::IsWindow(top));
          dpparts::CTabWindow& tab = *main->TabWindow();
          dpparts::CDPPartsListWindow& list = *tab.PartsPage()->m_list;
          dpparts::CPartsWindow& detail = *tab.PartsPage()->m_detail->GetPartsWindow();
          dpparts::CViewWindow& view = *main->ViewWindow();
          ASSERT_TRUE(
              omrtest::PumpGameUntil(system, [&] { return list.m_visibleTexts.size() >= 4; }));
          omrtest::SettleGame(system);

          // The detail pane's lines under its state header, and the pixel view's picture under
          // its toolbar and readout, on the screen.
          int32_t dw = 0, dh = 0, linesLeft = 0, linesTop = 0, pictureX = 0, pictureY = 0;
          ASSERT_TRUE(detail.GetHwnd()->GetClientSize(&dw, &dh));
          OnScreen(top, detail.GetHwnd(), 0, dpparts::CPartsWindow::kHeaderHeight, &linesLeft,
                   &linesTop);
          OnScreen(top, view.GetHwnd(), 0, view.m_toolbarHeight + view.m_readoutHeight, &pictureX,
                   &pictureY);
          ScreenPixels screen;
          ASSERT_TRUE(screen.Read());
          EXPECT_EQ(screen.Ink(linesLeft, linesTop, linesLeft + dw, linesTop + dh - 30), 0)
              << "lines before any part was chosen";
          EXPECT_TRUE(
              screen.Is(pictureX + 5, pictureY + 5, kOutsideGrey, kOutsideGrey, kOutsideGrey));

          struct Case {
            const char* what;
            int32_t number;
            bool picture;  // a surface the pixel view shows
          };
          int32_t redSprite = 0;
          for (const Case& c : {Case{"CG part", 2, true}, Case{"text part", 4, true},
                                Case{"button part", 1, false}}) {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(
                ClickRow(person, top, list.GetHwnd(), list.m_visibleTexts, c.number));
            EXPECT_TRUE(omrtest::PumpGameUntil(system, [&] {
              return detail.m_currentNumber == c.number;
            })) << "the click did not choose the part";
            omrtest::SettleGame(system);
            ASSERT_TRUE(screen.Read());
            omrtest::SavePixelsShot(screen.rgba, screen.width, screen.height,
                                    "parts_click_part" + std::to_string(c.number) + "_" + desktop);
            EXPECT_GT(screen.Ink(linesLeft, linesTop, linesLeft + dw, linesTop + dh - 30), 100)
                << "the detail pane shows no lines";
            if (!c.picture) continue;
            if (c.number == 2) {
              redSprite = view.m_currentSprite;
              const uint8_t* red = omrtest::kViewerRed;
              EXPECT_TRUE(screen.Is(pictureX + 1, pictureY + 1, red[0], red[1], red[2]))
                  << screen.Text(pictureX + 1, pictureY + 1);
              EXPECT_TRUE(screen.Is(pictureX + 63, pictureY + 47, red[0], red[1], red[2]))
                  << screen.Text(pictureX + 63, pictureY + 47);
              EXPECT_TRUE(
                  screen.Is(pictureX + 64, pictureY + 20, kOutsideGrey, kOutsideGrey, kOutsideGrey))
                  << "right of the picture";
            } else {
              EXPECT_FALSE(
                  screen.Is(pictureX + 1, pictureY + 1, kOutsideGrey, kOutsideGrey, kOutsideGrey))
                  << "the pixel view shows no picture";
            }
          }
          ASSERT_GT(redSprite, 0);

          // The sprite page: a click on the tab, then on the red sprite's row.
          int32_t x = 0, y = 0;
          OnScreen(top, tab.GetHwnd(),
                   8 + tab.m_strip.ColumnWidth(0) + tab.m_strip.ColumnWidth(1) / 2, 12, &x, &y);
          ASSERT_TRUE(person.PressOnScreen(x, y));
          ASSERT_TRUE(omrtest::PumpGameUntil(system, [&] {
            return tab.CurrentPage() == dpparts::CTabWindow::kSpritePage &&
                   !tab.SpritePage()->List()->VisibleTexts().empty();
          }));
          // Before a sprite is chosen the pixel view shows none.
          omrtest::SettleGame(system);
          ASSERT_TRUE(screen.Read());
          EXPECT_TRUE(
              screen.Is(pictureX + 1, pictureY + 1, kOutsideGrey, kOutsideGrey, kOutsideGrey));
          dpparts::CDPSpriteListWindow& sprites = *tab.SpritePage()->List();
          ASSERT_NO_FATAL_FAILURE(
              ClickRow(person, top, sprites.GetHwnd(), sprites.VisibleTexts(), redSprite));
          EXPECT_TRUE(omrtest::PumpGameUntil(system, [&] {
            return view.m_currentSprite == redSprite;
          })) << "the click did not choose the sprite";
          omrtest::SettleGame(system);
          ASSERT_TRUE(screen.Read());
          omrtest::SavePixelsShot(screen.rgba, screen.width, screen.height,
                                  "parts_click_sprite_" + desktop);
          const uint8_t* red = omrtest::kViewerRed;
          EXPECT_TRUE(screen.Is(pictureX + 1, pictureY + 1, red[0], red[1], red[2]))
              << "the pixel view does not show the sprite: "
              << screen.Text(pictureX + 1, pictureY + 1);
          viewer->Close();
          omrtest::SettleGame(system);
        },
        &boxes);
  }

  omrtest::TempHome m_home;
  omrtest::TempDir m_game;
  omrtest::ScopedOpenbox m_openbox;
};

TEST_F(PartsClickX11Test, AClickOnARowShowsThePartsLinesAndPicture) { Check("bare"); }

TEST_F(PartsClickX11Test, UnderOpenboxAClickOnARowShowsThePartsLinesAndPicture) {
  OMR_SKIP_UNLESS_OPENBOX(m_openbox);
  Check("openbox");
}

}  // namespace
