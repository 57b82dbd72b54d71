// Stored tool-window places fitted before a window is made, to the display a new tool window
// opens on.
#include "tools/kit/window_place.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/host/host_services.h"
#include "platform/win32only/window.h"

namespace {

constexpr int32_t kDefault = win32only::CW_USEDEFAULT;

TEST(WindowPlaceTest, AStoredPlaceIsFittedToTheDisplayBeforeTheWindowIsMade) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  platform::ScopedProcessHostServices scope(*host);
  platform::DisplayMetrics display;
  display.screen = {0, 0, 1920, 1080};
  display.virtualScreen = {0, 0, 3840, 1080};  // a second screen to the right
  display.usable = {0, 0, 1920, 1040};         // a panel at the bottom
  const platform::DisplayMetrics saved = platform::NullDisplayMetrics();
  platform::SetNullDisplayMetrics(display);
  const struct {
    platform::DisplayRect stored, made;
  } kCases[] = {
      {{100, 80, 800, 600}, {100, 80, 800, 600}},      // fits: unchanged
      {{2500, 80, 800, 600}, {2500, 80, 800, 600}},    // on the second screen
      {{30, 40, 20000, 20000}, {30, 40, 1920, 1040}},  // larger than the display
      {{kDefault, kDefault, 20000, 50}, {kDefault, kDefault, 1920, 150}},  // the host places it
      {{50000, -40000, 10, 10}, {3640, 0, 200, 150}},  // off every screen, below the least size
      {{-5, 2000, 640, 480}, {0, 600, 640, 480}},
  };
  for (const auto& c : kCases) {
    const platform::DisplayRect made = dpanalysis::FitStoredPlace(c.stored, c.stored.x != kDefault);
    EXPECT_EQ(std::vector<int32_t>({made.x, made.y, made.width, made.height}),
              std::vector<int32_t>({c.made.x, c.made.y, c.made.width, c.made.height}))
        << c.stored.x << ", " << c.stored.y << " " << c.stored.width << " × " << c.stored.height;
  }
  platform::SetNullDisplayMetrics(saved);
}

// A tool with no stored place goes beside or below the game window, else below the lowest row
// of its menus, shrunk where it must be; the game window filling the screen leaves it to the host.
TEST(WindowPlaceTest, AWindowWithoutAStoredPlaceOpensClearOfTheGamesMenus) {
  const platform::DisplayRect usable{0, 0, 1920, 1040};
  // The game window: a 4-pixel frame with a 20-pixel title; its menus reach 160 rows down.
  auto game = [](int32_t x, int32_t y, int32_t w, int32_t h) {
    platform::MainMenuPlace main;
    main.window = {x, y, w, h};
    main.menus = {x, y, w, 160};
    main.frameLeft = main.frameRight = main.frameBottom = 4;
    main.frameTop = 20;
    return main;
  };
  const struct {
    const char* name;
    platform::MainMenuPlace main;
    int32_t width, height;
    bool placed;
    platform::DisplayRect place;
  } kCases[] = {
      {"right of the game, level with it",
       game(100, 50, 1000, 800),
       600,
       400,
       true,
       {1100, 50, 600, 400}},
      {"left of the game, next to it",
       game(900, 50, 1000, 800),
       600,
       400,
       true,
       {900 - 608, 50, 600, 400}},
      {"below the game", game(400, 0, 1100, 500), 800, 400, true, {400, 500, 800, 400}},
      {"over the picture, below the menus",
       game(100, 50, 1700, 900),
       800,
       600,
       true,
       {100, 210, 800, 600}},
      {"shrunk below the menus",
       game(0, 0, 1920, 1040),
       1024,
       1200,
       true,
       {0, 160, 1024, 1040 - 160 - 24}},
      {"the menus fill the screen", game(0, 0, 1920, 1040), 800, 600, false, {}},
  };
  for (const auto& c : kCases) {
    platform::MainMenuPlace main = c.main;
    if (!c.placed) main.menus.height = 1000;
    platform::DisplayRect place;
    ASSERT_EQ(dpanalysis::PlaceClearOfMenus(c.width, c.height, main, usable, &place), c.placed)
        << c.name;
    if (!c.placed) continue;
    EXPECT_EQ(std::vector<int32_t>({place.x, place.y, place.width, place.height}),
              std::vector<int32_t>({c.place.x, c.place.y, c.place.width, c.place.height}))
        << c.name;
    // The outer rectangle keeps off the menus and inside the usable area.
    const int64_t bottom = int64_t(place.y) + place.height + 24;
    const bool besideMenus =
        place.x >= main.menus.x + main.menus.width || place.x + place.width + 8 <= main.menus.x;
    EXPECT_TRUE(besideMenus || place.y >= main.menus.y + main.menus.height) << c.name;
    EXPECT_LE(bottom, usable.y + usable.height) << c.name;
  }
}

}  // namespace
