// The reduction and the composite of the text creators.
#include "sprite/text_composite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace textsprite {

/* The 16 bytes of a block are summed four at a time, in two 16-bit lanes of a word (bytes 0 and 2,
 * bytes 1 and 3): four rows put at most 8 × 255 in a lane. */
void Reduce(const CSurface8bpp& source, ISurface* destination, int32_t dx, int32_t dy,
            int32_t width, int32_t height) {
  static_assert(kFactor == 4, "a block's row is one 32-bit word");
  constexpr uint32_t kEven = 0x00FF00FFu;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* rows[kFactor];
    for (int32_t k = 0; k < kFactor; ++k) rows[k] = source.Row(y * kFactor + k);
    uint8_t* target = destination->GetPixelAddress(dx, dy + y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t lanes = 0;
      for (const uint8_t* row : rows) {
        uint32_t four;
        std::memcpy(&four, row + x * kFactor, sizeof four);
        lanes += (four & kEven) + ((four >> 8) & kEven);
      }
      const uint32_t sum = (lanes & 0xFFFFu) + (lanes >> 16);
      // A fully inked block sums to 16 × 255 = 4080, which shifts to exactly 255. The shift rounds
      // down, so a sum of 15 gives 0.
      target[4 * x + 3] = uint8_t(sum >> kShift);
    }
  }
}

int32_t WholeRadius(float r, int32_t limit) {
  // The negated test also sends NaN to 0, which a plain r <= 0 would let through.
  if (!(r > 0.0f) || limit <= 0) return 0;
  // Compared as floats before the cast, since converting an infinite or huge r to int32_t is
  // undefined.
  if (r >= float(limit)) return limit;
  return int32_t(std::ceil(r));
}

ISurface* Compose(ISurfaceFactory* factory, IGraph* graph, const Composite& parts,
                  const CTextSpriteProperty& style) {
  if (!factory || !graph) return nullptr;
  const int32_t m = std::max(parts.b, parts.e);
  const int32_t width = parts.w + 2 * m;
  const int32_t height = parts.h + 2 * m;
  ISurface* out = factory->CreateSurface(width, height, 32);
  if (!out) return nullptr;
  const CSurface8bpp& glyph = parts.b > 0 ? parts.bold->Surface() : *parts.work;
  const int32_t glyphWidth = parts.w + 2 * parts.b;
  const int32_t glyphHeight = parts.h + 2 * parts.b;
  const auto& colour = style.m_colour;
  // An edge no wider than the bold glyph is left out. In that case m equals b, so the glyph area
  // is as large as the whole surface.
  if (parts.e > 0 && parts.b < parts.e) {
    const auto& edge = style.m_edgeColour;
    // Reduce writes alpha only, so the colour bytes have to be in place first.
    graph->FillPixelAlpha(out, 0, 0, width, height, edge.r, edge.g, edge.b, 0);
    ISurface* text = factory->CreateSurface(glyphWidth, glyphHeight, 32);
    if (!text) {
      out->Release();
      return nullptr;
    }
    Reduce(glyph, text, 0, 0, glyphWidth, glyphHeight);
    // Centres the smaller glyph: with w = 10, b = 1 and e = 3 the surface is 16 wide, the text 12
    // and the offset 2.
    const int32_t offset = parts.e - parts.b;
    graph->ColorByAlpha(out, offset, offset, text, 0, 0, glyphWidth, glyphHeight, colour.r,
                        colour.g, colour.b);
    text->Release();
    // Has to follow the colouring, because it overwrites every alpha byte: the final alpha is the
    // edge's coverage, whatever ColorByAlpha left there.
    Reduce(parts.edge->Surface(), out, 0, 0, width, height);
  } else {
    graph->FillPixelAlpha(out, 0, 0, width, height, colour.r, colour.g, colour.b, 0);
    Reduce(glyph, out, 0, 0, width, height);
  }
  return out;
}

}  // namespace textsprite
