// The movie bit writer: each symbol is looked up in the decoder's own code tables, so the
// writer and the decoder share one description of the codes.
#include "support/movie_bit_writer.h"

#include <cstdlib>
#include <stdexcept>

#include "movie/picture_codes.h"

namespace omrtest {

namespace {

namespace codes = movie::codes;

// One table word covers 2^extraBits neighbouring symbols, and extra tells which one. A word with
// value 5 and 2 extra bits covers 5 to 8, so symbol 7 gives extra 2. The caller writes the extra
// bits after the word; a symbol outside every range throws.
template <size_t N>
std::string WordFor(const codes::Word (&table)[N], int symbol, int& extra, int& extraBits) {
  for (const codes::Word& w : table) {
    if (symbol >= w.value && symbol < w.value + (1 << w.extraBits)) {
      extra = symbol - w.value;
      extraBits = w.extraBits;
      return w.bits;
    }
  }
  throw std::invalid_argument("no code for the symbol");
}

// The canonical code word of symbol index i.
template <class C>
std::string CanonicalBits(const C& code, int index) {
  // Within a group all words have the same length and count up from first. With first 4, length 4
  // and group index 3, symbol index 5 gives 4 + 2 = 6, written "0110".
  for (const auto& g : code.groups) {
    if (index >= g.index && index < g.index + g.count) {
      const uint32_t bits = g.first + uint32_t(index - g.index);
      std::string out;
      for (int b = g.length - 1; b >= 0; --b) out += ((bits >> b) & 1) ? '1' : '0';
      return out;
    }
  }
  throw std::invalid_argument("no canonical code");
}

// The number of bits the magnitude needs: 0 gives 0, 1 gives 1, -5 gives 3 and 8 gives 4.
int DcSize(int difference) {
  int size = 0;
  while ((std::abs(difference) >> size) != 0) ++size;
  return size;
}

}  // namespace

// Writes the low n bits, highest first; bits of value above them are ignored, and n of 0 writes
// nothing.
MovieBitWriter& MovieBitWriter::Bits(uint32_t value, int n) {
  for (int b = n - 1; b >= 0; --b) m_bits.push_back(((value >> b) & 1) != 0);
  return *this;
}

MovieBitWriter& MovieBitWriter::Code(const std::string& bits) {
  for (char c : bits) m_bits.push_back(c == '1');
  return *this;
}

// Pads with zero bits to a byte boundary, then writes the lowest byte first: 0x01020304 becomes 04
// 03 02 01.
MovieBitWriter& MovieBitWriter::AlignedUInt32(uint32_t value) {
  while (m_bits.size() % 8) m_bits.push_back(false);
  for (int i = 0; i < 4; ++i) Bits((value >> (8 * i)) & 0xFF, 8);
  return *this;
}

// A negative q writes a single 0 bit and no scale.
MovieBitWriter& MovieBitWriter::IntraScale(int q) {
  if (q < 0) return Code("0");
  return Code("1").Scale(q);
}

MovieBitWriter& MovieBitWriter::MacroBlockType(int flags) {
  int extra = 0, extraBits = 0;
  return Code(WordFor(codes::kMacroBlockTypes, flags, extra, extraBits));
}

MovieBitWriter& MovieBitWriter::Motion(int magnitude, bool negative, int residual, int r) {
  int extra = 0, extraBits = 0;
  Code(WordFor(codes::kMotionMagnitudes, magnitude, extra, extraBits))
      .Bits(uint32_t(extra), extraBits);
  // A zero magnitude has neither sign nor residual, so both arguments are then ignored.
  if (magnitude > 0) Bits(negative ? 1 : 0, 1).Bits(uint32_t(residual), r);
  return *this;
}

MovieBitWriter& MovieBitWriter::Pattern(int pattern) {
  // This pattern has a code of its own outside the canonical table, so it is tested before the
  // search.
  if (pattern == codes::kAllBlocks) return Code(codes::kAllBlocksCode);
  for (size_t i = 0; i < codes::kPatterns.symbols.size(); ++i)
    if (codes::kPatterns.symbols[i] == pattern)
      return Code(CanonicalBits(codes::kPatterns, int(i)));
  throw std::invalid_argument("no pattern code");
}

MovieBitWriter& MovieBitWriter::SkipRun(int64_t count) {
  // Each escape word stands for kSkipEscapeValue skips. The remainder is written even when it is
  // 0, since the run ends with an ordinary word: twice the escape value plus 5 gives two escapes
  // and the word for 5.
  while (count >= codes::kSkipEscapeValue) {
    Code("11111111");
    count -= codes::kSkipEscapeValue;
  }
  int extra = 0, extraBits = 0;
  return Code(WordFor(codes::kSkipRuns, int(count), extra, extraBits))
      .Bits(uint32_t(extra), extraBits);
}

MovieBitWriter& MovieBitWriter::LumaDc(int difference) {
  const int size = DcSize(difference);
  int extra = 0, extraBits = 0;
  Code(WordFor(codes::kLumaDcSizes, size, extra, extraBits));
  // A positive difference is stored as it is, with its top bit set; a negative one is shifted up
  // so that its top bit is clear. With size 3, 5 is written 101 and -5 becomes -5 - 1 + 8 = 2,
  // written 010.
  if (size > 0) Bits(uint32_t(difference > 0 ? difference : difference - 1 + (1 << size)), size);
  return *this;
}

// Same value coding as LumaDc; only the table of size words differs.
MovieBitWriter& MovieBitWriter::ChromaDc(int difference) {
  const int size = DcSize(difference);
  int extra = 0, extraBits = 0;
  Code(WordFor(codes::kChromaDcSizes, size, extra, extraBits));
  if (size > 0) Bits(uint32_t(difference > 0 ? difference : difference - 1 + (1 << size)), size);
  return *this;
}

MovieBitWriter& MovieBitWriter::Coefficient(int run, int level, bool first) {
  const bool negative = level < 0;
  const int magnitude = std::abs(level);
  // Run 0 with level 1 or -1 has a shorter word when it opens a block, so first must be true for
  // exactly the block's first coefficient.
  if (run == 0 && magnitude == 1) return Code(first ? "0" : "01").Bits(negative, 1);
  for (size_t i = 0; i < codes::kCoefficients.symbols.size(); ++i) {
    const codes::RunLevel p = codes::kCoefficients.symbols[i];
    // The escape marker sits in the same table and must not be taken for a real run and level.
    if (p.run == run && p.level == magnitude && !(p == codes::kEscape))
      return Code(CanonicalBits(codes::kCoefficients, int(i))).Bits(negative, 1);
  }
  // Pairs without a table word are escaped, and level must lie in -256 to 255. Up to 127 either
  // way one byte is enough: -3 is sent as 253. Beyond that a marker byte and a second byte are
  // used: -200 gives 128 then 56, and 200 gives 0 then 200.
  if (level >= 1 && level <= 127) return Escape(run, level);
  if (level >= -127 && level <= -1) return Escape(run, level + 256);
  if (level >= -256 && level <= -128) return Escape(run, 128, level + 256);
  return Escape(run, 0, level);  // 0 and 128-255
}

MovieBitWriter& MovieBitWriter::Escape(int run, int field, int value) {
  for (size_t i = 0; i < codes::kCoefficients.symbols.size(); ++i)
    if (codes::kCoefficients.symbols[i] == codes::kEscape)
      Code(CanonicalBits(codes::kCoefficients, int(i)));
  Bits(uint32_t(run), 6).Bits(uint32_t(field), 8);
  // Only the fields 0 and 128 announce a second byte; with any other field, value is not written.
  if (field == 0 || field == 128) Bits(uint32_t(value), 8);
  return *this;
}

std::vector<uint8_t> MovieBitWriter::Bytes() const {
  // Rounds up to whole bytes, the unused low bits of the last one staying 0: 9 bits take 2 bytes.
  std::vector<uint8_t> out((m_bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < m_bits.size(); ++i)
    if (m_bits[i]) out[i / 8] |= uint8_t(0x80 >> (i % 8));
  return out;
}

std::vector<uint8_t> FlatIntraPicture(uint32_t timeMs, int width, int height, int y, int cb,
                                      int cr) {
  // A DC-only intra block of predictor p outputs p - 1 (8p is even and is stored as 8p - 1).
  MovieBitWriter w;
  w.AlignedUInt32(timeMs);
  // Macroblocks are 16 by 16 and partial ones count whole, so a width of 17 takes two columns.
  const int count = ((width + 15) / 16) * ((height + 15) / 16);
  // The predictors start at 128 and carry over from block to block. For y = 100 the first luma
  // difference is 101 - 128 = -27 and every later one is 0.
  int py = 128, pcb = 128, pcr = 128;
  for (int i = 0; i < count; ++i) {
    w.IntraScale(-1);
    for (int b = 0; b < 4; ++b) {
      w.LumaDc(y + 1 - py).EndOfBlock();
      py = y + 1;
    }
    w.ChromaDc(cb + 1 - pcb).EndOfBlock();
    pcb = cb + 1;
    w.ChromaDc(cr + 1 - pcr).EndOfBlock();
    pcr = cr + 1;
  }
  return w.Bytes();
}

std::vector<uint8_t> CopyPredictedPicture(uint32_t timeMs, int width, int height) {
  MovieBitWriter w;
  w.AlignedUInt32(timeMs).Bits(0, 8);
  const int count = ((width + 15) / 16) * ((height + 15) / 16);
  // Only the first macroblock is coded, with zero motion; one run skips the rest. At 64x48 there
  // are 12, so the run is 11.
  w.MacroBlockType(codes::kMotion).Motion(0).Motion(0).SkipRun(count - 1);
  return w.Bytes();
}

std::vector<uint8_t> DeltaPredictedPicture(uint32_t timeMs, int width, int height, int level) {
  // With a flat non-intra matrix of 16 and scale 8, a DC-only block of level L adds 2L.
  MovieBitWriter w;
  w.AlignedUInt32(timeMs).Bits(0, 8);
  const int count = ((width + 15) / 16) * ((height + 15) / 16);
  for (int i = 0; i < count; ++i) {
    // The scale is written once, with the first macroblock; the later ones rely on it staying in
    // force.
    if (i == 0)
      w.MacroBlockType(codes::kPattern | codes::kQuantiser).Pattern(-1).Scale(8);
    else
      w.MacroBlockType(codes::kPattern).Pattern(-1);
    w.SkipRun(0);
    // Each block holds a single coefficient, which is therefore its first. The level is written in
    // full each time, not as a difference from the block before.
    for (int b = 0; b < 6; ++b) w.Coefficient(0, level, true).EndOfBlock();
  }
  return w.Bytes();
}

}  // namespace omrtest
