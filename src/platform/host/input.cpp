// The key-state table.
#include "platform/host/input.h"

#include <cstring>

namespace platform {

// Keeps one byte for each of 256 key codes behind a single mutex, so a whole-table copy never
// mixes with another thread's write. The single-key calls turn codes outside 0..255 away before
// they index the table.
uint8_t InputService::GetKeyState(int virtualKey) const {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  std::lock_guard lock(m_lock);
  return m_keys[virtualKey];
}

void InputService::SetKeyState(int virtualKey, KeyTransition transition) {
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard lock(m_lock);
  // Replaces the whole byte: other bits that SetKeyboardState stored there are lost.
  m_keys[virtualKey] = transition == KeyTransition::kDown ? 0x80 : 0;
}

void InputService::GetKeyboardState(uint8_t (&table)[256]) const {
  std::lock_guard lock(m_lock);
  std::memcpy(table, m_keys, sizeof(m_keys));
}

void InputService::SetKeyboardState(const uint8_t (&table)[256]) {
  std::lock_guard lock(m_lock);
  std::memcpy(m_keys, table, sizeof(m_keys));
}

void InputService::ClearKeyboardState() {
  std::lock_guard lock(m_lock);
  std::memset(m_keys, 0, sizeof(m_keys));
}

}  // namespace platform
