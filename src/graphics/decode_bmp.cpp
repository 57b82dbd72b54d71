// The bitmap reader: fixed header fields, then bottom-up rows.
#include "graphics/decode_bmp.h"

#include "graphics/picture_limits.h"

namespace decodecg {

namespace {

// Turns a bitmap in memory into a surface owned by the caller's picture. Decode first runs
// ReadHeader, which checks the data and leaves the geometry in members, then picks the surface
// kind by bit count and lets CopyRows fill it. CopyRows checks no bounds itself, so it relies on
// ReadHeader having succeeded.
constexpr int32_t kHeaderSize = 54;

int32_t ReadInt32(const uint8_t* p) {
  // Assembled unsigned, so a top byte of 128 or more is not shifted into a sign bit.
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                 uint32_t(p[3]) << 24);
}

}  // namespace

bool CDecodeBMP::ReadHeader(const uint8_t* data, int32_t size) {
  if (size < kHeaderSize) return false;
  m_width = ReadInt32(data + 18);
  m_height = ReadInt32(data + 22);
  m_bitCount = uint16_t(data[28] | data[29] << 8);
  m_coloursUsed = uint32_t(ReadInt32(data + 46));
  if (m_bitCount != 8 && m_bitCount != 24 && m_bitCount != 32) return false;
  if (!IsPictureSizeAllowed(m_width, m_height)) return false;

  int64_t offset = kHeaderSize;
  // The sum is 64-bit, so a huge colour count cannot wrap. With 16 colours used the pixels start
  // at 54 + 64 = 118.
  if (m_bitCount == 8) offset += 4 * int64_t(m_coloursUsed == 0 ? 256 : m_coloursUsed);
  const int64_t rowBytes = int64_t(m_bitCount / 8) * m_width;
  // Rounds up to a multiple of 4: five 24-bit pixels take 15 bytes and a stride of 16.
  m_stride = (rowBytes + 3) & ~int64_t(3);
  // Every byte read must be there: the last row needs its pixels, not its padding.
  if (offset + m_stride * (m_height - 1) + rowBytes > size) return false;
  m_pixels = data + offset;
  return true;
}

void CDecodeBMP::CopyRows(ISurface* surface) const {
  uint8_t* const origin = surface->GetPixelAddress(0, 0);
  const int64_t pitch = surface->GetPitch();
  const int step = m_bitCount / 8;
  for (int y = 0; y < m_height; ++y) {
    // Flips the picture: output row 0 comes from the last stored row.
    const uint8_t* in = m_pixels + int64_t(m_height - 1 - y) * m_stride;
    uint8_t* out = origin + y * pitch;
    if (m_bitCount == 8) {
      for (int x = 0; x < m_width; ++x, out += 4) {
        out[0] = out[1] = out[2] = 255;
        out[3] = in[x];
      }
      continue;
    }
    for (int x = 0; x < m_width; ++x, in += step, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 255;
    }
  }
}

bool CDecodeBMP::Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory,
                        CCGSurface* picture) {
  if (!ReadHeader(data, size)) return false;
  ISurface* surface = nullptr;
  switch (m_bitCount) {
    case 8:
      surface = factory->CreateAlphaSurface(m_width, m_height);
      break;
    case 24:
      surface = factory->CreatePixelSurface(m_width, m_height, 32);
      break;
    default:
      surface = factory->CreateSurface(m_width, m_height, 32);
      break;
  }
  if (!surface) return false;
  // The picture owns the surface from here on, so no later step releases it.
  picture->SetSurface(surface);
  CopyRows(surface);
  return true;
}

}  // namespace decodecg
