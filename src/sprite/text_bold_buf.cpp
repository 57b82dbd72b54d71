// CTextBoldBuf: the dilation by a disc as the OR of the glyph's rows widened by the disc's
// half-width at each vertical distance.
#include "sprite/text_bold_buf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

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
  m_reach = {};
  m_levelOf = {};
  m_levels = {};
  m_reachRadius = -1.0f;
  m_widened = {};
  m_rowInked = {};
}

/* Work byte (x, y) sits at buffer cell (x + c, y + c), c = factor × ceil(r). A buffer cell is set
 * when the squared distance to the nearest set work byte is at most s (see above), that is when
 * some work row at vertical distance d ≤ c has a set byte within reach(d) across, reach(d) being
 * the disc's half-width at that distance. So each inked work row is widened once by every
 * distinct reach (its runs of set bytes grown by it), and each buffer row is the OR of the widened
 * rows at distances −c to c: a few short fills per run and whole words ORed, however large r. */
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
  if (m_reachRadius != r || m_reach.size() != size_t(c) + 1) {
    m_reach.assign(size_t(c) + 1, -1);
    m_levelOf.assign(size_t(c) + 1, -1);
    m_levels.clear();
    for (int64_t d = 0; d <= c && d * d <= limit; ++d) {
      int64_t h = int64_t(std::sqrt(double(limit - d * d)));
      while (h * h + d * d > limit) --h;
      while ((h + 1) * (h + 1) + d * d <= limit) ++h;
      m_reach[size_t(d)] = int32_t(h);
      // Reaches only shrink as d grows: a new one is the next level.
      if (m_levels.empty() || m_levels.back() != h) m_levels.push_back(int32_t(h));
      m_levelOf[size_t(d)] = int32_t(m_levels.size()) - 1;
    }
    m_reachRadius = r;
  }

  // Widened rows, in whole 8-byte words so that they OR a word at a time; the surface's rows
  // (pitch a multiple of 16) take the same words.
  constexpr size_t kWord = sizeof(uint64_t);
  const size_t stride = (size_t(bufferWidth) + kWord - 1) / kWord * kWord;
  const size_t levels = m_levels.size();
  m_widened.resize(levels * size_t(workHeight) * stride);
  m_rowInked.assign(size_t(workHeight), 0);
  auto widened = [&](size_t level, int32_t y) {
    return m_widened.data() + (level * size_t(workHeight) + size_t(y)) * stride;
  };
  for (int32_t y = 0; y < workHeight; ++y) {
    const uint8_t* source = work.Row(y);
    for (int32_t x = 0; x < workWidth;) {
      if (!source[x]) {
        ++x;
        continue;
      }
      const int32_t first = x;
      while (x < workWidth && source[x]) ++x;
      if (!m_rowInked[size_t(y)]) {
        m_rowInked[size_t(y)] = 1;
        for (size_t level = 0; level < levels; ++level) std::memset(widened(level, y), 0, stride);
      }
      for (size_t level = 0; level < levels; ++level) {
        const int32_t h = m_levels[level];
        std::memset(widened(level, y) + c + first - h, 0xFF, size_t(x - first + 2 * h));
      }
    }
  }

  for (int32_t t = 0; t < bufferHeight; ++t) {
    uint8_t* out = m_surface.Row(t);
    for (int32_t d = -c; d <= c; ++d) {
      const int32_t y = t - c - d;
      const int32_t level = m_levelOf[size_t(d < 0 ? -d : d)];
      if (y < 0 || y >= workHeight || level < 0 || !m_rowInked[size_t(y)]) continue;
      const uint8_t* from = widened(size_t(level), y);
      for (size_t i = 0; i < stride; i += kWord) {
        uint64_t a, b;
        std::memcpy(&a, out + i, kWord);
        std::memcpy(&b, from + i, kWord);
        a |= b;
        std::memcpy(out + i, &a, kWord);
      }
    }
  }
}
