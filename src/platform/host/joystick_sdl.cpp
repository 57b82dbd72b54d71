// Game controllers over SDL's joystick API.
#include <SDL.h>

#include <map>

#include "platform/host/joystick.h"
#include "platform/host/termination.h"

namespace platform {

namespace {

// Reads SDL joysticks through device objects that own their handles, and drives virtual
// controllers through a map of open handles keyed by instance id. OpenJoysticks and
// AttachVirtualJoystick both come through here, so either may be called first. The virtual setters
// and detach do nothing for an id the map lacks.
bool InitJoysticks() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  InstallTerminationHandlers();
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

class SDLJoystickDevice : public JoystickDevice {
 public:
  explicit SDLJoystickDevice(SDL_Joystick* joystick) : m_joystick(joystick) {}
  ~SDLJoystickDevice() override { SDL_JoystickClose(m_joystick); }
  SDLJoystickDevice(const SDLJoystickDevice&) = delete;
  SDLJoystickDevice& operator=(const SDLJoystickDevice&) = delete;

  bool Acquire() override {
    // The handle stays open from construction to destruction; acquiring only sets the flag that
    // Read requires.
    m_acquired = SDL_JoystickGetAttached(m_joystick) == SDL_TRUE;
    return m_acquired;
  }
  void Unacquire() override { m_acquired = false; }

  bool Read(JoystickReading* reading) override {
    if (!m_acquired || !reading) return false;
    // Polls SDL's joystick state here, so that the attachment check and the values below are
    // current without an event pump.
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(m_joystick) != SDL_TRUE) return false;
    // Filled locally, so a failed read leaves the caller's reading untouched; axes the controller
    // lacks stay at the centre.
    JoystickReading r;
    int32_t* axes[4] = {&r.x, &r.y, &r.z, &r.rz};
    int axisCount = SDL_JoystickNumAxes(m_joystick);
    // Shifts SDL's signed range to 0..65535: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
    for (int i = 0; i < 4 && i < axisCount; ++i)
      *axes[i] = int32_t(SDL_JoystickGetAxis(m_joystick, i)) + 32768;
    int buttonCount = SDL_JoystickNumButtons(m_joystick);
    for (int i = 0; i < 32 && i < buttonCount; ++i)
      r.buttons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
    *reading = r;
    return true;
  }

 private:
  SDL_Joystick* m_joystick;
  bool m_acquired = false;
};

}  // namespace

bool OpenJoysticks(std::vector<std::unique_ptr<JoystickDevice>>& devices) {
  // Closes the handles of the devices from an earlier call, even when the start below fails.
  devices.clear();
  if (!InitJoysticks()) return false;
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    // A controller that cannot be opened is skipped.
    if (joystick) devices.push_back(std::make_unique<SDLJoystickDevice>(joystick));
  }
  return true;
}

namespace {
// Each virtual controller keeps a handle of its own open until it is detached.
std::map<int32_t, SDL_Joystick*>& VirtualHandles() {
  static std::map<int32_t, SDL_Joystick*> s_handles;
  return s_handles;
}
}  // namespace

int32_t AttachVirtualJoystick() {
  if (!InitJoysticks()) return -1;
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 32, 0);
  if (index < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (!joystick) {
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  // The index from the attach call can shift as controllers come and go; the instance id stays the
  // same, so it is the key.
  int32_t id = int32_t(SDL_JoystickInstanceID(joystick));
  VirtualHandles()[id] = joystick;
  return id;
}

bool SetVirtualJoystickAxis(int32_t id, int32_t axis, int16_t value) {
  auto it = VirtualHandles().find(id);
  return it != VirtualHandles().end() && SDL_JoystickSetVirtualAxis(it->second, axis, value) == 0;
}

bool SetVirtualJoystickButton(int32_t id, int32_t button, bool down) {
  auto it = VirtualHandles().find(id);
  return it != VirtualHandles().end() &&
         SDL_JoystickSetVirtualButton(it->second, button, down ? 1 : 0) == 0;
}

void DetachVirtualJoystick(int32_t id) {
  auto it = VirtualHandles().find(id);
  if (it == VirtualHandles().end()) return;
  SDL_JoystickClose(it->second);
  VirtualHandles().erase(it);
  // SDL detaches by device index, so the present index is looked up from the instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
}

}  // namespace platform
