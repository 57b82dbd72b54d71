// The last steps shared by the text and dash creators: the 4 × 4 reduction of a supersampled
// 8-bit area into alpha bytes, and the composite of glyph, bold and edge buffers into a new
// 32-bit surface in the style's colours.
#pragma once

#include <cstdint>

#include "iface/graph.h"
#include "iface/surface.h"
#include "sprite/surface_8bpp.h"
#include "sprite/text_bold_buf.h"
#include "sprite/text_sprite_property.h"

namespace textsprite {

inline constexpr int32_t kFactor = 4;
inline constexpr int32_t kShift = 4;

// For every pixel of the width × height area at (dx, dy) of the destination, the 16 source
// bytes of its block (from (K sx, K sy) on) summed and shifted right by 4, written as the
// pixel's alpha (byte 3). Colour bytes are untouched.
void Reduce(const CSurface8bpp& source, ISurface* destination, int32_t dx, int32_t dy,
            int32_t width, int32_t height);

// The glyph area of w × h pixels in the work image, its bold buffer (b > 0) and edge buffer
// (e > 0) composed into a new (w + 2m) × (h + 2m) surface, m = max(b, e); null when a surface
// cannot be had.
struct Composite {
  const CSurface8bpp* work;
  CTextBoldBuf* bold;
  CTextBoldBuf* edge;
  int32_t w, h, b, e;
};
ISurface* Compose(ISurfaceFactory* factory, IGraph* graph, const Composite& parts,
                  const CTextSpriteProperty& style);

// A radius of the style as whole pixels: ceil(r) for r above 0 (NaN and below read as 0),
// at most limit.
int32_t WholeRadius(float r, int32_t limit);

}  // namespace textsprite
