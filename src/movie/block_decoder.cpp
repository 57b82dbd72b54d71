// The block decoder: coefficients, dequantisation and the integer inverse transform.
#include "movie/block_decoder.h"

#include <cstring>

#include "movie/code_reader.h"
#include "movie/picture_codes.h"

namespace movie {

namespace {

/* The transform works in 32-bit two's complement as the format defines it. Damaged streams can
   push sums past 32 bits; the arithmetic is done on unsigned words so that such overflow wraps
   (as the 32-bit arithmetic would) instead of being undefined, and shifts convert back to signed
   to stay arithmetic. */
using Word = uint32_t;

inline Word Shift8(Word v) { return Word(int32_t(v + 128) >> 8); }

// One 8-point pass over x[0], x[stride], ... x[7 * stride], in place.
inline void Transform1D(Word* x, int stride) {
  const Word x0 = x[0], x1 = x[stride], x2 = x[2 * stride], x3 = x[3 * stride];
  const Word x4 = x[4 * stride], x5 = x[5 * stride], x6 = x[6 * stride], x7 = x[7 * stride];
  const Word l = x6 + x2, m = x5 + x3, o = x1 + x7, r = x0 + x4, g = x0 - x4;
  const Word t = Shift8((x1 - x7) * 473u - (x5 - x3) * 196u) - m - o;
  const Word b = Shift8((x2 - x6) * 362u) - l;
  const Word u = t - Shift8((o - m) * 362u);
  const Word c = Word(0) - u - Shift8((x5 - x3) * 473u + (x1 - x7) * 196u);
  x[0] = m + o + r + l;
  x[stride] = t + b + g;
  x[2 * stride] = g - b - u;
  x[3 * stride] = r - l - c;
  x[4 * stride] = c + r - l;
  x[5 * stride] = g + u - b;
  x[6 * stride] = b + g - t;
  x[7 * stride] = r + l - m - o;
}

}  // namespace

void CBlockDecoder::SetMatrices(const uint8_t* intra, const uint8_t* nonIntra) {
  std::memcpy(m_intra, intra, 64);
  std::memcpy(m_nonIntra, nonIntra, 64);
}

void CBlockDecoder::Clear() {
  std::memset(m_coefficients, 0, sizeof m_coefficients);
  m_last = 0;
}

void CBlockDecoder::Store(int n, int32_t d) {
  if (d > 2047) {
    d = 2047;
  } else if (d < -2048) {
    d = -2048;
  } else if ((d & 1) == 0) {
    // Even values move one step towards zero; zero itself becomes 1.
    d = d > 0 ? d - 1 : (d < 0 ? d + 1 : 1);
  }
  const int z = codes::kZigZag[n];
  m_coefficients[z] = d * codes::kPremultipliers[z];
  m_last = n;
}

bool CBlockDecoder::DecodeIntra(CBitReader& reader, int scale, int dcValue, int16_t* out) {
  Clear();
  Store(0, dcValue);
  int n = 1;
  for (;;) {
    const codes::Coefficient c = codes::ReadNextCoefficient(reader);
    if (c.end) break;
    if (n + c.run > 63) return false;
    n += c.run;
    const int z = codes::kZigZag[n];
    Store(n, (int32_t(m_intra[z]) * c.level * scale * 2) / 16);
    ++n;
  }
  Output(out);
  return true;
}

bool CBlockDecoder::DecodeNonIntra(CBitReader& reader, int scale, int16_t* out) {
  Clear();
  codes::Coefficient c = codes::ReadFirstCoefficient(reader);
  int n = 0;
  for (;;) {
    if (n + c.run > 63) return false;
    n += c.run;
    const int z = codes::kZigZag[n];
    const int sign = c.level < 0 ? -1 : 1;
    Store(n, ((2 * c.level + sign) * int32_t(m_nonIntra[z]) * scale) / 16);
    ++n;
    c = codes::ReadNextCoefficient(reader);
    if (c.end) break;
  }
  Output(out);
  return true;
}

void CBlockDecoder::Output(int16_t* out) {
  if (m_last == 0) {
    // Only the DC coefficient: a flat block, without the transform.
    const int16_t v = int16_t(m_coefficients[0] >> 8);
    for (int i = 0; i < 64; ++i) out[i] = v;
    return;
  }
  InverseTransform(m_coefficients, out);
}

void CBlockDecoder::InverseTransform(int32_t* coefficients, int16_t* out) {
  Word x[64];
  for (int i = 0; i < 64; ++i) x[i] = Word(coefficients[i]);
  for (int column = 0; column < 8; ++column) Transform1D(x + column, 8);
  for (int row = 0; row < 8; ++row) {
    Word* line = x + row * 8;
    Transform1D(line, 1);
    for (int k = 0; k < 8; ++k) out[row * 8 + k] = int16_t(int32_t(line[k] + 128) >> 8);
  }
}

}  // namespace movie
