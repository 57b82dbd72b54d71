// CSurface8bpp: sizing without exceptions, and the embedded object's release.
#include "sprite/surface_8bpp.h"

#include <algorithm>
#include <new>

bool CSurface8bpp::Create(int32_t width, int32_t height) {
  if (width < 1 || height < 1) {
    Destroy();
    return false;
  }
  // Rounds up to a multiple of 16: width 17 gives 32 / 16 * 16 = 32, and width 16 stays 16. The
  // 64-bit sums cannot overflow before the limit check.
  const uint64_t pitch = (uint64_t(width) + 15) / 16 * 16;
  const uint64_t bytes = pitch * uint64_t(height);
  if (bytes > kMaxBytes) {
    Destroy();
    return false;
  }
  try {
    // The vector may stay longer than this size needs, so the clear below covers only the bytes in
    // use.
    if (m_bits.size() < bytes) m_bits.resize(bytes);
  } catch (const std::bad_alloc&) {
    Destroy();
    return false;
  }
  m_width = width;
  m_height = height;
  m_pitch = int32_t(pitch);
  std::fill(m_bits.begin(), m_bits.begin() + int64_t(bytes), uint8_t(0));
  return true;
}

void CSurface8bpp::Destroy() {
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_width = m_height = m_pitch = 0;
}

int CSurface8bpp::Release() {
  const int count = --m_refCount;
  if (count <= 0) {
    Destroy();
    m_refCount = 0;
  }
  return count;
}
