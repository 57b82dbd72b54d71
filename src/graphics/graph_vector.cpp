// SSE2 row kernels (plain code elsewhere) and the MMX-path blend formula.
#include "graphics/graph_vector.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graph::vector {

namespace {

// Halving the alpha keeps (a >> 1) × (s − d) inside a signed 16-bit lane.
inline uint8_t HalfAlphaStep(int d, int s, int a) {
  // The shift rounds down, so with a = 255 going from 100 to 200 gives 100 + (12700 >> 7) = 199,
  // while going from 200 to 100 gives 200 - 100 = 100.
  return uint8_t(d + (((a >> 1) * (s - d)) >> 7));
}

// The aligned SSE2 store faults on an address that is not a multiple of 16.
inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

}  // namespace

void CopyWholePixels(uint8_t* dst, const uint8_t* src, int32_t count) {
  while (count > 0) {
#if defined(__SSE2__)
    // Single pixels are copied until dst is aligned: 10 pixels from an address ending in 8 go as 2
    // singles and 2 blocks of 4. A dst that is not a multiple of 4 never aligns and goes pixel by
    // pixel throughout.
    if (count >= 4 && Aligned16(dst)) {
      _mm_store_si128(reinterpret_cast<__m128i*>(dst),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
      dst += 16;
      src += 16;
      count -= 4;
      continue;
    }
#endif
    std::memcpy(dst, src, 4);
    dst += 4;
    src += 4;
    --count;
  }
}

void FillWholePixels(uint8_t* dst, uint32_t value, int32_t count) {
  // Lowest byte first, the order the SSE2 store writes, so both paths fill alike: 0x11223344
  // becomes 44 33 22 11.
  uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                      uint8_t(value >> 24)};
#if defined(__SSE2__)
  const __m128i block = _mm_set1_epi32(int32_t(value));
#endif
  while (count > 0) {
#if defined(__SSE2__)
    if (count >= 4 && Aligned16(dst)) {
      _mm_store_si128(reinterpret_cast<__m128i*>(dst), block);
      dst += 16;
      count -= 4;
      continue;
    }
#endif
    std::memcpy(dst, bytes, 4);
    dst += 4;
    --count;
  }
}

void AlphaBlendSse2(uint8_t* dst, const uint8_t* src, int32_t count) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // Clears byte 3 of each pixel, as the scalar tail does.
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  for (; count >= 4; count -= 4, dst += 16, src += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i halves[2];
    for (int k = 0; k < 2; ++k) {
      const __m128i s16 = k == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      const __m128i d16 = k == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
      // Each pixel's alpha (lane 3 of its four) spread over its lanes, halved.
      __m128i a = _mm_shufflelo_epi16(s16, 0xFF);
      a = _mm_shufflehi_epi16(a, 0xFF);
      a = _mm_srli_epi16(a, 1);
      // Products stay within 127 × 255 = 32385 either way, so the low 16 bits are the whole
      // product; the arithmetic shift keeps the sign when the source is darker.
      const __m128i step = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(s16, d16), a), 7);
      halves[k] = _mm_add_epi16(d16, step);
    }
    const __m128i packed = _mm_packus_epi16(halves[0], halves[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_and_si128(packed, colourMask));
  }
#endif
  // Takes the last 0 to 3 pixels after the blocks, or all of them without SSE2, with the same
  // results.
  for (; count > 0; --count, dst += 4, src += 4) {
    const int a = src[3];
    for (int c = 0; c < 3; ++c) dst[c] = HalfAlphaStep(dst[c], src[c], a);
    dst[3] = 0;
  }
}

void AlphaBlendMmx(uint8_t* dst, const uint8_t* src, int32_t count) {
  for (; count > 0; --count, dst += 4, src += 4) {
    const int a = src[3];
    // Byte 3 is blended by its own alpha too, instead of being zeroed: 128 over 0 gives 64.
    for (int c = 0; c < 4; ++c) dst[c] = HalfAlphaStep(dst[c], src[c], a);
  }
}

}  // namespace graph::vector
