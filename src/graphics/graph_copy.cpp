// Copies, mirrors and fills.
#include "graphics/graph.h"
#include "graphics/graph_rows.h"
#include "graphics/graph_vector.h"

namespace graph {

namespace {

// Copies, mirrors and fills rectangles of four-byte pixels, with colour in bytes 0 to 2 and alpha
// in byte 3. Operations clip first and do nothing when no pixel is left. They then write colour,
// alpha or both, row by row. With SSE2, plain copies and fills that may overwrite all four bytes
// go to the vector routines; the rest use scalar loops. Mirrored operations clip with the matching
// Mirror value, then walk the source backwards by pixel or by row.
inline uint32_t PixelWord(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  // Each value is cut to a byte before the shift, so a negative or large one cannot spill into its
  // neighbours. Red 1, green 2, blue 3 and alpha 255 give 0xFF030201.
  return uint32_t(uint8_t(red)) | uint32_t(uint8_t(green)) << 8 | uint32_t(uint8_t(blue)) << 16 |
         uint32_t(uint8_t(alpha)) << 24;
}

}  // namespace

// Moves through the source by the pair's own pitch, so CopyPixelMirrorY can pass a negative one.
// Byte 3 of the destination keeps its value.
void CGraph::CopyColourRows(const PixelPair& pair) {
  ForEachPixel(pair, [](uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  });
}

void CGraph::CopyAlphaRows(const PixelPair& pair) {
  ForEachPixel(pair, [](uint8_t* d, const uint8_t* s) { d[3] = s[3]; });
}

void CGraph::CopyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                       int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  // The vector path writes whole pixels: the destination has no alpha to keep.
  if (m_sse2 && !dst->HasAlpha()) {
    ForEachRow(pair, vector::CopyWholePixels);
    return;
  }
  CopyColourRows(pair);
}

void CGraph::CopyAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                       int32_t width, int32_t height) {
  PixelPair pair;
  if (ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) CopyAlphaRows(pair);
}

void CGraph::CopyAlphaOnly(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                           int32_t sy, int32_t width, int32_t height) {
  CopyAlpha(dst, dx, dy, src, sx, sy, width, height);
}

void CGraph::CopyPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                            int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  // Unlike CopyPixel, this needs no HasAlpha test: alpha is part of the copy, so whole pixels may
  // be written to either kind of destination.
  if (m_sse2) {
    ForEachRow(pair, vector::CopyWholePixels);
    return;
  }
  ForEachPixel(pair, [](uint8_t* d, const uint8_t* s) {
    for (int c = 0; c < 4; ++c) d[c] = s[c];
  });
}

void CGraph::CopyPixelMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kX, &pair)) return;
  ForEachRow(pair, [](uint8_t* d, const uint8_t* s, int32_t count) {
    // After clipping, s is still the leftmost source pixel of the row. A count of 5 starts 16
    // bytes further on and steps back to s.
    const uint8_t* from = s + ptrdiff_t(count - 1) * 4;
    for (int32_t i = 0; i < count; ++i, d += 4, from -= 4) {
      d[0] = from[0];
      d[1] = from[1];
      d[2] = from[2];
    }
  });
}

void CGraph::CopyAlphaMirrorX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kX, &pair)) return;
  ForEachRow(pair, [](uint8_t* d, const uint8_t* s, int32_t count) {
    const uint8_t* from = s + ptrdiff_t(count - 1) * 4;
    for (int32_t i = 0; i < count; ++i, d += 4, from -= 4) d[3] = from[3];
  });
}

// Mirroring in y is a plain copy whose source rows run bottom to top.
void CGraph::CopyPixelMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kY, &pair)) return;
  // The move to the last row must use the pitch before its sign changes. With height 3 and pitch
  // 64 the source moves on 128 bytes, and a pitch of -64 then reads rows 2, 1 and 0.
  pair.src += (pair.height - 1) * pair.srcPitch;
  pair.srcPitch = -pair.srcPitch;
  CopyColourRows(pair);
}

void CGraph::CopyAlphaMirrorY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                              int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kY, &pair)) return;
  // The same turn as in CopyPixelMirrorY; clipping with kY has already kept the source rows that
  // match the remaining destination rows.
  pair.src += (pair.height - 1) * pair.srcPitch;
  pair.srcPitch = -pair.srcPitch;
  CopyAlphaRows(pair);
}

void CGraph::FillPixel(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t red, int32_t green, int32_t blue) {
  PixelArea area;
  if (!ClipArea(dst, x, y, width, height, &area)) return;
  if (m_sse2 && !dst->HasAlpha()) {
    // The vector fill also writes byte 3, which is why it is kept to destinations without alpha;
    // they get 255 there.
    const uint32_t value = PixelWord(red, green, blue, 255);
    for (int32_t j = 0; j < area.height; ++j)
      vector::FillWholePixels(area.dst + j * area.pitch, value, area.width);
    return;
  }
  // This path keeps the destination's alpha. Each colour value is cut to its low byte, so 256 is
  // stored as 0.
  ForEachPixel(area, [=](uint8_t* d) {
    d[0] = uint8_t(red);
    d[1] = uint8_t(green);
    d[2] = uint8_t(blue);
  });
}

void CGraph::FillAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t alpha) {
  PixelArea area;
  if (ClipArea(dst, x, y, width, height, &area))
    ForEachPixel(area, [=](uint8_t* d) { d[3] = uint8_t(alpha); });
}

void CGraph::FillPixelAlpha(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  PixelArea area;
  if (!ClipArea(dst, x, y, width, height, &area)) return;
  const uint32_t value = PixelWord(red, green, blue, alpha);
  // Alpha is part of this fill, so the vector path is open to destinations with alpha too.
  if (m_sse2) {
    for (int32_t j = 0; j < area.height; ++j)
      vector::FillWholePixels(area.dst + j * area.pitch, value, area.width);
    return;
  }
  ForEachPixel(area, [=](uint8_t* d) {
    d[0] = uint8_t(red);
    d[1] = uint8_t(green);
    d[2] = uint8_t(blue);
    d[3] = uint8_t(alpha);
  });
}

}  // namespace graph
