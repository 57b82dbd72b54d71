// CMacroBlockDecoder: the state carried from one macroblock to the next within a picture
// (quantiser scale, DC predictors, motion vector) and the six blocks of the current one.
#pragma once

#include <cstdint>

#include "movie/bit_reader.h"
#include "movie/block_decoder.h"

namespace movie {

class CMacroBlockDecoder {
 public:
  CBlockDecoder& Blocks() { return m_blockDecoder; }

  // Picture start: scale 1, DC predictors 128, motion vector 0.
  void Reset();
  void ResetPredictors() { m_dc[0] = m_dc[1] = m_dc[2] = 128; }
  void ResetMotion() { m_motionX = m_motionY = 0; }

  // The optional scale of an intra picture's macroblock: one bit, then 5 bits when it is set.
  void ReadIntraScale(CBitReader& reader);
  // A predicted picture's macroblock header: type, vector, pattern, scale and skip run.
  void ReadHeader(CBitReader& reader, int residualBits);
  // The six blocks with DC differentials; false when a run passes index 63.
  bool DecodeIntra(CBitReader& reader);
  // The blocks the pattern names (the others zero); false when a run passes index 63.
  bool DecodeNonIntra(CBitReader& reader);

  // One motion component: the previous value p plus the coded difference, wrapped at
  // 16 x 2^residualBits.
  static int ReadMotionComponent(CBitReader& reader, int p, int residualBits);

  int Type() const { return m_type; }
  int Pattern() const { return m_pattern; }
  int Scale() const { return m_scale; }
  int MotionX() const { return m_motionX; }
  int MotionY() const { return m_motionY; }
  int64_t SkipRun() const { return m_skip; }
  int Predictor(int component) const { return m_dc[component]; }
  const int16_t* Block(int index) const { return m_blocks[index]; }

 private:
  CBlockDecoder m_blockDecoder;
  int m_scale = 1;
  int m_dc[3] = {128, 128, 128};  // Y, Cb, Cr
  int m_motionX = 0;              // half pixels
  int m_motionY = 0;
  int m_type = 0;
  int m_pattern = 0;
  int64_t m_skip = 0;
  int16_t m_blocks[6][64] = {};
};

}  // namespace movie
