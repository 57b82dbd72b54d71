// CGlyphRaster: draws one character of a system font into an 8-bit work area, white (255) on
// black (0), monochrome or as grey coverage, with the cell's top at y = 0 and the pen at x = 0
// (what a GDI TextOut at (0, 0) would leave). A glyph is never cut by its cell: one whose ink
// sticks out of the cell but would fit is moved into it (centred across), one whose ink is wider
// or taller than the cell (a grey one less its faint fringe) is scaled down into it along that
// direction. The only user of FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sprite/surface_8bpp.h"

// How a glyph is drawn. Monochrome (the game's text, which smooths it later) or grey: each
// pixel's coverage, with the stems moved onto whole pixels, which keeps the strokes of an
// ideograph apart at the small sizes of the tools' panes where monochrome ink runs them together.
// `bold` widens the strokes of a face that is not bold itself by 1/32 em (a glyph of the face's
// own bitmaps is struck again one pixel right but for its one-pixel gaps), so that the glyph takes
// at most one column more and the gaps between its strokes stay open.
struct GlyphStyle {
  bool grey = false;
  bool bold = false;
};

class CGlyphRaster {
 public:
  CGlyphRaster();
  ~CGlyphRaster();
  CGlyphRaster(const CGlyphRaster&) = delete;
  CGlyphRaster& operator=(const CGlyphRaster&) = delete;

  // Opens the face (by its index in a collection file) at the em size in pixels; false when it
  // cannot be read.
  bool SetFont(const std::string& file, int32_t emPixels, int32_t faceIndex = 0);
  // True when the open font has a glyph for the code point.
  bool HasGlyph(uint32_t codePoint) const;
  // Draws the character into [0, width) × [0, height) of the work image (already cleared);
  // false without a font. A code point without a glyph draws nothing.
  bool Draw(uint32_t codePoint, CSurface8bpp& work, int32_t width, int32_t height,
            GlyphStyle style = {});
  void Close();

  // The first code point of a text in the system code page (0 for an empty or unconvertible
  // text).
  static uint32_t CodePointOf(const std::string& sysText);

 private:
  // Leaves the glyph's bitmap in the face's slot; false when it cannot be made. `strikeTwice` is
  // set for a bitmap of the face's own that is to be made bold.
  bool Render(uint32_t index, GlyphStyle style, bool* strikeTwice);

  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
