// Game controllers: the host's joysticks read as a classic controller state (four axes from 0 to
// 65535 with the centre at 32768, 32 buttons with bit 7 set while down), and virtual controllers
// that tests attach and move.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct JoystickReading {
  int32_t x = 32768;
  int32_t y = 32768;
  int32_t z = 32768;
  int32_t rz = 32768;
  uint8_t buttons[32] = {};
};

class JoystickDevice {
 public:
  virtual ~JoystickDevice() = default;
  // False when the controller has gone.
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  // False when the controller cannot be read (not acquired, gone).
  virtual bool Read(JoystickReading* reading) = 0;
};

// Opens every attached controller; false when the host has no controller support.
bool OpenJoysticks(std::vector<std::unique_ptr<JoystickDevice>>& devices);

// A virtual controller with four axes and 32 buttons; -1 when none can be attached.
int32_t AttachVirtualJoystick();
// Axis 0-3 (x, y, z, rz) in the host's range -32768 to 32767.
bool SetVirtualJoystickAxis(int32_t id, int32_t axis, int16_t value);
bool SetVirtualJoystickButton(int32_t id, int32_t button, bool down);
void DetachVirtualJoystick(int32_t id);

}  // namespace platform
