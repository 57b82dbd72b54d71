// Virtual-key codes of SDL scancodes and back (host-internal). Keys are read by their place on
// the keyboard with the US layout, so a script sees the same code whatever layout is chosen.
#pragma once

#include <cstdint>

namespace platform {

enum class NumLock { kOff, kOn };

// The virtual-key code of an SDL scancode; 0 for keys without one. The number pad gives digits
// with NumLock on and the navigation codes with it off.
int VirtualKeyFromScancode(int32_t scancode, NumLock numLock);
// The scancode that gives a virtual-key code, and the NumLock state it needs; SDL_SCANCODE_UNKNOWN
// (0) when no key gives it.
int32_t ScancodeFromVirtualKey(int virtualKey, NumLock* numLock);

}  // namespace platform
