// Nearest-pixel and bilinear scaling. Destination pixels outside the destination surface are
// skipped, and so are those whose samples would come from outside the source surface; the
// others take the values the unclipped operation gives them.
#include <cmath>
#include <vector>

#include "graphics/graph.h"
#include "graphics/graph_rows.h"

namespace graph {

namespace {

// A float as 16.16 fixed point: whole number × 65536 + fraction × 65536, truncated. False for
// values the 16.16 form cannot hold (including NaN).
bool ToFixed16(float f, int64_t* out) {
  if (!(std::fabs(f) < 32768.0f)) return false;
  const int32_t whole = int32_t(f);
  *out = int64_t(whole) * 65536 + int64_t(int32_t((f - float(whole)) * 65536.0f));
  return true;
}

// A float truncated toward zero; false when it does not fit 32 bits (or is NaN).
bool ToInt(float f, int64_t* out) {
  if (!(std::fabs(f) < 2147483648.0f)) return false;
  *out = int64_t(f);
  return true;
}

inline void CopyBytes(uint8_t* d, const uint8_t* s, int count) {
  for (int c = 0; c < count; ++c) d[c] = s[c];
}

// One bilinear sample position along an axis, relative to the source surface.
struct Sample {
  int64_t index = -1;  // -1: outside the source surface, the destination pixel is skipped
  int64_t next = 0;    // the neighbour (the sample itself when there is none)
  int32_t weight = 0;
};

// Position i of dstSize destination pixels over the srcSize source pixels from srcStart, with
// the start's fraction frac (in 1/256).
Sample BilinearSample(int64_t i, int64_t frac, int64_t srcStart, int64_t srcSize, int64_t dstSize,
                      int64_t limit) {
  const int64_t v = frac + int64_t(__int128(i) * srcSize * 256 / dstSize);
  int64_t at = v >> 8;
  bool hasNext = true;
  if (v < 0) {
    at = 0;
    hasNext = false;
  } else if (at >= srcSize - 1) {
    at = srcSize - 1;
    hasNext = false;
  }
  Sample s;
  s.weight = int32_t(v & 255);
  s.next = srcStart + at + (hasNext ? 1 : 0);
  s.index = srcStart + at;
  if (s.index < 0 || s.next >= limit) s.index = -1;
  return s;
}

inline int Lerp(int a, int b, int weight) { return a + (((b - a) * weight) >> 8); }

}  // namespace

void CGraph::StretchPixel(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                          ISurface* src, float sx, float sy, float sw, float sh) {
  Stretch(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, Channels::kColour);
}

void CGraph::StretchPixelAlpha(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                               ISurface* src, float sx, float sy, float sw, float sh) {
  Stretch(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, Channels::kAll);
}

void CGraph::Stretch(ISurface* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, ISurface* src,
                     float sx, float sy, float sw, float sh, Channels channels) {
  if (!dst || !src || dw <= 0 || dh <= 0) return;
  const int32_t srcW = src->GetWidth();
  const int32_t srcH = src->GetHeight();
  int64_t i0, i1, j0, j1;
  if (srcW < 1 || srcH < 1 || !VisibleRange(dx, dw, dst->GetWidth(), &i0, &i1) ||
      !VisibleRange(dy, dh, dst->GetHeight(), &j0, &j1))
    return;
  const int bytes = channels == Channels::kAll ? 4 : 3;
  const ptrdiff_t srcPitch = src->GetPitch();
  const uint8_t* srcBase = src->GetPixelAddress(0, 0);

  // Whole-number enlargement of the whole source: exact blocks, which the truncated 16.16 step
  // could place one pixel off.
  if (channels == Channels::kAll && std::fabs(sx) < 1.0f && std::fabs(sy) < 1.0f &&
      sw == float(srcW) && sh == float(srcH) && dw > srcW && dh > srcH && dw % srcW == 0 &&
      dh % srcH == 0) {
    const int32_t blockW = dw / srcW;
    const int32_t blockH = dh / srcH;
    for (int64_t j = j0; j < j1; ++j) {
      uint8_t* d = dst->GetPixelAddress(int32_t(dx + i0), int32_t(dy + j));
      const uint8_t* row = srcBase + (j / blockH) * srcPitch;
      for (int64_t i = i0; i < i1; ++i, d += 4) CopyBytes(d, row + (i / blockW) * 4, 4);
    }
    return;
  }

  int64_t x0, y0, stepX, stepY;
  if (!ToFixed16(sx, &x0) || !ToFixed16(sy, &y0) || !ToFixed16(sw / float(dw), &stepX) ||
      !ToFixed16(sh / float(dh), &stepY))
    return;
  // Source columns clamp to the whole source surface's last column; a column before the
  // surface's first leaves its destination pixel alone.
  std::vector<int64_t> columns(size_t(i1 - i0));
  for (int64_t i = i0; i < i1; ++i) {
    const int64_t column = (x0 + i * stepX) >> 16;
    columns[size_t(i - i0)] = column < 0 ? -1 : std::min<int64_t>(column, srcW - 1);
  }
  for (int64_t j = j0; j < j1; ++j) {
    int64_t row = (y0 + j * stepY) >> 16;
    if (row < 0) continue;
    row = std::min<int64_t>(row, srcH - 1);
    uint8_t* d = dst->GetPixelAddress(int32_t(dx + i0), int32_t(dy + j));
    const uint8_t* s = srcBase + row * srcPitch;
    for (size_t k = 0; k < columns.size(); ++k, d += 4)
      if (columns[k] >= 0) CopyBytes(d, s + columns[k] * 4, bytes);
  }
}

void CGraph::StretchBilinear(ISurface* dst, float dx, float dy, float dw, float dh, ISurface* src,
                             float sx, float sy, float sw, float sh) {
  if (!dst || !src) return;
  int64_t dxi, dyi, dwi, dhi, sxi, syi, swi, shi;
  if (!ToInt(dx, &dxi) || !ToInt(dy, &dyi) || !ToInt(dw, &dwi) || !ToInt(dh, &dhi) ||
      !ToInt(sx, &sxi) || !ToInt(sy, &syi) || !ToInt(sw, &swi) || !ToInt(sh, &shi))
    return;
  if (dwi <= 0 || dhi <= 0 || swi <= 0 || shi <= 0) return;
  const int64_t fx0 = int64_t((sx - float(sxi)) * 256.0f);
  const int64_t fy0 = int64_t((sy - float(syi)) * 256.0f);
  int64_t i0, i1, j0, j1;
  if (!VisibleRange(dxi, dwi, dst->GetWidth(), &i0, &i1) ||
      !VisibleRange(dyi, dhi, dst->GetHeight(), &j0, &j1))
    return;
  std::vector<Sample> columns(size_t(i1 - i0));
  for (int64_t i = i0; i < i1; ++i)
    columns[size_t(i - i0)] = BilinearSample(i, fx0, sxi, swi, dwi, src->GetWidth());
  const ptrdiff_t srcPitch = src->GetPitch();
  const uint8_t* srcBase = src->GetPixelAddress(0, 0);
  for (int64_t j = j0; j < j1; ++j) {
    const Sample row = BilinearSample(j, fy0, syi, shi, dhi, src->GetHeight());
    if (row.index < 0) continue;
    const uint8_t* upper = srcBase + row.index * srcPitch;
    const uint8_t* lower = srcBase + row.next * srcPitch;
    uint8_t* d = dst->GetPixelAddress(int32_t(dxi + i0), int32_t(dyi + j));
    for (const Sample& column : columns) {
      if (column.index >= 0) {
        const uint8_t* p00 = upper + column.index * 4;
        const uint8_t* p10 = upper + column.next * 4;
        const uint8_t* p01 = lower + column.index * 4;
        const uint8_t* p11 = lower + column.next * 4;
        for (int c = 0; c < 4; ++c) {
          const int top = Lerp(p00[c], p10[c], column.weight);
          const int bottom = Lerp(p01[c], p11[c], column.weight);
          d[c] = uint8_t(Lerp(top, bottom, row.weight));
        }
      }
      d += 4;
    }
  }
}

}  // namespace graph
