// Every message a window has queued, in order, for the host window tests.
#pragma once

#include <vector>

#include "platform/host/window.h"

namespace omrtest {

inline std::vector<platform::WindowMessage> Drain(platform::Window& window) {
  std::vector<platform::WindowMessage> messages;
  platform::WindowMessage message;
  while (window.PeekMessage(&message)) messages.push_back(message);
  return messages;
}

}  // namespace omrtest
