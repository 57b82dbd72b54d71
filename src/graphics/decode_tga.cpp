// The TGA reader: header, then raw rows or run-length packets, bottom-up.
#include "graphics/decode_tga.h"

#include "graphics/picture_limits.h"

namespace decodecg {

namespace {

// Checks a TGA header and copies its pixels into a new 32-bit surface. Decode runs ReadHeader
// first, which fills the size, the type and the two pointers m_pixels and m_end. It then creates
// the surface and lets CopyRaw (type 2) or CopyRunLength (type 10) fill it. Both copiers rely on
// those fields and write through StorePixel, one pixel at a time. The limit of 17 covers byte 16,
// the last header byte read.
constexpr int32_t kMinimumSize = 17;
constexpr int32_t kPixelDataOffset = 18;

// Swaps blue and red, and always writes four bytes, so the surface has to be 32 bits even for a
// 24-bit file.
inline void StorePixel(uint8_t* out, const uint8_t* in, int bytes) {
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
  out[3] = bytes == 4 ? in[3] : 255;
}

}  // namespace

bool CDecodeTGA::ReadHeader(const uint8_t* data, int32_t size) {
  if (size < kMinimumSize) return false;
  m_type = data[2];
  m_width = data[12] | data[13] << 8;
  m_height = data[14] | data[15] << 8;
  m_depth = data[16];
  if (m_type != 2 && m_type != 10) return false;
  if (m_depth != 24 && m_depth != 32) return false;
  if (!IsPictureSizeAllowed(m_width, m_height)) return false;
  // A 17-byte file has no pixel data at all; the copies below then fail.
  m_pixels = data + (size >= kPixelDataOffset ? kPixelDataOffset : size);
  m_end = data + size;
  return true;
}

bool CDecodeTGA::CopyRaw(ISurface* surface) const {
  const int bytes = m_depth / 8;
  const int64_t rowBytes = int64_t(m_width) * bytes;
  // Checked once in 64 bits, so the loops below need no bounds test.
  if (rowBytes * m_height > m_end - m_pixels) return false;
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  const uint8_t* in = m_pixels;
  // The input runs forward while the rows go from the bottom up.
  for (int y = m_height - 1; y >= 0; --y) {
    uint8_t* out = origin + y * pitch;
    for (int x = 0; x < m_width; ++x, in += bytes) StorePixel(out + x * 4, in, bytes);
  }
  return true;
}

bool CDecodeTGA::CopyRunLength(ISurface* surface) const {
  const int bytes = m_depth / 8;
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  const uint8_t* in = m_pixels;
  for (int y = m_height - 1; y >= 0; --y) {
    uint8_t* out = origin + y * pitch;
    int x = 0;
    while (x < m_width) {
      if (in >= m_end) return false;
      const uint8_t header = *in++;
      const int count = (header & 0x7F) + 1;
      // With width 10 and x at 8, a count of 5 keeps 2 pixels and drops 3. The input still
      // advances past the whole packet, so the next header is found.
      const int kept = count < m_width - x ? count : m_width - x;
      if (header >= 0x80) {
        if (m_end - in < bytes) return false;
        for (int i = 0; i < kept; ++i) StorePixel(out + (x + i) * 4, in, bytes);
        in += bytes;
      } else {
        if (m_end - in < int64_t(count) * bytes) return false;
        for (int i = 0; i < kept; ++i) StorePixel(out + (x + i) * 4, in + i * bytes, bytes);
        in += count * bytes;
      }
      x += kept;
    }
  }
  return true;
}

bool CDecodeTGA::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  if (!ReadHeader(data, size)) return false;
  // Depth 24 or 32 selects the factory call; the surface has 32 bits in both cases.
  ISurface* surface = m_depth == 24 ? factory->CreatePixelSurface(m_width, m_height, 32)
                                    : factory->CreateSurface(m_width, m_height, 32);
  if (!surface) return false;
  picture->SetSurface(surface);
  return m_type == 2 ? CopyRaw(surface) : CopyRunLength(surface);
}

}  // namespace decodecg
