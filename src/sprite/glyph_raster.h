// CGlyphRaster: draws one character of a system font into an 8-bit work area, white (255) on
// black (0), monochrome, with the cell's top at y = 0 and the pen at x = 0 (what a GDI TextOut
// at (0, 0) would leave). A glyph is never cut by its cell: one whose ink sticks out of the cell
// but would fit is moved into it (centred across), one whose ink is wider or taller than the cell
// is scaled down into it along that direction. The only user of FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sprite/surface_8bpp.h"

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
  bool Draw(uint32_t codePoint, CSurface8bpp& work, int32_t width, int32_t height);
  void Close();

  // The first code point of a text in the system code page (0 for an empty or unconvertible
  // text).
  static uint32_t CodePointOf(const std::string& sysText);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
