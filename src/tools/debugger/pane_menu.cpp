// Context menus of the debugger's panes.
#include "tools/debugger/pane_menu.h"

#include "platform/codepage.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/window_ops.h"

namespace dpanalysis {

// Opens a pane's context menu on behalf of a window further up the parent chain.
// DebuggerMainWindow climbs that chain and stops at null, and TrackPaneMenu uses the window found
// as the menu's owner and as the origin of its coordinates.
HWND DebuggerMainWindow(HWND pane, int levels) {
  HWND owner = pane;
  for (int i = 0; i < levels && owner; ++i) owner = win32only::GetParent(owner);
  return owner;
}

bool TrackPaneMenu(HWND pane, int32_t x, int32_t y, const std::vector<PaneMenuItem>& items,
                   int levels) {
  HWND owner = DebuggerMainWindow(pane, levels);
  if (!owner || !pane) return false;
  win32only::CMenu menu;
  if (!menu.CreatePopup()) return false;
  for (const PaneMenuItem& item : items)
    menu.AppendItem(-1, item.first ? platform::Sys(item.second) : "", item.first);
  // The pane's point in the owner's client coordinates.
  int32_t px = 0, py = 0, ox = 0, oy = 0;
  pane->GetClientPos(&px, &py);
  owner->GetClientPos(&ox, &oy);
  // With the pane at (200, 100) and the owner at (10, 30), the pane's point (5, 5) becomes (195,
  // 75).
  return menu.TrackPopup(owner, x + px - ox, y + py - oy);
}

}  // namespace dpanalysis
