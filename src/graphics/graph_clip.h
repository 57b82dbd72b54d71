// Clipping of the pixel operations' rectangles against their surfaces. The destination and the
// source rectangle are cut together, so each pixel still written takes the source pixel it
// would have taken; nothing outside either surface is read or written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "iface/surface.h"

namespace graph {

// How destination pixels map to source pixels inside the rectangle.
enum class Mirror { kNone, kX, kY };

// A destination and a source rectangle of the same size. dst and src address their top-left
// pixels; a mirrored operation reads its source from the far end of the rectangle.
struct PixelPair {
  uint8_t* dst = nullptr;
  const uint8_t* src = nullptr;
  ptrdiff_t dstPitch = 0;
  ptrdiff_t srcPitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// One destination rectangle.
struct PixelArea {
  uint8_t* dst = nullptr;
  ptrdiff_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// False (nothing to do) for null surfaces or when nothing is left after clipping.
bool ClipPair(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
              int32_t width, int32_t height, Mirror mirror, PixelPair* out);
bool ClipArea(ISurface* dst, int32_t x, int32_t y, int32_t width, int32_t height, PixelArea* out);

// The destination pixels [first, last) of a run of count pixels starting at start that lie in
// [0, limit); false when none does.
bool VisibleRange(int64_t start, int64_t count, int64_t limit, int64_t* first, int64_t* last);

}  // namespace graph
