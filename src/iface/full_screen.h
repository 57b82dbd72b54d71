// The main window's full screen as components reach it.
#pragma once

#include "iface/lookup.h"
#include "iface/main_system.h"

class IFullScreen {
 public:
  virtual bool IsFullScreen() = 0;
  // True when the window is (now) in full screen; a failure has shown its message.
  virtual bool Enter() = 0;
  virtual bool Leave() = 0;
  virtual ~IFullScreen() = default;
};

// The full-screen switch is the main window's.
template <>
struct LookupRow<IFullScreen> : KeptRow<kGuidFullScreen> {};
