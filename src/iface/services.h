// The small main-system services components look up by GUID (GUIDs in main_system.h). Each
// object behind them is a member of the main system or of its main window: none is reference
// counted and callers never delete them.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "platform/interface.h"

// The game timer: milliseconds since the start of the current run.
class ITimer {
 public:
  // now - base, wrapping at 2^32.
  virtual uint32_t GetTime() = 0;
  virtual ~ITimer() = default;
};

// The program's game version number (100 means "1.00").
class IGameVersion {
 public:
  virtual void SetVersion(int32_t version) = 0;
  virtual int32_t GetVersion() = 0;
  virtual ~IGameVersion() = default;
};

// The development environment named on the command line (key H): here the number that names its
// socket (platform/ide_channel.h); 0 for none.
class IIDEWnd {
 public:
  virtual uint64_t GetWindow() = 0;
  virtual ~IIDEWnd() = default;
};

// The finalizers of the current run: each is released once when the run ends.
class ISetCallback {
 public:
  // Appends the finalizer; no reference is added (the list takes over the caller's).
  virtual void AddFinalizer(IInterface* finalizer) = 0;
  virtual ~ISetCallback() = default;
};

// The script's message pump, called once per frame; false once the window is closing, closed or
// a reset is pending.
class IWinMsg {
 public:
  virtual bool PumpMessages() = 0;
  // The same, but an empty queue is first waited on for up to maxWaitMs: the VM's loop uses it
  // while the script is stopped or paused, so that it does not spin a core.
  virtual bool PumpMessagesIdle(uint32_t maxWaitMs) = 0;
  virtual ~IWinMsg() = default;
};

class IWindowActiveState {
 public:
  virtual bool IsActive() = 0;
  virtual ~IWindowActiveState() = default;
};

// The numbered window settings 0 to 6; other numbers answer false.
class IWindowSetting {
 public:
  virtual bool Set(int32_t number, int32_t value) = 0;
  virtual bool Get(int32_t number, int32_t* value) = 0;
  virtual ~IWindowSetting() = default;
};

class IInputDevice {
 public:
  // The cursor in view coordinates; false without a window, for a null out pointer, while the
  // window is inactive or when the cursor lies outside the view.
  virtual bool GetMousePos(int32_t* x, int32_t* y) = 0;
  virtual ~IInputDevice() = default;
};

class IHideMouseCursorByGame {
 public:
  virtual void SetHidden(bool hidden) = 0;
  virtual bool IsHidden() = 0;
  virtual ~IHideMouseCursorByGame() = default;
};

// Keeps the screen saver away while switched on again at least every 30 seconds.
class IDisableScreensaver {
 public:
  virtual void SetDisabled(bool disabled) = 0;
  virtual bool IsDisabled() = 0;
  virtual ~IDisableScreensaver() = default;
};

// The two numbered presentation options (0 and 1) handed to the graph engine.
class IDXOption {
 public:
  virtual bool Set(int32_t number, int32_t value) = 0;
  virtual bool Get(int32_t number, int32_t* value) = 0;
  virtual ~IDXOption() = default;
};

// Opens web addresses (after a confirmation) and local HTML files. Texts: system code page.
class IOpenWeb {
 public:
  virtual void OpenURL(const char* url) = 0;
  virtual void OpenHTML(const char* path) = 0;
  virtual ~IOpenWeb() = default;
};

// Closes the main window: the pump answers false from now on.
class IShutdown {
 public:
  virtual void Shutdown() = 0;
  virtual ~IShutdown() = default;
};

// Asks for a reset after the VM stops.
class IReset {
 public:
  virtual void Request() = 0;
  virtual bool IsRequested() = 0;
  virtual ~IReset() = default;
};

// The same operations under a second GUID.
class IReset2 : public IReset {};

// Each is an object of the main system itself.
template <>
struct LookupRow<ITimer> : KeptRow<kGuidTimer> {};
template <>
struct LookupRow<IGameVersion> : KeptRow<kGuidGameVersion> {};
template <>
struct LookupRow<IIDEWnd> : KeptRow<kGuidIDEWnd> {};
template <>
struct LookupRow<ISetCallback> : KeptRow<kGuidSetCallback> {};
template <>
struct LookupRow<IWinMsg> : KeptRow<kGuidWinMsg> {};
template <>
struct LookupRow<IWindowActiveState> : KeptRow<kGuidWindowActiveState> {};
template <>
struct LookupRow<IWindowSetting> : KeptRow<kGuidWindowSetting> {};
template <>
struct LookupRow<IInputDevice> : KeptRow<kGuidInputDevice> {};
template <>
struct LookupRow<IHideMouseCursorByGame> : KeptRow<kGuidHideMouseCursorByGame> {};
template <>
struct LookupRow<IDisableScreensaver> : KeptRow<kGuidDisableScreensaver> {};
template <>
struct LookupRow<IDXOption> : KeptRow<kGuidDXOption> {};
template <>
struct LookupRow<IOpenWeb> : KeptRow<kGuidOpenWeb> {};
template <>
struct LookupRow<IShutdown> : KeptRow<kGuidShutdown> {};
template <>
struct LookupRow<IReset> : KeptRow<kGuidReset> {};
template <>
struct LookupRow<IReset2> : KeptRow<kGuidReset2> {};
