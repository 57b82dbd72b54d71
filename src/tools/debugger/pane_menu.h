// Context menus of the debugger's panes: opened at a pane's client point and owned by the
// debugger main window, which executes the command chosen.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/kit/kit_window.h"

namespace dpanalysis {

// An item's command and text (UTF-8); command 0 is a separator.
using PaneMenuItem = std::pair<uint32_t, const char*>;

// The pane's debugger main window: the parent of the parent of its parent; null when the pane
// sits less deep.
HWND DebuggerMainWindow(HWND pane);
// Opens the items at the pane's client point (x, y); false without an owner.
bool TrackPaneMenu(HWND pane, int32_t x, int32_t y, const std::vector<PaneMenuItem>& items);

// The status bar's part text message and its flag for a part without borders.
inline constexpr uint32_t SB_SETTEXTA = 0x0401;
inline constexpr uint64_t SBT_NOBORDERS = 0x0100;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;

}  // namespace dpanalysis
