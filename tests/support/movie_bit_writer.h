// A bit writer for movie picture chunks: encodes chosen symbols with the picture codes
// (scales, DC sizes and differentials, run/level pairs and escapes, macroblock types, motion
// components, patterns, skip runs), most significant bit first, and a few whole pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace omrtest {

class MovieBitWriter {
 public:
  // The low n bits of value (n up to 32).
  MovieBitWriter& Bits(uint32_t value, int n);
  // A code written as text, e.g. "1101".
  MovieBitWriter& Code(const std::string& bits);
  // Pads to a byte, then 4 bytes little-endian (the time stamp).
  MovieBitWriter& AlignedUInt32(uint32_t value);

  MovieBitWriter& Scale(int q) { return Bits(uint32_t(q), 5); }
  // The optional scale of an intra picture's macroblock: "0", or "1" and 5 bits.
  MovieBitWriter& IntraScale(int q);
  MovieBitWriter& MacroBlockType(int flags);
  // One motion component: magnitude m (0-16), then when m > 0 the sign and r residual bits v.
  MovieBitWriter& Motion(int magnitude, bool negative = false, int residual = 0, int r = 0);
  // A coded block pattern (1-63) or -1 for all six blocks.
  MovieBitWriter& Pattern(int pattern);
  // Skipped macroblocks, with escapes for 35 and more.
  MovieBitWriter& SkipRun(int64_t count);
  // DC size code and differential of a luma or chroma block.
  MovieBitWriter& LumaDc(int difference);
  MovieBitWriter& ChromaDc(int difference);
  // A (run, level) pair with its sign, by its code or an escape; first: the first coefficient
  // of a non-intra block (where (0, +-1) is "0" and a sign).
  MovieBitWriter& Coefficient(int run, int level, bool first = false);
  // An escape with its raw level field L (and the value v that follows for L = 0 or 128).
  MovieBitWriter& Escape(int run, int field, int value = 0);
  MovieBitWriter& EndOfBlock() { return Code("00"); }

  // The bytes, the last one padded with zero bits.
  std::vector<uint8_t> Bytes() const;
  size_t BitCount() const { return m_bits.size(); }

 private:
  std::vector<bool> m_bits;
};

// Whole picture chunks (time stamp included) for a movie of width x height.
// An intra picture whose every sample decodes to y, cb, cr (each 1-254), scale never sent.
std::vector<uint8_t> FlatIntraPicture(uint32_t timeMs, int width, int height, int y, int cb,
                                      int cr);
// A predicted picture that copies its reference: one macroblock with a zero vector and no
// blocks, the rest skipped.
std::vector<uint8_t> CopyPredictedPicture(uint32_t timeMs, int width, int height);
// A predicted picture that adds 2 x level (1-40) to every sample of its reference.
std::vector<uint8_t> DeltaPredictedPicture(uint32_t timeMs, int width, int height, int level);

}  // namespace omrtest
