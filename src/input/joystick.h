// Game controllers for scripts: every attached controller as a device with 37 state entries
// (0 unused; 1 left, 2 right, 3 up, 4 down; 5 to 36 buttons 1 to 32) and four axes in -1 to +1.
// Nothing is read while the main window is in the background: its activation acquires and
// releases the devices.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "iface/input.h"
#include "iface/services.h"
#include "platform/host/joystick.h"

namespace tuvo {

class CMouseCursor;

class CJoystickDevice {
 public:
  static constexpr int32_t kStateCount = 37;
  // Directions from the axis range 0 to 65535.
  static constexpr int32_t kLowEdge = 21844;
  static constexpr int32_t kHighEdge = 43691;
  // An axis beyond this distance from the centre counts as input.
  static constexpr float kAxisDeadZone = 0.2f;

  explicit CJoystickDevice(std::unique_ptr<platform::JoystickDevice> device);
  virtual ~CJoystickDevice();
  CJoystickDevice(const CJoystickDevice&) = delete;
  CJoystickDevice& operator=(const CJoystickDevice&) = delete;

  // Reads the controller; false (every entry 0) when it cannot be acquired or read. foreground:
  // the main window has the focus.
  bool Poll(bool foreground, bool* anyInput);
  void Unacquire();
  int32_t GetState(int32_t entry) const;
  // 0 x, 1 y, 2 z, 3 rz.
  float GetAxisValue(int32_t slot) const { return m_axes[slot]; }

  // The state of one reading (also for tests of the mapping).
  void Apply(const platform::JoystickReading& reading, bool* anyInput);

 private:
  void ClearState();

  std::unique_ptr<platform::JoystickDevice> m_device;
  int32_t m_state[kStateCount] = {};
  float m_axes[4] = {};
};

class CJoystick : public IJoystick {
 public:
  static constexpr int32_t kButtonCount = 32;

  CJoystick() = default;
  ~CJoystick() override;
  CJoystick(const CJoystick&) = delete;
  CJoystick& operator=(const CJoystick&) = delete;

  int AddRef() override;
  int Release() override;
  bool Poll() override;
  int32_t GetCount() override { return int32_t(m_devices.size()); }
  bool IsButtonDown(int32_t index, int32_t button) override;
  float GetAxis(int32_t index, int32_t axis) override;

  // From the start-up ini's UseJoypad.
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  // Opens every attached controller; true at once when not enabled. Failure: no devices, false.
  // Controller activity keeps the screen saver off through the blocker.
  bool Init(IDisableScreensaver* screensaver = nullptr);
  void Shutdown();
  // The main window's activation.
  void Acquire(bool on);
  void SetCursor(CMouseCursor* cursor) { m_cursor = cursor; }

 private:
  std::atomic<int> m_count{1};
  bool m_enabled = false;
  bool m_foreground = false;
  std::vector<std::unique_ptr<CJoystickDevice>> m_devices;
  IDisableScreensaver* m_screensaver = nullptr;
  CMouseCursor* m_cursor = nullptr;
};

}  // namespace tuvo
