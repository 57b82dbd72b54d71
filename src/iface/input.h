// The input services the main window answers for the input engine: game controllers, wheel
// notches, cursor placement and the cursor options.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "iface/main_system.h"
#include "platform/interface.h"

// Game controllers.
class IJoystick : public IInterface {
 public:
  // Reads every device; true.
  virtual bool Poll() = 0;
  virtual int32_t GetCount() = 0;
  // Buttons 1 to 32 are state entries 5 to 36; 1 left, 2 right, 3 up, 4 down.
  virtual bool IsButtonDown(int32_t index, int32_t button) = 0;
  // Axis 0 x, 1 y, 2 z, 5 rz, in -1 to +1; anything else 0.
  virtual float GetAxis(int32_t index, int32_t axis) = 0;
};

// Wheel notches counted by the main window.
class IMouseWheel {
 public:
  virtual void Clear() = 0;
  virtual int32_t GetUp() = 0;
  virtual int32_t GetDown() = 0;
  virtual ~IMouseWheel() = default;
};

// Places the cursor at a point of the view.
class IMouseCursorPos {
 public:
  virtual bool SetPos(int32_t x, int32_t y) = 0;
  virtual ~IMouseCursorPos() = default;
};

// The cursor's three hide options: 0 idle, 1 key, 2 game pad.
class IMouseCursorConfig {
 public:
  virtual bool Set(int32_t option, bool on) = 0;
  virtual bool Get(int32_t option, bool* on) = 0;
  virtual ~IMouseCursorConfig() = default;
};

// The main window's input objects.
template <>
struct LookupRow<IJoystick> : OwnedRow<kGuidJoystick> {};
template <>
struct LookupRow<IMouseWheel> : KeptRow<kGuidMouseWheel> {};
template <>
struct LookupRow<IMouseCursorPos> : KeptRow<kGuidMouseCursorPos> {};
template <>
struct LookupRow<IMouseCursorConfig> : KeptRow<kGuidMouseCursorConfig> {};
