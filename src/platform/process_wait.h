// Waiting for another process to end, and the system timer resolution.
#pragma once

#include <cstdint>
#include <functional>

// Blocks until the process with the given id has ended; true at once when no such process can
// be opened or the id is the caller's own, false when its state cannot be read or a termination
// request of this process (platform/termination_request.h) ended the wait. pumpMessages, when
// given, is called about every 10 ms while waiting so that the caller's window stays responsive.
bool WaitForProcessExit(uint32_t processId, const std::function<void()>& pumpMessages = {});

// The host's sleeps and steady clock already have millisecond resolution: nothing to raise.
inline void SetTimerResolution() {}
