// Fills, lines and copies on a DIB surface.
#include "tools/kit/gdi_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dpanalysis {

uint8_t* CGdiCanvas::At(int x, int y) const {
  if (!m_surface || !m_surface->HasPixel() || x < 0 || y < 0 || x >= m_surface->GetWidth() ||
      y >= m_surface->GetHeight())
    return nullptr;
  return m_surface->GetPixelAddress(x, y);
}

void CGdiCanvas::SetPixel(int x, int y, COLORREF colour) {
  if (uint8_t* p = At(x, y)) {
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
  }
}

COLORREF CGdiCanvas::GetPixel(int x, int y) const {
  const uint8_t* p = At(x, y);
  return p ? RGB(p[2], p[1], p[0]) : 0;
}

void CGdiCanvas::FillRect(int left, int top, int right, int bottom, COLORREF colour) {
  if (!m_surface || !m_surface->HasPixel()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, int(m_surface->GetWidth()));
  bottom = std::min(bottom, int(m_surface->GetHeight()));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) SetPixel(x, y, colour);
}

void CGdiCanvas::LineTo(int x, int y, COLORREF pen) {
  // Bresenham from the current position; the end point is left for the next line.
  int cx = m_x, cy = m_y;
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int stepX = cx < x ? 1 : -1, stepY = cy < y ? 1 : -1;
  int error = dx + dy;
  while (cx != x || cy != y) {
    SetPixel(cx, cy, pen);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += stepX;
    }
    if (twice <= dx) {
      error += dx;
      cy += stepY;
    }
  }
  MoveTo(x, y);
}

COLORREF CGdiCanvas::SetTextColor(COLORREF colour) { return std::exchange(m_text, colour); }

COLORREF CGdiCanvas::SetBkColor(COLORREF colour) { return std::exchange(m_back, colour); }

void CGdiCanvas::BitBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx,
                        int sy) {
  StretchBlt(x, y, width, height, source, sx, sy, width, height);
}

void CGdiCanvas::StretchBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx,
                            int sy, int sourceWidth, int sourceHeight) {
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  for (int row = 0; row < height; ++row) {
    const int fromY = sy + int((int64_t(row) * 2 + 1) * sourceHeight / (int64_t(height) * 2));
    for (int column = 0; column < width; ++column) {
      uint8_t* to = At(x + column, y + row);
      if (!to) continue;
      const int fromX = sx + int((int64_t(column) * 2 + 1) * sourceWidth / (int64_t(width) * 2));
      if (const uint8_t* from = source.At(fromX, fromY)) std::copy(from, from + 3, to);
    }
  }
}

}  // namespace dpanalysis
