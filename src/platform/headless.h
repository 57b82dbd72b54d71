// Whether the runtime runs without a person in front of it.
#pragma once

namespace platform {

// True when OMRELRUN_HEADLESS=1, or when no display is available: SDL_VIDEODRIVER is "offscreen"
// or "dummy", or neither DISPLAY nor WAYLAND_DISPLAY is set. Read from the environment each call.
bool IsHeadless();

}  // namespace platform
