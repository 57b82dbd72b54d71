// The macroblock layer: headers of predicted macroblocks, motion components and the DC
// differentials of intra macroblocks.
#include "movie/macro_block_decoder.h"

#include <cstring>

#include "movie/code_reader.h"
#include "movie/picture_codes.h"

namespace movie {

void CMacroBlockDecoder::Reset() {
  m_scale = 1;
  ResetPredictors();
  ResetMotion();
}

void CMacroBlockDecoder::ReadIntraScale(CBitReader& reader) {
  if (reader.Read(1)) m_scale = int(reader.Read(codes::kQuantiserScaleBits));
}

int CMacroBlockDecoder::ReadMotionComponent(CBitReader& reader, int p, int residualBits) {
  const int m = codes::ReadMotionMagnitude(reader);
  if (m == 0) return p;
  const bool negative = reader.Read(1) != 0;
  const int v = int(reader.Read(residualBits));
  const int difference = ((m - 1) << residualBits) + v + 1;
  p += negative ? -difference : difference;
  // p stays within +-32 x 2^r before the wrap (|p| <= 16 x 2^r and the difference as well).
  const int limit = 16 << residualBits;
  if (p < -limit)
    p += 2 * limit;
  else if (p > limit - 1)
    p -= 2 * limit;
  return p;
}

void CMacroBlockDecoder::ReadHeader(CBitReader& reader, int residualBits) {
  m_type = codes::ReadMacroBlockType(reader);
  if (m_type & codes::kMotion) {
    m_motionX = ReadMotionComponent(reader, m_motionX, residualBits);
    m_motionY = ReadMotionComponent(reader, m_motionY, residualBits);
  } else {
    ResetMotion();
  }
  m_pattern = (m_type & codes::kPattern) ? codes::ReadPattern(reader) & 63 : 0;
  if (m_type & codes::kQuantiser) m_scale = int(reader.Read(codes::kQuantiserScaleBits));
  m_skip = codes::ReadSkipRun(reader);
}

bool CMacroBlockDecoder::DecodeIntra(CBitReader& reader) {
  for (int b = 0; b < 6; ++b) {
    const int component = b < 4 ? 0 : b - 3;
    const int size = b < 4 ? codes::ReadLumaDcSize(reader) : codes::ReadChromaDcSize(reader);
    int difference = 0;
    if (size > 0) {
      const int v = int(reader.Read(size));
      difference = (v >> (size - 1)) == 0 ? v + 1 - (1 << size) : v;
    }
    // The predictor's drift is bounded by the macroblock count (at most 4 x 256 x 256 x 255),
    // so 8 x predictor stays far inside 32 bits.
    m_dc[component] += difference;
    if (!m_blockDecoder.DecodeIntra(reader, m_scale, 8 * m_dc[component], m_blocks[b]))
      return false;
  }
  return true;
}

bool CMacroBlockDecoder::DecodeNonIntra(CBitReader& reader) {
  for (int b = 0; b < 6; ++b) {
    if (m_pattern & (0x20 >> b)) {
      if (!m_blockDecoder.DecodeNonIntra(reader, m_scale, m_blocks[b])) return false;
    } else {
      std::memset(m_blocks[b], 0, sizeof m_blocks[b]);
    }
  }
  return true;
}

}  // namespace movie
