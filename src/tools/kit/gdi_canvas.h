// A drawing context over a 24- or 32-bit DIB surface, as the kit's windows paint their back
// buffers: rectangle fills, 1-pixel lines from a current position (the end point not drawn),
// text and background colours, and copies between canvases, plain and stretched by nearest
// neighbour. Every operation clips to both surfaces; a surface without pixels draws nothing.
// Colours are COLORREF values: red in the low byte.
#pragma once

#include <cstdint>

#include "platform/win32only/dib_surface.h"

namespace dpanalysis {

using COLORREF = uint32_t;
constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue) {
  return COLORREF(red) | COLORREF(green) << 8 | COLORREF(blue) << 16;
}

class CGdiCanvas {
 public:
  explicit CGdiCanvas(win32only::CDIBSurface* surface) : m_surface(surface) {}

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

  // Copies width × height pixels from the source's (sx, sy) to (x, y). Source and destination
  // rectangles must not overlap on one surface.
  void BitBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx, int sy);
  // Maps the source rectangle onto the destination one, each pixel taking the source pixel
  // its centre falls on.
  void StretchBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx, int sy,
                  int sourceWidth, int sourceHeight);

 private:
  uint8_t* At(int x, int y) const;

  win32only::CDIBSurface* m_surface;
  int m_x = 0;
  int m_y = 0;
  COLORREF m_text = RGB(0, 0, 0);
  COLORREF m_back = RGB(255, 255, 255);
};

}  // namespace dpanalysis
