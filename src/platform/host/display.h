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

}  // namespace platform
