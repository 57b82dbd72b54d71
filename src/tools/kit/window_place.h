// The rule every tool window applies to its stored place. A place is stored as the outer
// top-left corner (the window manager's frame included, where a window made at that point puts
// its frame) and the client size, and made again from the same values, so a window reopens
// where it was. A stored place may be damaged or come from another screen: before the window is
// made it is fitted to the display a new tool window opens on (a side larger than the display
// is refused by the host), and once made the window is kept on its display. A window with no
// stored place opens clear of the game window's menus.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/display.h"
#include "platform/host/tool_window.h"
#include "platform/win32only/window_handle.h"

namespace dpanalysis {

inline constexpr int32_t kLeastWindowWidth = 200;
inline constexpr int32_t kLeastWindowHeight = 150;

// The rectangle made at least 200 × 150 and, for a non-empty area, no larger than the area
// (never under the least size) and moved wholly inside it. An empty area (unknown) only
// enforces the least size.
platform::DisplayRect FitRectToArea(platform::DisplayRect rect, const platform::DisplayRect& area);

/* Where a tool window of the client size goes when no place is stored (the game's menus are drawn
 * inside the game window, and every tool is kept above it): beside the game window (right, then
 * left) or below it where the window fits whole, else below the lowest row of the game's menus.
 * Where it fits nowhere whole it is shrunk into the largest of those areas that still holds the
 * least size. A corner that another shown tool window (`open`, outer rectangles) already has,
 * within a step, moves a step down and away from the game, the window shrinking to stay in its
 * area when it must (never under the least size), so that tools opened one after another do not
 * hide each other. Answers the outer corner and the client size; false when no area holds even
 * the least size (the game fills the screen), the window then goes where the host puts it. */
inline constexpr int32_t kCascadeStep = 24;
bool PlaceClearOfMenus(int32_t width, int32_t height, const platform::MainMenuPlace& main,
                       const platform::DisplayRect& usable, platform::DisplayRect* place,
                       const std::vector<platform::DisplayRect>& open = {});

// PlaceClearOfMenus for a window about to open, with the host's display, game window and shown
// tool windows; false
// when the host does not know where the game's menus are (no window showing them, headless).
bool PlaceClearOfGameMenus(int32_t width, int32_t height, platform::DisplayRect* place);

// A stored place (x, y may be CW_USEDEFAULT: placed by the host) fitted before the window is
// made: the client size at least the least size and at most the display's usable size, a given
// corner moved so that the window lies on the screens. Without a stored corner the window goes
// clear of the game's menus when the host knows where they are, else to the corner given (the
// tool's default).
platform::DisplayRect FitStoredPlace(platform::DisplayRect place, bool cornerStored);
// Once made: moves and shrinks the window back onto its display when it does not lie on it.
void KeepOnDisplay(win32only::HWND window);
// The place to store for the window (as above); false while it is minimised or maximised, or
// when it cannot be read.
bool ReadStoredPlace(win32only::HWND window, platform::DisplayRect* place);

}  // namespace dpanalysis
