// The rule every tool window applies to its stored place. A place is stored as the outer
// top-left corner (the window manager's frame included, where a window made at that point puts
// its frame) and the client size, and made again from the same values, so a window reopens
// where it was. A stored place may be damaged or come from another screen: before the window is
// made it is fitted to the display a new tool window opens on (a side larger than the display
// is refused by the host), and once made the window is kept on its display.
#pragma once

#include <cstdint>

#include "platform/host/display.h"
#include "platform/win32only/window_handle.h"

namespace dpanalysis {

inline constexpr int32_t kLeastWindowWidth = 200;
inline constexpr int32_t kLeastWindowHeight = 150;

// The rectangle made at least 200 × 150 and, for a non-empty area, no larger than the area
// (never under the least size) and moved wholly inside it. An empty area (unknown) only
// enforces the least size.
platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area);

// A stored place (x, y may be CW_USEDEFAULT: placed by the host) fitted before the window is
// made: the client size at least the least size and at most the display's usable size, a given
// corner moved so that the window lies on the screens.
platform::DisplayRect FitStoredPlace(platform::DisplayRect place);
// Once made: moves and shrinks the window back onto its display when it does not lie on it.
void KeepOnDisplay(win32only::HWND window);
// The place to store for the window (as above); false while it is minimised or maximised, or
// when it cannot be read.
bool ReadStoredPlace(win32only::HWND window, platform::DisplayRect* place);

}  // namespace dpanalysis
