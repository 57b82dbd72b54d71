// Blends, sums and products of two rectangles, and the rate fill.
#include "graphics/graph.h"
#include "graphics/graph_rows.h"
#include "graphics/graph_vector.h"

namespace graph {

namespace {

// The scalar blend: d + ((a × (s − d)) >> 8), so a = 255 takes 0 only to 254.
inline uint8_t AlphaStep(int d, int s, int a) { return uint8_t(d + ((a * (s - d)) >> 8)); }

}  // namespace

// Mixes source and destination by a fixed rate for the whole rectangle, with no use of source
// alpha. The rate is checked first because it picks the table rows: a negative one would become a
// huge size_t index, and one above 255 would make 255 - rate negative.
void CGraph::BlendPixelRate(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                            int32_t sy, int32_t width, int32_t height, int32_t rate) {
  PixelPair pair;
  if (!RateInRange(rate)) return;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  const uint8_t* toSource = m_multiply[size_t(rate)];
  const uint8_t* toDest = m_multiply[size_t(255 - rate)];
  ForEachPixel(pair, [=](uint8_t* d, const uint8_t* s) {
    // The two rows carry weights that add up to 255, for example 64 for the source and 191 for the
    // destination. The sum is cut to a byte, so the two shares must not exceed 255 together. d[3]
    // is left alone.
    for (int c = 0; c < 3; ++c) d[c] = uint8_t(toSource[s[c]] + toDest[d[c]]);
  });
}

void CGraph::AddPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
                      int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  const uint8_t* saturate = m_saturate;
  ForEachPixel(pair, [=](uint8_t* d, const uint8_t* s) {
    // The index is the plain int sum of two bytes, from 0 to 510, so the table needs 511 entries.
    for (int c = 0; c < 3; ++c) d[c] = saturate[s[c] + d[c]];
  });
}

void CGraph::AlphaBlendPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                             int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  // SSE2 is tried before MMX. A destination with alpha skips both and takes the scalar loop below,
  // which never writes d[3].
  if (!dst->HasAlpha() && m_sse2) {
    ForEachRow(pair, vector::AlphaBlendSse2);
    return;
  }
  if (!dst->HasAlpha() && m_mmxSse) {
    ForEachRow(pair, vector::AlphaBlendMmx);
    return;
  }
  ForEachPixel(pair, [](uint8_t* d, const uint8_t* s) {
    const int a = s[3];
    // With d = 200, s = 100 and a = 128 the step is -12800 >> 8 = -50, giving 150. The shift
    // rounds down, so a = 255 takes 255 fully to 0 although it takes 0 only to 254.
    for (int c = 0; c < 3; ++c) d[c] = AlphaStep(d[c], s[c], a);
  });
}

void CGraph::AlphaBlendPixelMaxAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src,
                                     int32_t sx, int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  ForEachPixel(pair, [](uint8_t* d, const uint8_t* s) {
    const int a = s[3];
    for (int c = 0; c < 3; ++c) d[c] = AlphaStep(d[c], s[c], a);
    // The colour blend ignores the destination's alpha; here that alpha can only rise. Source
    // alpha 64 over 200 leaves 200.
    if (s[3] > d[3]) d[3] = s[3];
  });
}

void CGraph::ColorByAlpha(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                          int32_t sy, int32_t width, int32_t height, int32_t red, int32_t green,
                          int32_t blue) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  const uint8_t colour[3] = {uint8_t(red), uint8_t(green), uint8_t(blue)};
  const CArray2D<uint8_t>& m = m_multiply;
  ForEachPixel(pair, [&](uint8_t* d, const uint8_t* s) {
    const int a = s[3];
    // The two ends skip the tables: alpha 0 leaves the pixel as it is and 255 stores the exact
    // colour.
    if (a == 0) return;
    if (a == 255) {
      for (int c = 0; c < 3; ++c) d[c] = colour[c];
      return;
    }
    const uint8_t* keep = m[size_t(255 - a)];
    // The source supplies only its alpha as a weight, never its colour. At a = 100 the destination
    // keeps weight 155.
    for (int c = 0; c < 3; ++c) d[c] = uint8_t(keep[d[c]] + m[colour[c]][a]);
  });
}

void CGraph::MultiplyPixel(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                           int32_t sy, int32_t width, int32_t height) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  const CArray2D<uint8_t>& m = m_multiply;
  ForEachPixel(pair, [&](uint8_t* d, const uint8_t* s) {
    for (int c = 0; c < 3; ++c) d[c] = m[d[c]][s[c]];
  });
}

void CGraph::FillPixelRate(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t red, int32_t green, int32_t blue, int32_t rate) {
  PixelArea area;
  if (!RateInRange(rate)) return;
  if (!ClipArea(dst, x, y, width, height, &area)) return;
  const uint8_t* toColour = m_multiply[size_t(rate)];
  const uint8_t* toDest = m_multiply[size_t(255 - rate)];
  // The colour's share is the same for every pixel.
  const uint8_t share[3] = {toColour[uint8_t(red)], toColour[uint8_t(green)],
                            toColour[uint8_t(blue)]};
  ForEachPixel(area, [&](uint8_t* d) {
    // Only the destination's share needs a lookup per pixel; its weight and the colour's add up to
    // 255.
    for (int c = 0; c < 3; ++c) d[c] = uint8_t(share[c] + toDest[d[c]]);
  });
}

}  // namespace graph
