// Virtual-key codes of SDL key codes and back (host-internal).
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key code; 0 for keys without one.
int VirtualKeyFromSDLKey(int32_t sdlKeyCode);
// The SDL key code that gives a virtual-key code; SDLK_UNKNOWN (0) when none does.
int32_t SDLKeyFromVirtualKey(int virtualKey);

}  // namespace platform
