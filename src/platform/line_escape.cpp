// The escaping of control characters and line feeds shared by every line sink.
#include "platform/line_escape.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/codepage.h"

namespace platform {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

uint64_t Load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether some byte of the eight is below 0x20, or is 0x7F, 0xC2 or 0xE2: the bytes that may need
// escaping (exact, with no byte taken for another).
bool MayEscapeIn(uint64_t w) {
  const uint64_t below = (w - 0x20 * kOnes) & ~w;
  const uint64_t del = w ^ (0x7F * kOnes);
  const uint64_t c2 = w ^ (0xC2 * kOnes);
  const uint64_t e2 = w ^ (0xE2 * kOnes);
  return ((below | ((del - kOnes) & ~del) | ((c2 - kOnes) & ~c2) | ((e2 - kOnes) & ~e2)) &
          kHighs) != 0;
}

bool AllAscii(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (Load(text.data() + i) & kHighs) return false;
  for (; i < text.size(); ++i)
    if (static_cast<uint8_t>(text[i]) >= 0x80) return false;
  return true;
}

bool IsC1At(std::string_view s, size_t i) {
  return static_cast<uint8_t>(s[i]) == 0xC2 && i + 1 < s.size() &&
         static_cast<uint8_t>(s[i + 1]) >= 0x80 && static_cast<uint8_t>(s[i + 1]) <= 0x9F;
}

/* Whether a character at i is one that moves lines or reorders what a terminal shows: U+2028 and
 * U+2029 (a line and a paragraph end to a reader that splits on Unicode's line ends), the bidi
 * embeddings and overrides U+202A..U+202E (E2 80 A8..AE) and the isolates U+2066..U+2069
 * (E2 81 A6..A9). */
bool IsLayoutControlAt(std::string_view s, size_t i) {
  if (static_cast<uint8_t>(s[i]) != 0xE2 || i + 2 >= s.size()) return false;
  const auto mid = static_cast<uint8_t>(s[i + 1]), last = static_cast<uint8_t>(s[i + 2]);
  return (mid == 0x80 && last >= 0xA8 && last <= 0xAE) ||
         (mid == 0x81 && last >= 0xA6 && last <= 0xA9);
}

// A line feed at i, or a carriage return just before one: the bytes of that line break; else 0.
size_t LineBreakAt(std::string_view s, size_t i) {
  if (s[i] == '\n') return 1;
  return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 0;
}

// Whether the byte at i is written as it is.
bool KeptAt(std::string_view s, size_t i, LineFeeds feeds) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (b == 0xC2) return !IsC1At(s, i);
  if (b == 0xE2) return !IsLayoutControlAt(s, i);
  if (b >= 0x20 && b != 0x7F) return true;
  if (b == '\t') return true;
  return feeds == LineFeeds::kEndLines && LineBreakAt(s, i) != 0;
}

bool MayEscape(uint8_t b) { return b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xE2; }

#if defined(__SSE2__)
// The bytes of the sixteen that may need escaping, as a bit each.
unsigned MayEscapeMask(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  const __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
  const __m128i c2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC2)));
  const __m128i e2 = _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xE2)));
  return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(below, del), _mm_or_si128(c2, e2))));
}
#endif

// The first byte at or after i that may need escaping; the size when none. Sixteen or eight
// bytes at a time: most text needs none.
size_t NextMayEscape(std::string_view s, size_t i) {
#if defined(__SSE2__)
  if (s.size() >= 16) {
    for (; i + 16 <= s.size(); i += 16)
      if (const unsigned mask = MayEscapeMask(s.data() + i)) return i + size_t(__builtin_ctz(mask));
    if (i == s.size()) return i;
    // The last sixteen bytes, less those already looked at.
    const size_t last = s.size() - 16;
    const unsigned mask = MayEscapeMask(s.data() + last) >> (i - last);
    return mask ? i + size_t(__builtin_ctz(mask)) : s.size();
  }
#endif
  for (; i + 8 <= s.size() && !MayEscapeIn(Load(s.data() + i)); i += 8) {
  }
  for (; i < s.size(); ++i)
    if (MayEscape(static_cast<uint8_t>(s[i]))) return i;
  return i;
}

// The first byte at or after i that is not written as it is; the size when none.
size_t SkipKept(std::string_view s, size_t i, LineFeeds feeds) {
  for (;;) {
    i = NextMayEscape(s, i);
    if (i == s.size() || !KeptAt(s, i, feeds)) return i;
    ++i;
  }
}

// Appends the escape of what starts at i (which KeptAt refused); answers the bytes it stands for.
size_t AppendEscape(std::string& out, std::string_view s, size_t i) {
  if (const size_t n = LineBreakAt(s, i)) {
    out += "\\n";
    return n;
  }
  const auto b = static_cast<uint8_t>(s[i]);
  if (b == 0xC2 || b == 0xE2) {
    // A character: its code point as \uNNNN, from two bytes (U+0080..U+07FF) or three.
    const size_t n = b == 0xC2 ? 2 : 3;
    unsigned point = b & (n == 2 ? 0x1Fu : 0x0Fu);
    for (size_t k = 1; k < n; ++k) point = (point << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3Fu);
    const char escaped[] = {'\\',
                            'u',
                            kHex[point >> 12],
                            kHex[(point >> 8) & 15],
                            kHex[(point >> 4) & 15],
                            kHex[point & 15]};
    out.append(escaped, sizeof escaped);
    return n;
  }
  const char escaped[] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
  out.append(escaped, sizeof escaped);
  return 1;
}

}  // namespace

std::string_view EscapeUtf8Line(std::string_view utf8, LineFeeds feeds, std::string& scratch) {
  size_t i = SkipKept(utf8, 0, feeds);
  if (i == utf8.size()) return utf8;
  scratch.assign(utf8.substr(0, i));
  while (i < utf8.size()) {
    i += AppendEscape(scratch, utf8, i);
    const size_t next = SkipKept(utf8, i, feeds);
    scratch.append(utf8.substr(i, next - i));
    i = next;
  }
  return scratch;
}

std::string EscapedLine(std::string utf8Line) {
  std::string scratch;
  const std::string_view shown = EscapeUtf8Line(utf8Line, LineFeeds::kInsideLine, scratch);
  return shown.data() == utf8Line.data() ? utf8Line : scratch;
}

std::string_view EscapeControlBytes(std::string_view sysText, LineFeeds feeds, std::string& scratch,
                                    std::string* utf8) {
  // ASCII is UTF-8 as it stands in every code page the runtime reads.
  if (AllAscii(sysText)) {
    const std::string_view shown = EscapeUtf8Line(sysText, feeds, scratch);
    if (utf8) utf8->assign(shown);
    return shown;
  }
  std::string converted = ToUtf8(sysText);
  std::string escaped;
  const std::string_view shown = EscapeUtf8Line(converted, feeds, escaped);
  if (shown.data() == converted.data()) {
    if (utf8) *utf8 = std::move(converted);
    return sysText;
  }
  scratch = FromUtf8(shown);
  if (utf8) *utf8 = std::move(escaped);
  return scratch;
}

void AppendLineFeedsEscaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t next = text.find('\n', i);
    if (next == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    const size_t end = next > i && text[next - 1] == '\r' ? next - 1 : next;
    out.append(text.substr(i, end - i));
    out += "\\n";
    i = next + 1;
  }
}

}  // namespace platform
