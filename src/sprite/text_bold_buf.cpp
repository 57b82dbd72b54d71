// CTextBoldBuf: the dilation as a thresholded exact distance transform.
#include "sprite/text_bold_buf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The largest squared distance s (0 ≤ s ≤ bound) whose square root, in double, is at most limit:
// a cell at integer offsets (dx, dy) is in the disc exactly when dx² + dy² ≤ s.
int64_t LargestSquaredDistance(double limit, int64_t bound) {
  if (!(limit >= 0.0)) return -1;
  int64_t s = std::min<int64_t>(bound, int64_t(limit * limit));
  while (s < bound && std::sqrt(double(s + 1)) <= limit) ++s;
  while (s >= 0 && std::sqrt(double(s)) > limit) --s;
  return s;
}

}  // namespace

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
  m_columnDistance = {};
  m_sites = {};
  m_starts = {};
}

/* Work byte (x, y) sits at buffer cell (x + c, y + c), c = factor × ceil(r). A buffer cell is set
 * when the squared distance to the nearest set work byte is at most s (see above). Two passes,
 * each linear: per work column the vertical distance to its nearest set byte for every buffer
 * row; then per buffer row the lower envelope of the parabolas (X − c − x)² + v(x)² over the
 * work columns, read off at every buffer column (the integer form of the separable exact
 * distance transform). Distances beyond c are capped: no disc reaches that far. */
void CTextBoldBuf::Dilate(const CSurface8bpp& work, int32_t workWidth, int32_t workHeight,
                          float r) {
  const int32_t R = int32_t(std::ceil(r));
  if (R < 0 || !m_surface.IsCreated() || workWidth < 1 || workHeight < 1) return;
  const int32_t c = kFactor * R;
  const int32_t bufferWidth = m_width * kFactor, bufferHeight = m_height * kFactor;
  // The disc's square around the last work byte must stay inside the buffer.
  if (workWidth + 2 * c > bufferWidth || workHeight + 2 * c > bufferHeight) return;
  const int64_t limit = LargestSquaredDistance(double(kFactor) * double(r), int64_t(c) * c);
  if (limit < 0) return;
  const int32_t far = c + 1;

  // Vertical distances, row t of the table being buffer row t (work row t − c).
  m_columnDistance.resize(size_t(bufferHeight) * size_t(workWidth));
  int32_t* const table = m_columnDistance.data();
  auto row = [&](int32_t t) { return table + size_t(t) * size_t(workWidth); };
  std::fill(row(0), row(0) + workWidth, far);
  for (int32_t t = 0; t < bufferHeight; ++t) {  // downwards: the nearest set byte above
    const int32_t y = t - c;
    const uint8_t* source = y >= 0 && y < workHeight ? work.Row(y) : nullptr;
    int32_t* out = row(t);
    const int32_t* above = t > 0 ? row(t - 1) : nullptr;
    for (int32_t x = 0; x < workWidth; ++x)
      out[x] = source && source[x] ? 0 : above ? std::min(far, above[x] + 1) : far;
  }
  for (int32_t t = bufferHeight - 2; t >= 0; --t) {  // upwards: the nearest set byte below
    int32_t* out = row(t);
    const int32_t* below = row(t + 1);
    for (int32_t x = 0; x < workWidth; ++x) out[x] = std::min(out[x], below[x] + 1);
  }

  m_sites.resize(size_t(workWidth));
  m_starts.resize(size_t(workWidth));
  for (int32_t t = 0; t < bufferHeight; ++t) {
    const int32_t* v = row(t);
    // f(x) at query u (u = X − c): (u − x)² + v(x)².
    auto f = [v](int64_t u, int32_t x) { return (u - x) * (u - x) + int64_t(v[x]) * v[x]; };
    // Where the parabola of x2 starts to lie below that of x1 (x1 < x2), as an integer.
    auto separation = [v](int32_t x1, int32_t x2) {
      const int64_t a =
          int64_t(x2) * x2 - int64_t(x1) * x1 + int64_t(v[x2]) * v[x2] - int64_t(v[x1]) * v[x1];
      return FloorDiv(a, 2 * int64_t(x2 - x1)) + 1;
    };
    const int64_t first = -c, end = int64_t(bufferWidth) - c;  // queries u in [first, end)
    int32_t count = 0;
    for (int32_t x = 0; x < workWidth; ++x) {
      if (v[x] >= far) continue;
      while (count > 0 && f(m_starts[count - 1], m_sites[count - 1]) > f(m_starts[count - 1], x))
        --count;
      if (count == 0) {
        m_sites[0] = x;
        m_starts[0] = int32_t(first);
        count = 1;
        continue;
      }
      const int64_t start = std::max(first, separation(m_sites[count - 1], x));
      if (start < end) {
        m_sites[count] = x;
        m_starts[count] = int32_t(start);
        ++count;
      }
    }
    if (count == 0) continue;
    uint8_t* out = m_surface.Row(t);
    int32_t k = 0;
    for (int64_t u = first; u < end; ++u) {
      while (k + 1 < count && m_starts[k + 1] <= u) ++k;
      if (f(u, m_sites[k]) <= limit) out[u + c] = 0xFF;
    }
  }
}
