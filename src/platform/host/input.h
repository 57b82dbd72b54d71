// The input service: the key-state table. Bit 0x80 of an entry is set while that virtual key is
// down. The window that dispatches key and button messages updates it as it dispatches them.
#pragma once

#include <cstdint>
#include <mutex>

namespace platform {

enum class KeyTransition { kUp, kDown };

class InputService {
 public:
  // 0 for codes outside 0..255.
  uint8_t GetKeyState(int virtualKey) const;
  void SetKeyState(int virtualKey, KeyTransition transition);
  void GetKeyboardState(uint8_t (&table)[256]) const;
  void SetKeyboardState(const uint8_t (&table)[256]);
  // Every key up (a new window, a reset).
  void ClearKeyboardState();

 private:
  // Scripts read it from the main thread; a worker (the joystick poll) may read it too.
  mutable std::mutex m_lock;
  uint8_t m_keys[256] = {};
};

}  // namespace platform
