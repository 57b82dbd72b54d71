// The parts of the window service that do not depend on the host: parameter packing and the
// key-state table.
#include "platform/window.h"

#include <cstring>
#include <mutex>

namespace platform {

int64_t MakeLParam(int32_t low, int32_t high) {
  // Each half passes through uint16_t first, so a negative low value cannot spread its sign bits
  // into the high word: (-1, 2) packs to 0x0002FFFF.
  uint32_t packed = (uint32_t(uint16_t(low))) | (uint32_t(uint16_t(high)) << 16);
  return int64_t(packed);
}

// The int16_t step brings the sign back: a low word of 0xFFFF reads as -1, not 65535. Bits above
// the word are masked off first.
int32_t LowWord(int64_t value) { return int16_t(uint16_t(uint64_t(value) & 0xFFFF)); }

int32_t HighWord(int64_t value) { return int16_t(uint16_t((uint64_t(value) >> 16) & 0xFFFF)); }

namespace {
std::mutex g_keyLock;
uint8_t g_keys[256] = {};
}  // namespace

uint8_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  std::lock_guard lock(g_keyLock);
  return g_keys[virtualKey];
}

void SetKeyState(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard lock(g_keyLock);
  g_keys[virtualKey] = down ? 0x80 : 0;
}

void GetKeyboardState(uint8_t (&table)[256]) {
  // Held over the whole copy, so a reader gets one moment's table with no key changing halfway.
  std::lock_guard lock(g_keyLock);
  std::memcpy(table, g_keys, sizeof(g_keys));
}

void SetKeyboardState(const uint8_t (&table)[256]) {
  std::lock_guard lock(g_keyLock);
  std::memcpy(g_keys, table, sizeof(g_keys));
}

void ClearKeyboardState() {
  std::lock_guard lock(g_keyLock);
  std::memset(g_keys, 0, sizeof(g_keys));
}

}  // namespace platform
