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
  // How long a buffer's thread or a fade waits between looks at its voice. The mixer moves on
  // and takes a new volume only when the device pulls it, so looking more often than once a
  // period finds nothing new and costs a wake-up each time; 1 ms where a caller pulls by hand or
  // time comes from the clock.
  std::atomic<uint32_t> pollMs{1};

  // Shows the device-lost box unless it was shown already.
  void ReportDeviceLost();
  uint32_t Now() const { return clock->GetTime(); }
  uint32_t PollMs() const { return pollMs.load(std::memory_order_relaxed); }
};

// The wait between looks for a device pulling periodFrames at a time (0: pulled by hand): one
// period, from 1 to 25 ms.
uint32_t PollIntervalMs(int periodFrames);

using SoundOutputPtr = std::shared_ptr<CSoundOutput>;

}  // namespace sound
