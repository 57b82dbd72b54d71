// Joint clipping of destination and source rectangles.
#include "graphics/graph_clip.h"

#include <algorithm>

namespace graph {

namespace {

// Cuts rectangles to their surfaces one axis at a time, in 64-bit offsets counted from the
// rectangle's own start, so that sums of 32-bit positions and sizes cannot overflow. ClipPair runs
// ClipAxis for x and then y, and turns the surviving starts into pixel addresses. ClipArea does
// the same for a lone destination through VisibleRange. Both fill their output only once both axes
// have something left.
struct Axis {
  int64_t dst = 0;
  int64_t src = 0;
  int64_t count = 0;
};

// Keeps the offsets i in [0, count) for which destination dst + i and its source pixel (src + i,
// or src + count - 1 - i when reversed) both lie inside their surfaces.
bool ClipAxis(Axis* axis, int64_t dstLimit, int64_t srcLimit, bool reversed) {
  int64_t lo = std::max<int64_t>(0, -axis->dst);
  int64_t hi = std::min(axis->count, dstLimit - axis->dst);
  if (reversed) {
    const int64_t end = axis->src + axis->count;  // source index = end - 1 - i
    // With src = -2, count = 10 and srcLimit = 5, end is 8 and the offsets kept are [3, 8), which
    // read source pixels 4 down to 0.
    lo = std::max(lo, end - srcLimit);
    hi = std::min(hi, end);
  } else {
    lo = std::max(lo, -axis->src);
    hi = std::min(hi, srcLimit - axis->src);
  }
  if (lo >= hi) return false;
  axis->dst += lo;
  // When reversed, cutting the high offsets removes the low source pixels, so the start moves by
  // count - hi. This needs the old count and must come before the next line.
  axis->src = reversed ? axis->src + axis->count - hi : axis->src + lo;
  axis->count = hi - lo;
  return true;
}

}  // namespace

bool VisibleRange(int64_t start, int64_t count, int64_t limit, int64_t* first, int64_t* last) {
  *first = std::max<int64_t>(0, -start);
  *last = std::min(count, limit - start);
  return *first < *last;
}

bool ClipPair(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
              int32_t width, int32_t height, Mirror mirror, PixelPair* out) {
  if (!dst || !src || width <= 0 || height <= 0) return false;
  Axis x{dx, sx, width};
  Axis y{dy, sy, height};
  if (!ClipAxis(&x, dst->GetWidth(), src->GetWidth(), mirror == Mirror::kX)) return false;
  if (!ClipAxis(&y, dst->GetHeight(), src->GetHeight(), mirror == Mirror::kY)) return false;
  out->dst = dst->GetPixelAddress(int32_t(x.dst), int32_t(y.dst));
  out->src = src->GetPixelAddress(int32_t(x.src), int32_t(y.src));
  out->dstPitch = dst->GetPitch();
  out->srcPitch = src->GetPitch();
  out->width = int32_t(x.count);
  out->height = int32_t(y.count);
  return true;
}

bool ClipArea(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height, PixelArea* out) {
  if (!dst || width <= 0 || height <= 0) return false;
  int64_t x0, x1, y0, y1;
  if (!VisibleRange(x, width, dst->GetWidth(), &x0, &x1)) return false;
  if (!VisibleRange(y, height, dst->GetHeight(), &y0, &y1)) return false;
  out->dst = dst->GetPixelAddress(int32_t(x + x0), int32_t(y + y0));
  out->pitch = dst->GetPitch();
  out->width = int32_t(x1 - x0);
  out->height = int32_t(y1 - y0);
  return true;
}

}  // namespace graph
