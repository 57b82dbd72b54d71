// What the sound device shares with every buffer it made: the mixer (when a device plays it) and
// the flag that shows the device-lost box once for all of them. Shared ownership keeps it valid
// for buffers released after the device.
#pragma once

#include <atomic>
#include <memory>

#include "iface/services.h"
#include "sound/mixer.h"

namespace sound {

struct CSoundOutput {
  CMixer mixer;
  // False in silent mode: no device pulls the mixer and the buffers keep time by the clock.
  std::atomic<bool> hasDevice{false};
  std::atomic<bool> deviceLostShown{false};
  ITimer* clock = nullptr;

  // Shows the device-lost box unless it was shown already.
  void ReportDeviceLost();
  uint32_t Now() const { return clock->GetTime(); }
};

using SoundOutputPtr = std::shared_ptr<CSoundOutput>;

}  // namespace sound
