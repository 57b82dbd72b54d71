// The device-independent picture.
#include "platform/win32only/dib_surface.h"

namespace win32only {

namespace {
// Holds a zero-filled picture in one block of memory and gives out pixel addresses in it. Create
// sets the sizes and pitch that GetPixelAddress and Fill depend on; Destroy puts them all back to
// zero.
constexpr int64_t kMaxBytes = int64_t(256) << 20;
}  // namespace

bool CDIBSurface::Create(int32_t width, int32_t height, int32_t bitsPerPixel) {
  // Old pixels go before the checks, so a refused size leaves the surface empty.
  Destroy();
  if (width < 1 || height < 1 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  int64_t bytesPerPixel = bitsPerPixel / 8;
  // Rounds up to 16: 6 pixels at 24 bits take 18 bytes, and (18 + 15) / 16 * 16 gives 32.
  int64_t pitch = (int64_t(width) * bytesPerPixel + 15) / 16 * 16;
  if (pitch * height > kMaxBytes) return false;
  m_bits.assign(size_t(pitch * height), 0);
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  m_bytesPerPixel = int32_t(bytesPerPixel);
  m_pitch = int32_t(pitch);
  m_created = true;
  return true;
}

void CDIBSurface::Destroy() {
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_width = m_height = m_bitsPerPixel = m_bytesPerPixel = m_pitch = 0;
  m_created = false;
}

uint8_t* CDIBSurface::GetPixelAddress(int32_t x, int32_t y) {
  if (m_bits.empty()) return nullptr;
  return m_bits.data() + int64_t(x) * m_bytesPerPixel + int64_t(y) * m_pitch;
}

void CDIBSurface::Fill(uint8_t red, uint8_t green, uint8_t blue) {
  if (!m_created) return;
  for (int32_t y = 0; y < m_height; ++y) {
    uint8_t* p = GetPixelAddress(0, y);
    for (int32_t x = 0; x < m_width; ++x, p += m_bytesPerPixel) {
      p[0] = blue;
      p[1] = green;
      p[2] = red;
      if (m_bytesPerPixel == 4) p[3] = 255;
    }
  }
}

}  // namespace win32only
