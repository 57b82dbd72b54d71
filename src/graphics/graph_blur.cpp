// Box blurs of the colour channels. Each line (a row for BlurPixelX, a column for BlurPixelY) is
// read into a scratch line and blurred into a second one before anything is written, so a blur
// in place gives the same result as one into another surface.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/graph.h"
#include "graphics/graph_rows.h"

namespace graph {

namespace {

// Below this length no radius of at least 1 fits the clamp: the blur copies instead.
constexpr int32_t kMinBlurLength = 4;
// Radii up to this divide through a table (at most 510 × 256 + 256 bytes); wider ones divide.
constexpr int32_t kMaxTableRadius = 256;

// The radius clamped into [1, length / 2 - 1].
int32_t ClampRadius(int32_t radius, int32_t length) {
  if (radius < 1) return 1;
  if (radius >= length / 2) return length / 2 - 1;
  return radius;
}

// k / (2g + 1) for every window sum k, through a table when the radius is small.
class CWindowMean {
 public:
  explicit CWindowMean(int32_t radius) : m_window(2 * int64_t(radius) + 1) {
    if (radius > kMaxTableRadius) return;
    m_table.resize(size_t(510 * int64_t(radius) + 256));
    for (size_t k = 0; k < m_table.size(); ++k) m_table[k] = uint8_t(int64_t(k) / m_window);
  }
  uint8_t operator()(int64_t sum) const {
    return m_table.empty() ? uint8_t(sum / m_window) : m_table[size_t(sum)];
  }

 private:
  int64_t m_window;
  std::vector<uint8_t> m_table;
};

// Blurs the colour channels of count pixels of line into out, both step bytes from one pixel to
// the next; the ends of the line repeat outside it.
void BlurLine(const uint8_t* line, ptrdiff_t step, int32_t count, int32_t g,
              const CWindowMean& mean, uint8_t* out) {
  for (int c = 0; c < 3; ++c) {
    auto p = [&](int64_t i) -> int64_t { return line[i * step + c]; };
    int64_t sum = int64_t(g) * p(0);
    for (int64_t k = 0; k <= g; ++k) sum += p(k);
    out[c] = mean(sum);
    for (int64_t i = 1; i < count; ++i) {
      if (i <= g)
        sum += p(g + i) - p(0);
      else if (i <= count - g - 1)
        sum += p(i + g) - p(i - g - 1);
      else
        sum += p(count - 1) - p(i - g - 1);
      out[i * step + c] = mean(sum);
    }
  }
}

// The lines of a blur. Along the lines the source rectangle is cut to the source surface (the
// destination moving with it) and the destination surface only limits what is written, so the
// pixels written keep the values of the uncut blur; across the lines both are cut together.
struct BlurLines {
  bool rows = true;              // lines are rows (else columns)
  const uint8_t* src = nullptr;  // the first source pixel of the first line
  ptrdiff_t srcAlong = 0;        // bytes from one pixel of a line to the next
  ptrdiff_t srcAcross = 0;       // bytes from one line to the next
  uint8_t* dst = nullptr;        // the first written pixel of the first line
  ptrdiff_t dstAlong = 0;
  ptrdiff_t dstAcross = 0;
  int32_t lines = 0;
  int32_t length = 0;    // source pixels a line
  int32_t written0 = 0;  // the written span of each line: offsets [written0, written1)
  int32_t written1 = 0;
};

enum class Direction { kRows, kColumns };

bool ClipBlur(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx, int32_t sy,
              int32_t width, int32_t height, Direction direction, BlurLines* out) {
  if (!dst || !src || width <= 0 || height <= 0) return false;
  const bool rows = direction == Direction::kRows;
  int64_t lo, hi;  // the line's offsets whose source lies inside the source surface
  if (!VisibleRange(rows ? sx : sy, rows ? width : height,
                    rows ? src->GetWidth() : src->GetHeight(), &lo, &hi))
    return false;
  const int64_t lineDst = (rows ? dx : dy) + lo;
  int64_t w0, w1;
  if (!VisibleRange(lineDst, hi - lo, rows ? dst->GetWidth() : dst->GetHeight(), &w0, &w1))
    return false;
  // Across the lines: the joint cut, on a one-pixel slice inside both surfaces along the lines.
  const int32_t srcAt = int32_t((rows ? sx : sy) + lo);
  const int32_t dstAt = int32_t(lineDst + w0);
  PixelPair slice;
  const bool any = rows ? ClipPair(dst, dstAt, dy, src, srcAt, sy, 1, height, Mirror::kNone, &slice)
                        : ClipPair(dst, dx, dstAt, src, sx, srcAt, width, 1, Mirror::kNone, &slice);
  if (!any) return false;
  out->rows = rows;
  out->src = slice.src;
  out->dst = slice.dst;
  out->srcAlong = rows ? 4 : slice.srcPitch;
  out->srcAcross = rows ? slice.srcPitch : 4;
  out->dstAlong = rows ? 4 : slice.dstPitch;
  out->dstAcross = rows ? slice.dstPitch : 4;
  out->lines = rows ? slice.height : slice.width;
  out->length = int32_t(hi - lo);
  out->written0 = int32_t(w0);
  out->written1 = int32_t(w1);
  return true;
}

// Columns are blurred side by side in groups, so that reading them in takes whole row segments.
constexpr int32_t kColumnGroup = 16;

void Blur(const BlurLines& area, int32_t radius) {
  const bool rows = area.rows;
  const int32_t group = rows ? 1 : kColumnGroup;
  const ptrdiff_t step = ptrdiff_t(group) * 4;  // between one line's pixels in the scratch
  std::vector<uint8_t> lines(size_t(area.length) * size_t(step));
  std::vector<uint8_t> blurred(lines.size());
  const bool copy = area.length < kMinBlurLength;
  const int32_t g = copy ? 0 : ClampRadius(radius, area.length);
  const CWindowMean mean(copy ? 0 : g);
  for (int32_t k0 = 0; k0 < area.lines; k0 += group) {
    const int32_t n = std::min(group, area.lines - k0);
    const uint8_t* s = area.src + k0 * area.srcAcross;
    if (rows)
      std::memcpy(lines.data(), s, size_t(area.length) * 4);
    else
      for (int32_t i = 0; i < area.length; ++i)
        std::memcpy(&lines[size_t(i) * size_t(step)], s + i * area.srcAlong, size_t(n) * 4);
    if (copy)
      blurred = lines;
    else
      for (int32_t m = 0; m < n; ++m)
        BlurLine(&lines[size_t(m) * 4], step, area.length, g, mean, &blurred[size_t(m) * 4]);
    // Written along the lines, so that a group of columns fills whole row segments.
    uint8_t* d = area.dst + k0 * area.dstAcross;
    for (int32_t i = area.written0; i < area.written1; ++i, d += area.dstAlong) {
      const uint8_t* from = &blurred[size_t(i) * size_t(step)];
      for (int32_t m = 0; m < n; ++m) std::memcpy(d + m * area.dstAcross, from + m * 4, 3);
    }
  }
}

}  // namespace

void CGraph::BlurPixelX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height, int32_t radius) {
  BlurLines area;
  if (ClipBlur(dst, dx, dy, src, sx, sy, width, height, Direction::kRows, &area))
    Blur(area, radius);
}

void CGraph::BlurPixelY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height, int32_t radius) {
  BlurLines area;
  if (ClipBlur(dst, dx, dy, src, sx, sy, width, height, Direction::kColumns, &area))
    Blur(area, radius);
}

}  // namespace graph
