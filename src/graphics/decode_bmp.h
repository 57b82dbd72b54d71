// decodecg::CDecodeBMP: uncompressed Windows bitmaps of 8, 24 and 32 bits.
//
// Fixed offsets (little-endian): width (signed 32) at 18, height (signed 32) at 22, bit count
// (16) at 28, colours used (32) at 46. The data offset, the compression and the sign of the
// height are not consulted. Pixel data starts at 54, after a 4-byte palette entry per colour
// used for 8 bits (256 when colours used is 0). Rows are stored bottom-up, each padded to a
// multiple of 4 bytes.
//   8 bits: alpha-only surface, colour 255, alpha = the byte (the palette is not applied);
//   24 bits: colour-only, 32 bits: colour-and-alpha; both read blue, green, red and set alpha
//   255 (the fourth byte of a 32-bit pixel is ignored).
#pragma once

#include <cstdint>

#include "graphics/cg_surface.h"

namespace decodecg {

class CDecodeBMP {
 public:
  // As CDecodeQNT::Decode; the origin stays 0, 0. Pixel data that ends before the last row's
  // pixels fails.
  bool Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory, CCGSurface* picture);

 private:
  bool ReadHeader(const uint8_t* data, int32_t size);
  void CopyRows(ISurface* surface) const;

  const uint8_t* m_pixels = nullptr;  // the file's first (bottom) row
  int64_t m_stride = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint16_t m_bitCount = 0;
  uint32_t m_coloursUsed = 0;
};

}  // namespace decodecg
