// The process-wide poll of SDL's one event queue (host-internal): every SDL window registers
// here, and each event goes to the window it names. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/window.h"

namespace platform {

// Where the poll delivers a window's events.
class SDLEventTarget {
 public:
  virtual void DeliverHostEvent(const HostEvent& event) = 0;

 protected:
  ~SDLEventTarget() = default;
};

// Starts SDL's video (once for the process; headless runs get the offscreen driver unless
// SDL_VIDEODRIVER names one). False when SDL cannot start it.
bool StartSDLVideo();

void RegisterSDLWindow(uint32_t windowId, WindowRole role, SDLEventTarget* target);
// The SDL id of the last registered main window; 0 when none is.
uint32_t MainSDLWindowId();
void UnregisterSDLWindow(uint32_t windowId);
// The SDL ids of the registered windows, at most `capacity` of them; answers how many were written.
size_t RegisteredSDLWindowIds(uint32_t* ids, size_t capacity);

// Takes every waiting SDL event and delivers it.
void PollSDLEvents();
// Waits up to timeoutMs for one SDL event, delivers it, then takes the rest.
void WaitSDLEvents(uint32_t timeoutMs);

}  // namespace platform
