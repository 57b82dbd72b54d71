// A drawing context over a 24- or 32-bit surface (a DIB or a window's pixels), as the kit's
// windows paint: rectangle fills, 1-pixel lines from a current position (the end point not
// drawn), text and background colours, copies between canvases, plain and stretched by nearest
// neighbour, and text in a fixed-pitch font laid out in cells of half the font's height (one for
// a single byte or a half-width form, two for any other character: TextCells), each character
// drawn as one glyph in its cells whichever face it comes from, smoothed (grey at its edges) so
// that the strokes of an ideograph stay apart at the panes' small sizes. A bold font's glyphs
// are wider by a pixel, and so is each of its characters' cells. Every operation clips to both
// surfaces; a surface without pixels draws nothing. Colours are COLORREF values: red in the low
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "iface/surface.h"
#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "tools/kit/text_memory.h"

namespace dpanalysis {

using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue) {
  return COLORREF(red) | COLORREF(green) << 8 | COLORREF(blue) << 16;
}

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

class CGdiCanvas {
 public:
  explicit CGdiCanvas(ISurface* surface) : m_surface(surface) {}
  bool HasPixels() const { return m_surface && m_surface->HasPixel(); }

  // The rectangle from (left, top) up to but not including (right, bottom).
  void FillRect(int left, int top, int right, int bottom, COLORREF colour);
  void SetPixel(int x, int y, COLORREF colour);
  // The pixel's colour; 0 outside the surface.
  COLORREF GetPixel(int x, int y) const;
  void MoveTo(int x, int y) {
    m_x = x;
    m_y = y;
  }
  // Draws from the current position towards (x, y), which becomes the current position.
  void LineTo(int x, int y, COLORREF pen);

  // Both answer the colour set before.
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  COLORREF TextColor() const { return m_text; }
  COLORREF BkColor() const { return m_back; }
  // TRANSPARENT leaves the cells' background; OPAQUE (the start) fills it with the background
  // colour. Answers the mode before.
  int SetBkMode(int mode);

  // The font text is drawn in (a created font; null draws no glyphs but still lays out at the
  // last height). Answers the font before.
  const win32only::CFont* SelectFont(const win32only::CFont* font);
  // Draws the first bytes of the text with its top-left corner at (x, y).
  void TextOut(int x, int y, const char* text, size_t bytes);
  // The width the first bytes of the text take, what TextOut advances by: their cells times half
  // the font's height, and in a bold font a pixel more for each character.
  int TextWidth(const char* text, size_t bytes) const;
  int TextWidth(std::string_view text) const { return TextWidth(text.data(), text.size()); }
  // The same for a regular font of the height, for measuring before drawing.
  static int TextWidth(const char* text, size_t bytes, int fontHeight) {
    return TextCells(text, bytes) * CellWidth(fontHeight);
  }
  static int CellWidth(int fontHeight) { return fontHeight / 2; }
  int FontHeight() const { return m_fontHeight; }

  // Copies width × height pixels from the source's (sx, sy) to (x, y). Source and destination
  // rectangles must not overlap on one surface.
  void BitBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx, int sy);
  // Maps the source rectangle onto the destination one, each pixel taking the source pixel
  // its centre falls on.
  void StretchBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx, int sy,
                  int sourceWidth, int sourceHeight);

 private:
  uint8_t* At(int x, int y) const;

  void DrawGlyph(int x, int y, int width, const char* character, size_t bytes);
  // The width of one character (CharBytes or fewer bytes) in the selected font.
  int CharWidth(const char* character, size_t bytes) const;

  ISurface* m_surface;
  const win32only::CFont* m_font = nullptr;
  int m_fontHeight = 16;
  bool m_bold = false;
  int m_bkMode = OPAQUE;
  int m_x = 0;
  int m_y = 0;
  COLORREF m_text = RGB(0, 0, 0);
  COLORREF m_back = RGB(255, 255, 255);
};

}  // namespace dpanalysis
