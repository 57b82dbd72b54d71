// decodecg::CDecodeTGA: true-colour TGA, uncompressed (type 2) or run-length (type 10).
//
// Image type at byte 2, width (16 bits) at 12, height (16 bits) at 14, pixel depth at 16: 24
// (colour-only surface) or 32 (colour-and-alpha). Pixel data starts at 18; the image-ID
// length, the colour-map fields and the image descriptor are not consulted. Rows come
// bottom-up, each pixel blue, green, red (and alpha at 32 bits; else alpha is 255).
// Run-length packets: a header byte h gives count (h & 0x7F) + 1; h ≥ 0x80 repeats the one
// pixel that follows, otherwise count pixels follow. Packets are taken row by row: a row is
// complete once its packets gave at least width pixels, and pixels past the row's end are
// dropped.
#pragma once

#include <cstdint>

#include "graphics/cg_surface.h"

namespace decodecg {

class CDecodeTGA {
 public:
  // As CDecodeQNT::Decode; the origin stays 0, 0. Pixel data that ends early fails.
  bool Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory, CCGSurface* picture);

 private:
  bool ReadHeader(const uint8_t* data, int32_t size);
  bool CopyRaw(ISurface* surface) const;
  bool CopyRunLength(ISurface* surface) const;

  const uint8_t* m_pixels = nullptr;
  const uint8_t* m_end = nullptr;
  int32_t m_type = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_depth = 0;
};

}  // namespace decodecg
