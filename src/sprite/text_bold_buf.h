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
  // least ceil(r) output pixels wider on each side.
  void Dilate(const CSurface8bpp& work, int32_t workWidth, int32_t workHeight, float r);
  void Clear();

  CSurface8bpp& Surface() { return m_surface; }
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }

 private:
  void MakeKernel(float r, int32_t R);

  CSurface8bpp m_surface;
  int32_t m_width = 0;  // in output pixels
  int32_t m_height = 0;
  int32_t m_radius = 0;  // whole output pixels
  // Per kernel row, the first and last set column (the disc is convex); first > last: none.
  std::vector<std::pair<int32_t, int32_t>> m_kernel;
  float m_kernelRadius = -1.0f;
};
