// A main window over the recording host with no main system, as the window tests make it; the
// reset flag and finalizer set it is attached to are its own.
#pragma once

#include "app/main_window.h"
#include "support/recording_host.h"

namespace apptest {

struct HostedMainWindow {
  HostedMainWindow() {
    window.Attach(nullptr, &resetPending, &finalizers);
    window.UseHost(&host.Services());
  }

  omrtest::RecordingHost host;
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  halm0::CMainWindow window;  // last, so that it goes first
};

}  // namespace apptest
