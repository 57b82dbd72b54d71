// Box blurs of the colour channels. Each row (or column) is read into a scratch line before it
// is written, so a blur in place gives the same result as one into another surface.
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

// Blurs count pixels of line (4 bytes apart) into out (outStep bytes apart), colour channels
// only; the ends of the line repeat outside it.
void BlurLine(const uint8_t* line, int32_t count, int32_t g, const CWindowMean& mean, uint8_t* out,
              ptrdiff_t outStep) {
  for (int c = 0; c < 3; ++c) {
    auto p = [&](int64_t i) -> int64_t { return line[i * 4 + c]; };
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
      out[i * outStep + c] = mean(sum);
    }
  }
}

}  // namespace

void CGraph::BlurPixelX(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height, int32_t radius) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  if (pair.width < kMinBlurLength) {
    CopyColourRows(pair);
    return;
  }
  const int32_t g = ClampRadius(radius, pair.width);
  const CWindowMean mean(g);
  std::vector<uint8_t> line(size_t(pair.width) * 4);
  ForEachRow(pair, [&](uint8_t* d, const uint8_t* s, int32_t count) {
    std::memcpy(line.data(), s, line.size());
    BlurLine(line.data(), count, g, mean, d, 4);
  });
}

void CGraph::BlurPixelY(ISurface* dst, int32_t dx, int32_t dy, ISurface* src, int32_t sx,
                        int32_t sy, int32_t width, int32_t height, int32_t radius) {
  PixelPair pair;
  if (!ClipPair(dst, dx, dy, src, sx, sy, width, height, Mirror::kNone, &pair)) return;
  if (pair.height < kMinBlurLength) {
    CopyColourRows(pair);
    return;
  }
  const int32_t g = ClampRadius(radius, pair.height);
  const CWindowMean mean(g);
  std::vector<uint8_t> line(size_t(pair.height) * 4);
  for (int32_t i = 0; i < pair.width; ++i) {
    const uint8_t* s = pair.src + ptrdiff_t(i) * 4;
    for (int32_t j = 0; j < pair.height; ++j)
      std::memcpy(&line[size_t(j) * 4], s + j * pair.srcPitch, 4);
    BlurLine(line.data(), pair.height, g, mean, pair.dst + ptrdiff_t(i) * 4, pair.dstPitch);
  }
}

}  // namespace graph
