// The mouse cursor's hide options as SystemService binds them (the input engine serves them).
#pragma once

#include <cstdint>

// The cursor's three hide options: 0 idle, 1 key, 2 game pad.
class IMouseCursorConfig {
 public:
  virtual bool Set(int32_t option, bool on) = 0;
  virtual bool Get(int32_t option, bool* on) = 0;
  virtual ~IMouseCursorConfig() = default;
};
