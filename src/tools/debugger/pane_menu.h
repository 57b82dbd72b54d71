// Context menus of the debugger's panes: opened at a pane's client point and owned by the
// debugger main window, which executes the command chosen.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/kit/kit_window.h"
#include "tools/kit/status_bar.h"

namespace dpanalysis {

// An item's command and text (UTF-8); command 0 is a separator.
using PaneMenuItem = std::pair<uint32_t, const char*>;

// The pane's debugger main window: its parent's parent's parent (levels up); null when the
// pane sits less deep.
HWND DebuggerMainWindow(HWND pane, int levels = 3);
// Opens the items at the pane's client point (x, y), owned by the window levels up; false
// without an owner.
bool TrackPaneMenu(HWND pane, int32_t x, int32_t y, const std::vector<PaneMenuItem>& items,
                   int levels = 3);

inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;

}  // namespace dpanalysis
