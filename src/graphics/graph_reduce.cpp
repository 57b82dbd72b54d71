// Area-average scaling. Destination pixel i along an axis covers source positions from
// i × sw / dw to (i + 1) × sw / dw; measured in units of 1/dw source pixel that span is
// [i × sw, (i + 1) × sw) and source pixel c is [c × dw, (c + 1) × dw), so each overlap is an
// integer and the overlaps of one destination pixel sum to sw. Sums are 64-bit: in 32 bits they
// overflow above 8,421,504 source pixels.
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/graph.h"
#include "graphics/graph_rows.h"

namespace graph {

namespace {

// The source pixels behind each visible destination pixel of one axis.
struct AxisTable {
  std::vector<int64_t> first;  // absolute source index of the first pixel, -1: skip
  std::vector<size_t> offset;  // where the pixel's weights start in weights
  std::vector<int32_t> count;
  std::vector<int64_t> weights;
};

// Destination offsets [i0, i1) of dstSize pixels over srcSize source pixels from srcStart. A
// destination pixel whose span leaves [0, limit) is marked to be skipped.
AxisTable BuildAxis(int64_t i0, int64_t i1, int64_t srcStart, int64_t srcSize, int64_t dstSize,
                    int64_t limit) {
  AxisTable t;
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t lo = i * srcSize;
    const int64_t hi = lo + srcSize;
    const int64_t first = lo / dstSize;
    const int64_t last = (hi - 1) / dstSize;  // the last source pixel with a positive overlap
    t.offset.push_back(t.weights.size());
    if (srcStart + first < 0 || srcStart + last >= limit) {
      t.first.push_back(-1);
      t.count.push_back(0);
      continue;
    }
    t.first.push_back(srcStart + first);
    t.count.push_back(int32_t(last - first + 1));
    for (int64_t c = first; c <= last; ++c)
      t.weights.push_back(std::min(hi, (c + 1) * dstSize) - std::max(lo, c * dstSize));
  }
  return t;
}

}  // namespace

void CGraph::ReducePixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         ISurface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Reduce(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, Channels::kColour);
}

void CGraph::ReducePixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                              ISurface* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Reduce(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, Channels::kAll);
}

void CGraph::Reduce(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, Channels channels) {
  if (!dst || !src || dst->GetBitsPerPixel() != 32 || src->GetBitsPerPixel() != 32) return;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const int64_t area = int64_t(sw) * sh;
  // The weighted sums must stay inside 64 bits.
  if (area > std::numeric_limits<int64_t>::max() / 255) return;
  int64_t i0, i1, j0, j1;
  if (!VisibleRange(dx, dw, dst->GetWidth(), &i0, &i1) ||
      !VisibleRange(dy, dh, dst->GetHeight(), &j0, &j1))
    return;
  const AxisTable columns = BuildAxis(i0, i1, sx, sw, dw, src->GetWidth());
  const AxisTable rows = BuildAxis(j0, j1, sy, sh, dh, src->GetHeight());
  const int bytes = channels == Channels::kAll ? 4 : 3;
  const ptrdiff_t srcPitch = src->GetPitch();
  const uint8_t* srcBase = src->GetPixelAddress(0, 0);
  for (size_t r = 0; r < rows.first.size(); ++r) {
    if (rows.first[r] < 0) continue;
    uint8_t* d = dst->GetPixelAddress(int32_t(dx + i0), int32_t(dy + j0 + int64_t(r)));
    for (size_t k = 0; k < columns.first.size(); ++k, d += 4) {
      if (columns.first[k] < 0) continue;
      int64_t sum[4] = {};
      for (int32_t y = 0; y < rows.count[r]; ++y) {
        const uint8_t* s = srcBase + (rows.first[r] + y) * srcPitch + columns.first[k] * 4;
        int64_t line[4] = {};
        const int64_t* wx = &columns.weights[columns.offset[k]];
        for (int32_t x = 0; x < columns.count[k]; ++x, s += 4)
          for (int c = 0; c < bytes; ++c) line[c] += wx[x] * s[c];
        const int64_t wy = rows.weights[rows.offset[r] + size_t(y)];
        for (int c = 0; c < bytes; ++c) sum[c] += wy * line[c];
      }
      for (int c = 0; c < bytes; ++c) d[c] = uint8_t(sum[c] / area);
    }
  }
}

}  // namespace graph
