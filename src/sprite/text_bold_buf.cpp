// CTextBoldBuf: the dilation by a disc as the OR of the glyph's rows widened by the disc's
// half-width at each vertical distance, the rows held as bits.
#include "sprite/text_bold_buf.h"

#include <algorithm>
#include <array>
#include <bit>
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

constexpr int32_t kBits = 64;

// Bit i of the result is set when byte i of the eight is not 0.
uint32_t InkedBytes(uint64_t eight) {
  constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const uint64_t high = (((eight & kLow) + kLow) | eight) & kHigh;  // bit 7 of each inked byte
  return uint32_t((high * 0x0002040810204081ull) >> 56);            // gathered into one byte
}

// Eight bytes of 0xFF where the byte of bits has its bits set, 0 elsewhere.
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> spread{};
  for (uint32_t bits = 0; bits < 256; ++bits)
    for (uint32_t i = 0; i < 8; ++i)
      if (bits & (1u << i)) spread[bits] |= uint64_t(0xFF) << (8 * i);
  return spread;
}();

// The first bit from `from` on (below `end`) that is set (`set`) or clear; `end` when none.
int32_t NextBit(const uint64_t* words, int32_t from, int32_t end, bool set) {
  while (from < end) {
    const uint64_t word = (set ? words[from / kBits] : ~words[from / kBits]) >> (from % kBits);
    if (word != 0) return std::min(end, from + std::countr_zero(word));
    from = (from / kBits + 1) * kBits;
  }
  return end;
}

// Sets bits [from, end).
void SetBits(uint64_t* words, int32_t from, int32_t end) {
  while (from < end) {
    const int32_t word = from / kBits, bit = from % kBits;
    const int32_t count = std::min(end - from, kBits - bit);
    words[word] |= (count == kBits ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << bit;
    from += count;
  }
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
  m_rowBits = {};
  m_bufferBits = {};
}

/* Work byte (x, y) sits at buffer cell (x + c, y + c), c = factor × ceil(r). A buffer cell is set
 * when the squared distance to the nearest set work byte is at most s (see above), that is when
 * some work row at vertical distance d ≤ c has a set byte within reach(d) across, reach(d) being
 * the disc's half-width at that distance. So each inked work row is widened once by every
 * distinct reach (its runs of set bytes grown by it), and each buffer row is the OR of the widened
 * rows at distances −c to c: a few short fills per run and whole words ORed, however large r. The
 * rows are held as bits, a cell a bit, so that a word ORs 64 cells; a buffer row is spread out
 * into bytes once at the end. */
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

  // The work row as bits (whole 8-byte words of the work row: its pitch is a multiple of 16; the
  // runs end at the width, whatever lies past it), then its runs widened by each reach into
  // buffer columns.
  const size_t words = size_t(bufferWidth + kBits - 1) / kBits;
  const size_t workWords = size_t(workWidth + kBits - 1) / kBits;
  const size_t levels = m_levels.size();
  m_widened.resize(levels * size_t(workHeight) * words);
  m_rowInked.assign(size_t(workHeight), 0);
  m_rowBits.resize(workWords);
  auto widened = [&](size_t level, int32_t y) {
    return m_widened.data() + (level * size_t(workHeight) + size_t(y)) * words;
  };
  uint64_t* const bits = m_rowBits.data();
  for (int32_t y = 0; y < workHeight; ++y) {
    const uint8_t* source = work.Row(y);
    std::fill_n(bits, workWords, 0);
    bool inked = false;
    for (int32_t x = 0; x < workWidth; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, source + x, sizeof eight);
      if (eight == 0) continue;
      bits[x / kBits] |= uint64_t(InkedBytes(eight)) << (x % kBits);
      inked = true;
    }
    if (!inked) continue;
    for (size_t level = 0; level < levels; ++level) std::fill_n(widened(level, y), words, 0);
    for (int32_t x = NextBit(bits, 0, workWidth, true); x < workWidth;) {
      const int32_t end = NextBit(bits, x, workWidth, false);
      m_rowInked[size_t(y)] = 1;
      for (size_t level = 0; level < levels; ++level) {
        const int32_t h = m_levels[level];
        SetBits(widened(level, y), c + x - h, c + end + h);
      }
      x = NextBit(bits, end, workWidth, true);
    }
  }

  // Each inked row ORs its widened rows into the buffer rows at distances −c to c (those the disc
  // reaches); every buffer row is then spread into bytes, eight cells at a time (the row's pitch
  // takes whole words).
  int32_t reachRows = c;
  while (reachRows > 0 && m_levelOf[size_t(reachRows)] < 0) --reachRows;
  m_bufferBits.assign(size_t(bufferHeight) * words, 0);
  for (int32_t y = 0; y < workHeight; ++y) {
    if (!m_rowInked[size_t(y)]) continue;
    uint64_t* to = m_bufferBits.data() + size_t(y + c - reachRows) * words;
    for (int32_t d = -reachRows; d <= reachRows; ++d, to += words) {
      const uint64_t* from = widened(size_t(m_levelOf[size_t(d < 0 ? -d : d)]), y);
      for (size_t i = 0; i < words; ++i) to[i] |= from[i];
    }
  }
  for (int32_t t = 0; t < bufferHeight; ++t) {
    const uint64_t* row = m_bufferBits.data() + size_t(t) * words;
    uint8_t* out = m_surface.Row(t);
    for (int32_t x = 0; x < bufferWidth; x += 8) {
      const uint32_t eight = uint32_t(row[x / kBits] >> (x % kBits)) & 0xFF;
      if (eight == 0) continue;
      uint64_t cells;
      std::memcpy(&cells, out + x, sizeof cells);
      cells |= kSpread[eight];
      std::memcpy(out + x, &cells, sizeof cells);
    }
  }
}
