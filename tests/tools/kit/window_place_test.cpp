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
    const platform::DisplayRect made = dpanalysis::FitStoredPlace(c.stored);
    EXPECT_EQ(std::vector<int32_t>({made.x, made.y, made.width, made.height}),
              std::vector<int32_t>({c.made.x, c.made.y, c.made.width, c.made.height}))
        << c.stored.x << ", " << c.stored.y << " " << c.stored.width << " × " << c.stored.height;
  }
  platform::SetNullDisplayMetrics(saved);
}

}  // namespace
