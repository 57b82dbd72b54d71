// decodecg::CDecodeQNT: the system's own compressed picture format.
//
// All integers 32-bit little-endian. Version 0 has no header-size field (its header is 48
// bytes); versions 1 and 2 have one:
//   v0  v1/2  field
//    0   0    "QNT" and one byte that is not examined
//    4   4    version: 0, 1 or 2
//    -   8    header size: bytes from the start of the file to the colour stream
//    8  12    origin x, origin y (signed)
//   16  20    width, height
//   24  28    bits per pixel (24 whenever there is a colour stream)
//   28  32    reserved
//   32  36    colour stream size, alpha stream size (0 when absent)
// The alpha stream follows the colour stream directly. Each stream is one zlib stream that
// inflates to exactly its planes; one that ends before them is refused.
//
// The padded size W2 × H2 rounds width and height up to even. The colour stream inflates to
// three planes (blue, green, red) of W2 × H2 bytes, each arranged in 2 × 2 blocks: block rows
// from the top, blocks from the left, inside a block top-left, bottom-left, top-right,
// bottom-right. The alpha stream is one plane in plain raster order, rows of W2 bytes. Every
// stored byte is a prediction residual (modulo 256, each colour byte on its own):
//   (0, 0): value = stored;  first row: left − stored;  first column: above − stored;
//   elsewhere: ((above + left) >> 1) − stored, the sum taken in 9 bits.
#pragma once

#include <cstdint>

#include "graphics/cg_surface.h"

namespace decodecg {

class CDecodeQNT {
 public:
  // Makes the surface through the factory, stores it in the picture, fills it and sets the
  // origin; false on any failure (the picture then may hold a partly filled surface).
  bool Decode(const uint8_t* data, int32_t size, ISurfaceFactory* factory, CCGSurface* picture);

 private:
  bool ReadHeader(const uint8_t* data, int32_t size);
  // False when a stream is too short to inflate to the planes the header claims.
  bool StreamsCanFill() const;
  ISurface* CreateSurface(ISurfaceFactory* factory) const;
  bool DecodeStreams(ISurface* surface) const;

  const uint8_t* m_colourData = nullptr;
  const uint8_t* m_alphaData = nullptr;
  int32_t m_version = 0;
  int32_t m_headerSize = 0;
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  int32_t m_colourSize = 0;
  int32_t m_alphaSize = 0;
};

}  // namespace decodecg
