// CTextBoldBuf: a supersampled glyph thickened by a disc (bold) or grown into its outline
// (edge). The buffer holds only 0 and 255; the 4 × 4 reduction makes the result smooth.
#pragma once

#include <cstdint>
#include <vector>

#include "sprite/surface_8bpp.h"

class CTextBoldBuf {
 public:
  static constexpr int32_t kFactor = 4;

  // Sizes the buffer to (width × height) output pixels at the factor and clears it; false (and
  // nothing usable) for a size below 1 × 1 or when memory runs out.
  bool Size(int32_t width, int32_t height);
  // ORs a disc of radius r output pixels around every non-zero byte of the work area
  // (workWidth × workHeight supersampled pixels) into the buffer, whose origin is shifted by
  // factor × ceil(r) so that the work area sits centred in it. The caller sized the buffer at
  // least ceil(r) output pixels wider on each side. A buffer cell is in the disc of a work
  // byte when their distance, in supersampled pixels, is at most factor × r. The cost grows
  // with the buffer's pixels, not with the radius.
  void Dilate(const CSurface8bpp& work, int32_t workWidth, int32_t workHeight, float r);
  void Clear();

  CSurface8bpp& Surface() { return m_surface; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

 private:
  CSurface8bpp m_surface;
  int32_t m_width = 0;  // in output pixels
  int32_t m_height = 0;
  // By vertical distance d, how far across the disc reaches at that distance (-1: not at all),
  // and the index of that reach among the distinct ones; made again when the radius changes.
  std::vector<int32_t> m_reach;
  std::vector<int32_t> m_levelOf;
  std::vector<int32_t> m_levels;
  float m_reachRadius = -1.0f;
  // Per distinct reach and work row, the row widened by that reach (buffer columns as bits, a
  // stride of whole words), and whether the work row has ink at all; a work row as bits; the
  // buffer as bits. Kept between characters.
  std::vector<uint64_t> m_widened;
  std::vector<uint8_t> m_rowInked;
  std::vector<uint64_t> m_rowBits;
  std::vector<uint64_t> m_bufferBits;
};
