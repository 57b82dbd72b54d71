// CBlockDecoder: one 8 x 8 block from its run/level codes: dequantisation with the movie's
// matrices, the coefficient store with its premultipliers, and the integer inverse transform
// (or the DC-only shortcut).
#pragma once

#include <cstdint>

#include "movie/bit_reader.h"

namespace movie {

class CBlockDecoder {
 public:
  // Both matrices are 64 bytes in natural order (row x 8 + column); copied.
  void SetMatrices(const uint8_t* intra, const uint8_t* nonIntra);

  // Each decodes the next block into 64 samples; false when a run passes index 63.
  bool DecodeIntra(CBitReader& reader, int scale, int dcValue, int16_t* out);
  bool DecodeNonIntra(CBitReader& reader, int scale, int16_t* out);

  // The inverse transform of 64 premultiplied coefficients (natural order) into samples.
  static void InverseTransform(int32_t* coefficients, int16_t* out);
  // Clamps and makes odd a dequantised value and stores it premultiplied at scan index n.
  void Store(int n, int32_t d);
  const int32_t* Coefficients() const { return m_coefficients; }

 private:
  void Clear();
  void Output(int16_t* out);

  uint8_t m_intra[64] = {};
  uint8_t m_nonIntra[64] = {};
  int32_t m_coefficients[64] = {};
  int m_last = 0;  // scan index of the last stored coefficient
};

}  // namespace movie
