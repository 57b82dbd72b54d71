// Termination requests of the host (SIGTERM, SIGINT, SIGHUP), installed early in the runtime's
// start: the event poll turns each into the main window's quit event, and a blocking SDL message
// box is ended by one.
#pragma once

#include "platform/termination_request.h"

namespace platform {

// Installs the handlers, once for the process, in place of SDL's own (which only queue a quit
// event, and so cannot end a box that blocks the main thread). The runtime calls it first thing
// in main, so that a request before the window (during the -P wait) is a request too; a signal
// the process was started to ignore stays ignored. SIGPIPE and SIGXFSZ are ignored: a write to a
// closed pipe, or past the file-size limit, fails instead of ending the process.
void InstallTerminationHandlers();

// True once for each termination request not yet taken (main thread). TerminationRequested()
// (platform/termination_request.h) tells whether any has come.
bool TakeTerminationRequest();

// While it lives, the calling thread is inside SDL's message box. On X11 SDL shows the box from
// a process it forks for it and waits for that process; a termination request ends that process,
// so the box returns as failed, and a box asked for after a request fails at once.
class BlockingBoxScope {
 public:
  BlockingBoxScope();
  ~BlockingBoxScope();
  BlockingBoxScope(const BlockingBoxScope&) = delete;
  BlockingBoxScope& operator=(const BlockingBoxScope&) = delete;
};

}  // namespace platform
