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

// Tools opened one after another step down and away from the game from the corners already
// taken, shrinking at the area's edge; one that cannot step without going under the least size
// stays where it is.
TEST(WindowPlaceTest, ATakenCornerMovesOnAStepAtATime) {
  const platform::DisplayRect usable{0, 0, 1280, 1024};
  platform::MainMenuPlace main;
  main.window = {128, 96, 1024, 808};
  main.menus = {128, 96, 1024, 162};
  main.frameLeft = main.frameRight = main.frameBottom = 4;
  main.frameTop = 20;
  const int32_t step = dpanalysis::kCascadeStep;
  std::vector<platform::DisplayRect> open;
  std::vector<std::vector<int32_t>> places;
  for (int i = 0; i < 3; ++i) {
    platform::DisplayRect place;
    ASSERT_TRUE(dpanalysis::PlaceClearOfMenus(800, 600, main, usable, &place, open));
    places.push_back({place.x, place.y, place.width, place.height});
    open.push_back({place.x, place.y, place.width + 8, place.height + 24});
  }
  EXPECT_EQ(places,
            (std::vector<std::vector<int32_t>>{{128, 258, 800, 600},
                                               {128 + step, 258 + step, 800, 600},
                                               {128 + 2 * step, 258 + 2 * step, 800, 600}}));
  // A window that fills the area's height comes off a step to move on.
  platform::DisplayRect tall;
  ASSERT_TRUE(dpanalysis::PlaceClearOfMenus(1024, 768, main, usable, &tall, {open[0]}));
  EXPECT_EQ(std::vector<int32_t>({tall.x, tall.y, tall.width, tall.height}),
            std::vector<int32_t>({128 + step, 258 + step, 1024, 1024 - 258 - step - 24}));
  // The least size stops it: the corner stays.
  platform::DisplayRect least;
  main.menus.height = 1024 - 96 - 150 - 24;
  ASSERT_TRUE(
      dpanalysis::PlaceClearOfMenus(800, 600, main, usable, &least, {{128, 1024 - 174, 8, 8}}));
  EXPECT_EQ(least.y, 1024 - 174);
  EXPECT_EQ(least.height, 150);
}
