// Reading the parts viewer's pixel buffer into a destination picture.
#include "tools/viewer_kit/pixel_controller.h"

#include <algorithm>

namespace dpparts {

namespace {

// Each row is padded to a multiple of 16 bytes: 3 pixels are 12 bytes and take 16, 5 pixels are 20
// bytes and take 32.
uint32_t RowStride(uint32_t width) { return (width * 4 + 15) & ~15u; }

// The source index for destination index i: 0 first, then trunc((i - 1) × step) + 1.
uint32_t SourceIndex(uint32_t i, float step, uint32_t limit) {
  // Draw passes limits of at least 1, so limit - 1 cannot wrap. Reducing 10 pixels to 4 gives a
  // step of 2.5 and reads source indices 0, 1, 3 and 6.
  if (i == 0) return 0;
  const uint32_t s = uint32_t(float(i - 1) * step) + 1;
  return std::min(s, limit - 1);
}

}  // namespace

bool CPixelController::Create(uint32_t width, uint32_t height) {
  // The old image goes first, so a refused size leaves an empty, invalid buffer and not the
  // previous picture.
  Clear();
  // The width is bounded before RowStride runs: at 0x4000000 pixels a row is already 256 MiB, and
  // width * 4 + 15 still fits in 32 bits.
  if (width == 0 || height == 0 || width > 0x4000000 ||
      uint64_t(RowStride(width)) * height > (uint64_t(256) << 20))
    return false;
  m_width = width;
  m_height = height;
  m_stride = RowStride(width);
  m_pixels.assign(size_t(m_stride) * height, 0);
  m_valid = true;
  return true;
}

void CPixelController::Clear() {
  m_pixels.clear();
  m_width = m_height = m_stride = 0;
  m_valid = false;
}

bool CPixelController::GetPixel(uint32_t x, uint32_t y, uint8_t out[4]) const {
  if (!m_valid || x >= m_width || y >= m_height) return false;
  const uint8_t* p = m_pixels.data() + size_t(y) * m_stride + size_t(x) * m_pixelSize;
  std::copy(p, p + 4, out);
  return true;
}

bool CPixelController::DrawColor(uint8_t* d, uint32_t dw, uint32_t dh, uint32_t sw,
                                 uint32_t sh) const {
  return Draw(Mode::kColor, d, dw, dh, sw, sh);
}
bool CPixelController::DrawAlpha(uint8_t* d, uint32_t dw, uint32_t dh, uint32_t sw,
                                 uint32_t sh) const {
  return Draw(Mode::kAlpha, d, dw, dh, sw, sh);
}
bool CPixelController::DrawBlend(uint8_t* d, uint32_t dw, uint32_t dh, uint32_t sw,
                                 uint32_t sh) const {
  return Draw(Mode::kBlend, d, dw, dh, sw, sh);
}

bool CPixelController::Draw(Mode mode, uint8_t* destination, uint32_t destWidth,
                            uint32_t destHeight, uint32_t sourceWidth,
                            uint32_t sourceHeight) const {
  if (!m_valid || !destination || destWidth == 0 || destHeight == 0 || m_width == 0 ||
      m_height == 0)
    return false;
  // The caller passes the buffer's own size; a larger one would read past it, so the buffer's
  // size bounds it.
  sourceWidth = std::min(sourceWidth, m_width);
  sourceHeight = std::min(sourceHeight, m_height);
  if (sourceWidth == 0 || sourceHeight == 0) return false;
  // Sampling steps are at least 1 because the drawn size is capped by the source size; the rest of
  // a larger destination stays untouched.
  const uint32_t n = std::min(destWidth, sourceWidth);
  const uint32_t m = std::min(destHeight, sourceHeight);
  const float stepX = float(sourceWidth) / float(n);
  const float stepY = float(sourceHeight) / float(m);
  // The destination's rows must have the same 16-byte padding as the buffer's own.
  const size_t destStride = RowStride(destWidth);
  for (uint32_t r = 0; r < m; ++r) {
    const uint8_t* sourceRow =
        m_pixels.data() + size_t(SourceIndex(r, stepY, sourceHeight)) * m_stride;
    uint8_t* out = destination + r * destStride;
    for (uint32_t c = 0; c < n; ++c, out += 4) {
      const uint8_t* s = sourceRow + size_t(SourceIndex(c, stepX, sourceWidth)) * 4;
      // The first three bytes are written; the destination's fourth byte keeps its value in every
      // mode.
      for (int k = 0; k < 3; ++k) {
        switch (mode) {
          case Mode::kColor:
            out[k] = s[k];
            break;
          case Mode::kAlpha:
            out[k] = s[3];
            break;
          // Source 200 with alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150; alpha 0
          // leaves the destination's colour as it was.
          case Mode::kBlend:
            // Rounded as the game's own blending rounds, so an opaque pixel keeps its colour.
            out[k] = uint8_t((int(s[k]) * int(s[3]) + int(out[k]) * (255 - int(s[3])) + 127) / 255);
            break;
        }
      }
    }
  }
  return true;
}

}  // namespace dpparts
