// Rectangle fill and copy on 24-bit surfaces (three bytes a pixel, blue, green, red), for the
// debugger's tool windows. Neither clips: the caller keeps the rectangle inside the surfaces.
#pragma once

#include <cstdint>

#include "iface/surface.h"

namespace dpanalysis {

// Writes the three bytes, in this order, to every pixel of the rectangle.
void FillRect24(ISurface& surface, int x, int y, int width, int height, uint8_t byte0,
                uint8_t byte1, uint8_t byte2);
// Copies width x height pixels from the source's (0, 0) to the destination's (2, 1): inside a
// two-pixel left and one-pixel top border.
void CopyRect24(ISurface& destination, ISurface& source, int width, int height);

}  // namespace dpanalysis
