// The desktop's display mode, as the machine descriptions report it.
#pragma once

#include <cstdint>

namespace platform {

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
};

// The first display's desktop mode; false when the host has no display.
bool GetDesktopDisplayMode(DisplayMode* mode);

// What the main window's sizing reads of the screen, in screen pixels (x, y, width, height).
struct DisplayRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
struct DisplayMetrics {
  DisplayRect screen;         // the bounds of the window's display
  DisplayRect virtualScreen;  // the union of every display's bounds
  DisplayRect usable;         // the display's bounds less the desktop's panels: the largest window
  int32_t menuHeight = 0;     // the menu strip's height
};

// The metrics the null windows report (a 1920 x 1080 display by default); for tests.
void SetNullDisplayMetrics(const DisplayMetrics& metrics);
DisplayMetrics NullDisplayMetrics();

// The host's screen saver: allowed, or held off while the game wants it.
void AllowScreenSaver(bool allow);

}  // namespace platform
