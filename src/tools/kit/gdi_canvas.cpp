// Fills, lines and copies on a DIB surface.
#include "tools/kit/gdi_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sprite/glyph_raster.h"

namespace dpanalysis {

namespace {

// Glyph masks by face, cell size and character, drawn once: the tool windows repaint the same
// few characters again and again. A character the face lacks comes from the next face of its
// sorted list that has it, so that no label is blank. Main thread only.
struct GlyphKey {
  win32only::FontFace face;
  bool bold;
  int width;
  int height;
  uint32_t codePoint;
  // The map treats two keys as equal when neither is less, so every field that affects the drawn
  // mask has to take part; one left out would return another glyph's mask.
  bool operator<(const GlyphKey& o) const {
    return std::tie(face, bold, width, height, codePoint) <
           std::tie(o.face, o.bold, o.width, o.height, o.codePoint);
  }
};

bool IsBold(const win32only::CFont* font) { return font && font->Weight() >= 600; }

// Returns width × height coverage bytes, row after row, or an empty mask when the glyph could not
// be drawn. The reference stays valid because map nodes do not move and nothing is erased from the
// cache.
const std::vector<uint8_t>& GlyphMask(const win32only::CFont& font, int width, int height,
                                      uint32_t codePoint) {
  static std::map<GlyphKey, std::vector<uint8_t>> s_masks;
  static CGlyphRaster s_raster;
  static CSurface8bpp s_work;
  const bool bold = IsBold(&font);
  GlyphKey key{font.Face(), bold, width, height, codePoint};
  auto it = s_masks.find(key);
  if (it != s_masks.end()) return it->second;
  // The rasterizer is shared between calls and may still hold another font or a fallback face, so
  // the font is set again on each cache miss.
  bool ready = s_raster.SetFont(font.File(), height, font.Face().index);
  win32only::FontFace fallback;
  if (ready && !s_raster.HasGlyph(codePoint) &&
      win32only::FindFontFileWithChar(font.FaceName(), font.Weight(), codePoint, &fallback))
    ready = s_raster.SetFont(fallback.file, height, fallback.index);
  std::vector<uint8_t> mask;
  if (ready && s_work.Create(width, height) &&
      s_raster.Draw(codePoint, s_work, width, height, {.grey = true, .bold = bold})) {
    mask.resize(size_t(width) * size_t(height));
    // Copied row by row, so the mask is packed at exactly width bytes a row whatever the surface's
    // row spacing.
    for (int y = 0; y < height; ++y)
      std::copy(s_work.Row(y), s_work.Row(y) + width, mask.begin() + std::ptrdiff_t(y) * width);
  }
  // A failure is stored too, as an empty mask, so the search is not repeated at each repaint.
  return s_masks.emplace(std::move(key), std::move(mask)).first->second;
}

}  // namespace

uint8_t* CGdiCanvas::At(int x, int y) const {
  if (!m_surface || !m_surface->HasPixel() || x < 0 || y < 0 || x >= m_surface->GetWidth() ||
      y >= m_surface->GetHeight())
    return nullptr;
  return m_surface->GetPixelAddress(x, y);
}

void CGdiCanvas::SetPixel(int x, int y, COLORREF colour) {
  if (uint8_t* p = At(x, y)) {
    // Pixels lie in memory as blue, green, red, while a COLORREF has red in its low byte: RGB(255,
    // 0, 0) is written as 0, 0, 255. A fourth byte, on a 32-bit surface, is left alone.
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
  // Clamping before the loops keeps a huge rectangle from costing more than the surface; an empty
  // or inverted one draws nothing.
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
  // From (0, 0) to (3, 1), dx is 3, dy is -1 and the error starts at 2. The loop draws (0, 0), (1,
  // 0) and (2, 1), then stops on reaching (3, 1).
  int error = dx + dy;
  while (cx != x || cy != y) {
    SetPixel(cx, cy, pen);
    // Both tests use this one value, so a single pass can step in x and y together and make a
    // diagonal move.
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

int CGdiCanvas::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }

int CGdiCanvas::TextWidth(const char* text, size_t bytes) const {
  int width = 0;
  for (size_t at = 0; text && at < bytes;) {
    const size_t n = std::min(CharBytes(text + at), bytes - at);
    width += CharWidth(text + at, n);
    at += n;
  }
  return width;
}

int CGdiCanvas::CharWidth(const char* character, size_t bytes) const {
  // At font height 16 a one-cell character takes 8 pixels and a two-cell one 16; in bold they take
  // 9 and 17.
  return CharCells(character, bytes) * CellWidth(m_fontHeight) + (m_bold ? 1 : 0);
}

const win32only::CFont* CGdiCanvas::SelectFont(const win32only::CFont* font) {
  if (font && font->Height() > 0) m_fontHeight = font->Height();
  // A null font keeps the last height but resets bold, so later layout uses the regular widths.
  m_bold = IsBold(font);
  return std::exchange(m_font, font);
}

void CGdiCanvas::TextOut(int x, int y, const char* text, size_t bytes) {
  if (!text) return;
  size_t at = 0;
  while (at < bytes) {
    // A character cut by the count's end stands as its bytes that remain.
    const size_t n = std::min(CharBytes(text + at), bytes - at);
    const int width = CharWidth(text + at, n);
    // The background is filled here, before the glyph, because DrawGlyph returns early for blanks
    // and would leave their cells unpainted.
    if (m_bkMode == OPAQUE) FillRect(x, y, x + width, y + m_fontHeight, m_back);
    DrawGlyph(x, y, width, text + at, n);
    x += width;
    at += n;
  }
}

void CGdiCanvas::DrawGlyph(int x, int y, int width, const char* character, size_t bytes) {
  if (!m_font || !m_font->IsCreated() || !HasPixels() || width <= 0) return;
  const uint8_t lead = uint8_t(character[0]);
  if (bytes == 1 && (lead <= 0x20 || lead >= 0x7F)) return;  // blanks and controls
  const uint32_t codePoint = CGlyphRaster::CodePointOf(std::string(character, bytes));
  if (codePoint == 0) return;
  // The cell width passed in is also the mask's width, so the row arithmetic below depends on both
  // being the same.
  const std::vector<uint8_t>& mask = GlyphMask(*m_font, width, m_fontHeight, codePoint);
  if (mask.empty()) return;
  // Grey ink: each pixel moves from what lies there towards the text colour by its coverage.
  for (int row = 0; row < m_fontHeight; ++row) {
    const uint8_t* line = mask.data() + size_t(row) * size_t(width);
    for (int column = 0; column < width; ++column) {
      const int cover = line[column];
      if (cover == 0) continue;
      uint8_t* p = At(x + column, y + row);
      if (!p) continue;
      const int text[3] = {int(m_text >> 16) & 0xFF, int(m_text >> 8) & 0xFF, int(m_text) & 0xFF};
      // Black text on a white pixel with coverage 128 gives 255 + (0 - 255) * 128 / 255 = 127;
      // coverage 255 gives the text colour exactly.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] + (text[c] - p[c]) * cover / 255);
    }
  }
}

void CGdiCanvas::BitBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx,
                        int sy) {
  // With equal sizes the centre formula reduces to the same index, (2c + 1) / 2 = c, so this is a
  // plain copy.
  StretchBlt(x, y, width, height, source, sx, sy, width, height);
}

void CGdiCanvas::StretchBlt(int x, int y, int width, int height, const CGdiCanvas& source, int sx,
                            int sy, int sourceWidth, int sourceHeight) {
  // Besides skipping empty work, this keeps zero sizes out of the divisions below.
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !HasPixels()) return;
  // Only the part of the destination on this surface is walked: a picture zoomed far past the
  // surface costs no more than the surface.
  const int firstRow = std::max(0, -y),
            endRow = int(std::min<int64_t>(height, int64_t(m_surface->GetHeight()) - y));
  // The subtraction is done in 64 bits because a far negative x, from a strongly zoomed picture,
  // could overflow an int.
  const int firstColumn = std::max(0, -x),
            endColumn = int(std::min<int64_t>(width, int64_t(m_surface->GetWidth()) - x));
  for (int row = firstRow; row < endRow; ++row) {
    // Samples at the centre of the destination pixel: two rows stretched to four read 0, 0, 1, 1,
    // and four shrunk to two read 1 and 3.
    const int fromY = sy + int((int64_t(row) * 2 + 1) * sourceHeight / (int64_t(height) * 2));
    for (int column = firstColumn; column < endColumn; ++column) {
      uint8_t* to = At(x + column, y + row);
      if (!to) continue;
      const int fromX = sx + int((int64_t(column) * 2 + 1) * sourceWidth / (int64_t(width) * 2));
      // A sample outside the source leaves the destination pixel as it was. Copying three bytes
      // lets 24- and 32-bit surfaces mix.
      if (const uint8_t* from = source.At(fromX, fromY)) std::copy(from, from + 3, to);
    }
  }
}

}  // namespace dpanalysis
