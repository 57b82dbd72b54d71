// The main window's interface as components see it: one object answers all four GUIDs (see
// main_system.h), each interface extending the one before.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"

class IWindow {
 public:
  // The platform window (a platform::Window*), null before the window exists.
  virtual void* GetHandle() = 0;
  virtual ~IWindow() = default;
};

class IMainWindow : public IWindow {
 public:
  virtual bool RestoreWindow() = 0;
  virtual bool IsWindowActive() = 0;
  virtual void Present() = 0;
};

class IMainWindow2 : public IMainWindow {
 public:
  // The view size given at creation, and the current one.
  virtual int32_t GetInitialViewWidth() = 0;
  virtual int32_t GetInitialViewHeight() = 0;
  virtual int32_t GetViewWidth() = 0;
  virtual int32_t GetViewHeight() = 0;
};

class IMainWindow3 : public IMainWindow2 {
 public:
  virtual void SetFreeResize(bool on) = 0;
  virtual bool GetFreeResize() = 0;
};

// The main window is the main system's own.
template <>
struct LookupRow<IMainWindow3> : KeptRow<kGuidMainWindow3> {};
template <>
struct LookupRow<IMainWindow2> : KeptRow<kGuidMainWindow2> {};
template <>
struct LookupRow<IMainWindow> : KeptRow<kGuidMainWindow> {};
template <>
struct LookupRow<IWindow> : KeptRow<kGuidWindow> {};
