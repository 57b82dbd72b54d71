// Game controllers: reading the devices and the state scripts ask for.
#include "input/joystick.h"

#include "input/mouse_cursor.h"

namespace tuvo {

// Polls game controllers and keeps each one's last reading as numbered on/off entries and four
// axis values. Init opens the devices, Acquire sets the foreground flag, and Poll refreshes every
// device; IsButtonDown and GetAxis then answer from the stored values without touching the
// hardware. Input on any device also keeps the screen saver away and hides the cursor.
CJoystickDevice::CJoystickDevice(std::unique_ptr<platform::JoystickDevice> device)
    : m_device(std::move(device)) {}

CJoystickDevice::~CJoystickDevice() { Unacquire(); }

void CJoystickDevice::Unacquire() {
  if (m_device) m_device->Unacquire();
}

void CJoystickDevice::ClearState() {
  for (int32_t& entry : m_state) entry = 0;
}

int32_t CJoystickDevice::GetState(int32_t entry) const {
  if (entry < 0 || entry >= kStateCount) return 0;
  return m_state[entry];
}

// The tests run left to right, so a background poll never acquires the device. On failure the
// entries go to 0, so no button stays held.
bool CJoystickDevice::Poll(bool foreground, bool* anyInput) {
  if (anyInput) *anyInput = false;
  // Reads in the background are refused as a foreground-only device refuses its acquisition.
  if (!m_device || !foreground || !m_device->Acquire()) {
    ClearState();
    return false;
  }
  platform::JoystickReading reading;
  if (!m_device->Read(&reading)) {
    ClearState();
    return false;
  }
  Apply(reading, anyInput);
  return true;
}

void CJoystickDevice::Apply(const platform::JoystickReading& r, bool* anyInput) {
  m_state[1] = r.x <= kLowEdge;
  m_state[2] = r.x >= kHighEdge;
  m_state[3] = r.y <= kLowEdge;
  m_state[4] = r.y >= kHighEdge;
  // Entries 1 to 4 hold the directions, so button 1 lands in entry 5.
  for (int32_t n = 1; n <= CJoystick::kButtonCount; ++n)
    m_state[4 + n] = (r.buttons[n - 1] & 0x80) != 0;
  bool any = false;
  for (int32_t i = 1; i < kStateCount; ++i) any = any || m_state[i] != 0;
  const int32_t raw[4] = {r.x, r.y, r.z, r.rz};
  for (int i = 0; i < 4; ++i) {
    // Centres on 32768: raw 0 gives -1.0 and 49152 gives 0.5. The dead zone only decides whether
    // the axis counts as input; the stored value is unfiltered.
    m_axes[i] = float(raw[i] - 32768) / 32768.0f;
    if (m_axes[i] < -kAxisDeadZone || m_axes[i] > kAxisDeadZone) any = true;
  }
  if (anyInput) *anyInput = any;
}

/* ===== the controller set ===== */

CJoystick::~CJoystick() { Shutdown(); }

int CJoystick::AddRef() { return ++m_count; }

int CJoystick::Release() {
  int count = --m_count;
  if (count == 0) delete this;
  return count;
}

bool CJoystick::Init(IDisableScreensaver* screensaver) {
  if (screensaver) m_screensaver = screensaver;
  if (!m_enabled) return true;
  // Without this a second Init would list the devices twice.
  Shutdown();
  std::vector<std::unique_ptr<platform::JoystickDevice>> devices;
  if (!platform::OpenJoysticks(devices)) return false;
  for (auto& device : devices)
    m_devices.push_back(std::make_unique<CJoystickDevice>(std::move(device)));
  return true;
}

void CJoystick::Shutdown() { m_devices.clear(); }

// Switching on only sets the flag; each device is acquired in its next Poll.
void CJoystick::Acquire(bool on) {
  m_foreground = on;
  if (!on)
    for (auto& device : m_devices) device->Unacquire();
}

bool CJoystick::Poll() {
  if (!m_enabled) return true;
  bool anyDevice = false;
  for (auto& device : m_devices) {
    bool any = false;
    // A device that fails leaves any false and does not stop the others.
    device->Poll(m_foreground, &any);
    anyDevice = anyDevice || any;
  }
  if (anyDevice) {
    if (m_screensaver) m_screensaver->SetDisabled(true);
    if (m_cursor) m_cursor->HideByKey();
  }
  return true;
}

bool CJoystick::IsButtonDown(int32_t index, int32_t button) {
  if (index < 0 || index >= GetCount()) return false;
  if (button < 0 || button >= CJoystickDevice::kStateCount) return false;
  return m_devices[size_t(index)]->GetState(button) != 0;
}

float CJoystick::GetAxis(int32_t index, int32_t axis) {
  if (index < 0 || index >= GetCount()) return 0.0f;
  const CJoystickDevice& device = *m_devices[size_t(index)];
  switch (axis) {
    case 0:
      return device.GetAxisValue(0);
    case 1:
      return device.GetAxisValue(1);
    case 2:
      return device.GetAxisValue(2);
    // Axis 5 reads the fourth stored value, rz; 3 and 4 answer 0.
    case 5:
      return device.GetAxisValue(3);
    default:
      return 0.0f;
  }
}

}  // namespace tuvo
