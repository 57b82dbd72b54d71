// decodecg::CDecodePNG: PNG through libpng, read from the memory block straight into the
// surface's rows.
//   grey 8 / 16 bits, palette 8 bits: alpha-only surface, colour 255, alpha = the grey value
//     (its high byte at 16 bits) or the palette index (the palette is not applied);
//   RGB 8 / 16 bits: colour-only, the high byte of each sample, alpha 255;
//   RGBA 8 bits: colour-and-alpha.
// Every other colour type and depth fails (RGBA 16, grey with alpha, depths below 8).
#pragma once

#include <cstdint>

#include "graphics/cg_surface.h"

namespace decodecg {

class CDecodePNG {
 public:
  // As CDecodeQNT::Decode; the origin stays 0, 0. Any libpng error fails.
  bool Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory, CCGSurface* picture);

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_colourType = 0;
};

}  // namespace decodecg
