// The built-in resources.
#include "platform/win32only/resource.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace win32only {

namespace {

// The window icon: a dark blue rounded square with a light frame, drawn once.
std::vector<uint8_t> MakeWindowIcon() {
  std::vector<uint8_t> pixels(size_t(kIconSize) * kIconSize * 4, 0);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Distances from the centre are doubled to stay whole: x = 15 and x = 16 both give dx = 1,
      // and x = 0 and x = 31 both give 31.
      int dx = std::abs(2 * x + 1 - kIconSize), dy = std::abs(2 * y + 1 - kIconSize);
      // Corners cut off: outside a circle of radius 6 around each inner corner.
      int cx = dx > 2 * kIconSize - 2 * 8 - kIconSize ? (dx - (kIconSize - 14)) / 2 : 0;
      int cy = dy > 2 * kIconSize - 2 * 8 - kIconSize ? (dy - (kIconSize - 14)) / 2 : 0;
      // At x = 0, y = 0 both cx and cy are (31 - 18) / 2 = 6, and 72 > 49 leaves the pixel at its
      // initial zeros, fully transparent. At x = 3, y = 0 the sum is 9 + 36 = 45, so it is drawn.
      if (cx * cx + cy * cy > 49) continue;
      bool frame = dx >= kIconSize - 4 || dy >= kIconSize - 4 || cx * cx + cy * cy > 25;
      uint8_t* p = &pixels[(size_t(y) * kIconSize + x) * 4];
      p[0] = frame ? 0xF0 : 0x80;  // blue
      p[1] = frame ? 0xE0 : 0x30;  // green
      p[2] = frame ? 0xD0 : 0x20;  // red
      p[3] = 0xFF;
    }
  }
  return pixels;
}

std::mutex g_registeredLock;
std::map<std::pair<ResourceKind, int>, std::vector<uint8_t>> g_registered;

}  // namespace

bool LoadResourceData(ResourceKind kind, int id, std::vector<uint8_t>* bytes) {
  if (!bytes) return false;
  if (kind == ResourceKind::kIcon && id == kWindowIcon) {
    // Built at the first request and never changed afterwards, so it is copied without taking the
    // lock.
    static const std::vector<uint8_t> s_icon = MakeWindowIcon();
    *bytes = s_icon;
    return true;
  }
  // Held through the copy below, so that a registration on another thread cannot replace or erase
  // the bytes meanwhile.
  std::lock_guard lock(g_registeredLock);
  auto it = g_registered.find({kind, id});
  if (it == g_registered.end()) return false;
  *bytes = it->second;
  return true;
}

void RegisterResourceData(ResourceKind kind, int id, std::vector<uint8_t> bytes) {
  // LoadResourceData answers the icon before it looks in the map, so an entry stored here would
  // never be read.
  if (kind == ResourceKind::kIcon && id == kWindowIcon) return;
  std::lock_guard lock(g_registeredLock);
  if (bytes.empty())
    g_registered.erase({kind, id});
  else
    g_registered[{kind, id}] = std::move(bytes);
}

}  // namespace win32only
