// CTextBoldBuf: the disc kernel and the dilation.
#include "sprite/text_bold_buf.h"

#include <cmath>
#include <cstring>

bool CTextBoldBuf::Size(int32_t width, int32_t height) {
  m_width = m_height = 0;
  if (width < 1 || height < 1 || width > INT32_MAX / kFactor || height > INT32_MAX / kFactor)
    return false;
  if (!m_surface.Create(width * kFactor, height * kFactor)) return false;
  m_width = width;
  m_height = height;
  return true;
}

void CTextBoldBuf::Clear() {
  m_surface.Destroy();
  m_width = m_height = 0;
  m_kernel.clear();
  m_kernelRadius = -1.0f;
}

// A cell (i, j) of the square of side 2 K R + 1 is set when its distance from the centre is at
// most K r. Each row of a disc is one run, kept as its first and last column.
void CTextBoldBuf::MakeKernel(float r, int32_t R) {
  if (r == m_kernelRadius && m_radius == R && !m_kernel.empty()) return;
  const int32_t centre = kFactor * R;
  const int32_t side = 2 * centre + 1;
  const double limit = double(kFactor) * double(r);
  m_kernel.assign(size_t(side), {0, -1});
  for (int32_t j = 0; j < side; ++j) {
    for (int32_t i = 0; i < side; ++i) {
      const double dx = i - centre, dy = j - centre;
      if (std::sqrt(dx * dx + dy * dy) > limit) continue;
      auto& run = m_kernel[size_t(j)];
      if (run.first > run.second) run.first = i;
      run.second = i;
    }
  }
  m_kernelRadius = r;
  m_radius = R;
}

void CTextBoldBuf::Dilate(const CSurface8bpp& work, int32_t workWidth, int32_t workHeight,
                          float r) {
  const int32_t R = int32_t(std::ceil(r));
  if (R < 0 || !m_surface.IsCreated()) return;
  MakeKernel(r, R);
  const int32_t side = 2 * kFactor * R + 1;
  // The kernel's bottom-right corner must stay inside the buffer.
  if (workWidth - 1 + side > m_width * kFactor || workHeight - 1 + side > m_height * kFactor)
    return;
  // A run of set bytes [x0, x1] ORs, per kernel row, one span from x0 + first to x1 + last:
  // the union of the discs centred on each byte of the run.
  for (int32_t y = 0; y < workHeight; ++y) {
    const uint8_t* source = work.Row(y);
    for (int32_t x = 0; x < workWidth; ++x) {
      if (source[x] == 0) continue;
      const int32_t x0 = x;
      while (x + 1 < workWidth && source[x + 1] != 0) ++x;
      const int32_t x1 = x;
      // The kernel centred on (x + K R, y + K R) covers [x, x + 2 K R] × [y, y + 2 K R].
      for (int32_t j = 0; j < side; ++j) {
        const auto [first, last] = m_kernel[size_t(j)];
        if (first > last) continue;
        std::memset(m_surface.Row(y + j) + x0 + first, 0xFF, size_t(x1 + last - (x0 + first) + 1));
      }
    }
  }
}
