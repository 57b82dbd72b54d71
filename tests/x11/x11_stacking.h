// The X server's view of top-level windows, for the stacking tests: owners, stacking order and the
// window manager, asked of the server through a connection of the test's own.
#pragma once

#include <cstdint>

namespace omrtest {

// The X window of an SDL window (its NativeHandle()); 0 when it is no X11 window.
uint64_t X11WindowOfSDL(void* sdlWindow);
// The window its WM_TRANSIENT_FOR names; 0 without one.
uint64_t X11TransientFor(uint64_t window);
// The place of the window's top level (the window itself, or a window manager's frame around it)
// among the root's children, bottom first; -1 when it is not there.
int X11StackPlace(uint64_t window);
// Whether a window manager announces itself on the root window.
bool X11WindowManagerRuns();
// Whether the window manager maps a window of the test's own within about thirty seconds. One that
// has announced itself may still be starting: a map request that reaches it then can lie unread
// until another request wakes it, and SDL's show of that window waits for ever.
bool X11WindowManagerMapsWindows();

}  // namespace omrtest
