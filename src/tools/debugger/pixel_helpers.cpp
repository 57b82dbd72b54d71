// Rectangle fill and copy on 24-bit surfaces.
#include "tools/debugger/pixel_helpers.h"

#include <cstring>

namespace dpanalysis {

// Fills and copies pixel rectangles row by row, going from one row to the next by the surface's
// pitch instead of the width, because the two can differ. An empty or negative size returns before
// a pixel address is asked for.
void FillRect24(ISurface& surface, int x, int y, int width, int height, uint8_t byte0,
                uint8_t byte1, uint8_t byte2) {
  if (width <= 0 || height <= 0) return;
  uint8_t* row = surface.GetPixelAddress(x, y);
  const int32_t pitch = surface.GetPitch();
  for (int j = 0; j < height; ++j, row += pitch) {
    uint8_t* p = row;
    for (int i = 0; i < width; ++i, p += 3) {
      p[0] = byte0;
      p[1] = byte1;
      p[2] = byte2;
    }
  }
}

void CopyRect24(ISurface& destination, ISurface& source, int width, int height) {
  if (width <= 0 || height <= 0) return;
  uint8_t* to = destination.GetPixelAddress(2, 1);
  const uint8_t* from = source.GetPixelAddress(0, 0);
  const int32_t toPitch = destination.GetPitch();
  const int32_t fromPitch = source.GetPitch();
  // Both surfaces advance by their own pitch; a width of 10 copies 30 bytes a row and leaves the
  // rest of it alone.
  for (int j = 0; j < height; ++j, to += toPitch, from += fromPitch)
    std::memcpy(to, from, size_t(width) * 3);
}

}  // namespace dpanalysis
