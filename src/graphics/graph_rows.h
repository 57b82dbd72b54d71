// Walks over the pixels of clipped rectangles for the scalar paths.
#pragma once

#include "graphics/graph_clip.h"

namespace graph {

// f(destination pixel, source pixel) for every pixel pair, row by row.
template <class F>
void ForEachPixel(const PixelPair& pair, F&& f) {
  for (int32_t j = 0; j < pair.height; ++j) {
    uint8_t* d = pair.dst + j * pair.dstPitch;
    const uint8_t* s = pair.src + j * pair.srcPitch;
    for (int32_t i = 0; i < pair.width; ++i, d += 4, s += 4) f(d, s);
  }
}

// f(destination pixel) for every pixel of the area.
template <class F>
void ForEachPixel(const PixelArea& area, F&& f) {
  for (int32_t j = 0; j < area.height; ++j) {
    uint8_t* d = area.dst + j * area.pitch;
    for (int32_t i = 0; i < area.width; ++i, d += 4) f(d);
  }
}

// f(destination row, source row, pixels) for every row.
template <class F>
void ForEachRow(const PixelPair& pair, F&& f) {
  for (int32_t j = 0; j < pair.height; ++j)
    f(pair.dst + j * pair.dstPitch, pair.src + j * pair.srcPitch, pair.width);
}

inline bool RateInRange(int32_t rate) { return rate >= 0 && rate <= 255; }

}  // namespace graph
