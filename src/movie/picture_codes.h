// The variable-length codes of the movie picture bitstream, written once as data: the short
// tables as code words, the coded block pattern and the coefficient codes as canonical codes
// built from their length lists. Every code is read from the top of a 32-bit window (bit 31 is
// the next bit of the stream) by comparing its leading bits; no table indexed by bits exists.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace movie::codes {

/* ===== code words given in full ===== */

// A code word written as its bits ("110"), the value it stands for and the number of plain bits
// b that follow it; the symbol is value + b.
struct Word {
  const char* bits;
  int value;
  int extraBits = 0;
};

// Macroblock type flags.
inline constexpr int kIntra = 1;
inline constexpr int kPattern = 2;
inline constexpr int kMotion = 8;
inline constexpr int kQuantiser = 16;

// Macroblock type of predicted pictures.
inline constexpr Word kMacroBlockTypes[] = {
    {"0", kMotion | kPattern},                   // 10
    {"10", kPattern},                            // 2
    {"110", kMotion},                            // 8: no blocks
    {"11100", kIntra},                           // 1
    {"11101", kMotion | kPattern | kQuantiser},  // 26
    {"11110", kPattern | kQuantiser},            // 18
    {"111110", kIntra | kQuantiser},             // 17
    {"111111", kMotion | kQuantiser},            // 24: no blocks
};

// Skip run: the number of macroblocks skipped after the current one. The escape adds
// kSkipEscapeValue and another skip-run code follows.
inline constexpr int kSkipEscape = -1;
inline constexpr int kSkipEscapeValue = 35;
inline constexpr Word kSkipRuns[] = {
    {"0", 0},           {"100", 1},          {"101", 2},
    {"1100", 3},        {"1101", 4},         {"11100", 5},
    {"11101", 6},       {"1111000", 7},      {"1111001", 8},
    {"111101", 9, 2},   {"1111100", 13, 1},  {"1111101", 15, 3},
    {"1111110", 23, 3}, {"11111110", 31, 2}, {"11111111", kSkipEscape},
};

// Motion code magnitude; a magnitude above 0 is followed by a sign bit and the residual bits.
inline constexpr Word kMotionMagnitudes[] = {
    {"0", 0},          {"10", 1},        {"110", 2},          {"1110", 3},
    {"111100", 4},     {"1111010", 5},   {"1111011", 6},      {"1111100", 7},
    {"1111101", 8, 1}, {"11111100", 10}, {"11111101", 11, 1}, {"1111111", 13, 2},
};

// Size in bits of the DC differential of luma and of chroma blocks.
inline constexpr Word kLumaDcSizes[] = {
    {"00", 1},   {"01", 2},    {"100", 0},    {"101", 3},    {"110", 4},
    {"1110", 5}, {"11110", 6}, {"111110", 7}, {"111111", 8},
};
inline constexpr Word kChromaDcSizes[] = {
    {"00", 0},    {"01", 1},     {"10", 2},      {"110", 3},     {"1110", 4},
    {"11110", 5}, {"111110", 6}, {"1111110", 7}, {"1111111", 8},
};

/* ===== canonical codes ===== */

// The symbols of one code length, in code order.
template <class Symbol>
struct LengthGroup {
  int length;
  std::initializer_list<Symbol> symbols;
};

// A canonical prefix code: each group of one length holds count consecutive code words from
// first; symbols[index + k] belongs to first + k.
template <class Symbol, int kSymbols, int kGroups>
struct Canonical {
  struct Group {
    int length;
    uint32_t first;
    int count;
    int index;
  };
  std::array<Group, kGroups> groups;
  std::array<Symbol, kSymbols> symbols;
};

// Builds the canonical code whose first symbol gets firstCode: each further code is the previous
// plus one, shifted left by the growth in length.
template <class Symbol, int kSymbols, int kGroups>
constexpr Canonical<Symbol, kSymbols, kGroups> BuildCanonical(
    uint32_t firstCode, std::initializer_list<LengthGroup<Symbol>> lengths) {
  Canonical<Symbol, kSymbols, kGroups> out{};
  uint32_t code = firstCode;
  int previousLength = 0;
  int index = 0;
  int group = 0;
  for (const LengthGroup<Symbol>& g : lengths) {
    if (previousLength != 0) code <<= (g.length - previousLength);
    out.groups[size_t(group++)] = {g.length, code, int(g.symbols.size()), index};
    for (const Symbol& s : g.symbols) out.symbols[size_t(index++)] = s;
    code += uint32_t(g.symbols.size());
    previousLength = g.length;
  }
  return out;
}

// Coded block pattern: bit 5 is block 0 (the first luma block), bit 0 block 5 (Cr). Canonical
// from 000; the code 11111111 (outside the sequence) stands for all six blocks.
inline constexpr int kAllBlocks = -1;
inline constexpr const char* kAllBlocksCode = "11111111";
inline constexpr auto kPatterns = BuildCanonical<int, 63, 7>(
    0b000, {
               {3, {60}},
               {4, {4, 8, 16, 32}},
               {5, {1, 2, 12, 20, 28, 40, 44, 48, 52, 56, 61, 62}},
               {6, {3, 24, 36, 63}},
               {7, {5, 6, 9, 10, 17, 18, 33, 34}},
               {8, {7,  11, 13, 14, 15, 19, 21, 22, 23, 25, 26, 29, 30, 35,
                    37, 38, 41, 42, 43, 45, 46, 49, 50, 51, 53, 54, 57, 58}},
               {9, {27, 31, 39, 47, 55, 59}},
           });

// A (run, level) pair of the coefficient codes; the escape is the pair kEscape.
struct RunLevel {
  int8_t run;
  int8_t level;
  constexpr bool operator==(const RunLevel&) const = default;
};
inline constexpr RunLevel kEscape = {-1, 0};

// Coefficient codes. "00" ends a block and "01" is (0, 1); the codes that begin with 1 are this
// canonical code from 100, ordered by length, run and level, the escape before the pairs of its
// length. Every pair code is followed by a sign bit (1 = negative). The escape is followed by a
// 6-bit run and an 8-bit level field (kEscapeLevel*). The first coefficient of a non-intra
// block reads "0" + sign as (0, 1) and has no end-of-block code.
inline constexpr const char* kEndOfBlock = "00";
inline constexpr const char* kRunZeroLevelOne = "01";
inline constexpr auto kCoefficients = BuildCanonical<RunLevel, 111, 11>(
    0b100, {
               {3, {{1, 1}}},
               {4, {{0, 2}, {2, 1}}},
               {5, {{0, 3}, {3, 1}, {4, 1}}},
               {6, {kEscape, {1, 2}, {5, 1}, {6, 1}, {7, 1}}},
               {7, {{0, 4}, {2, 2}, {8, 1}, {9, 1}}},
               {8, {{0, 5}, {0, 6}, {1, 3}, {3, 2}, {10, 1}, {11, 1}, {12, 1}, {13, 1}}},
               {10, {{0, 7}, {1, 4}, {2, 3}, {4, 2}, {5, 2}, {14, 1}, {15, 1}, {16, 1}}},
               {12,
                {{0, 8},
                 {0, 9},
                 {0, 10},
                 {0, 11},
                 {1, 5},
                 {2, 4},
                 {3, 3},
                 {4, 3},
                 {6, 2},
                 {7, 2},
                 {8, 2},
                 {17, 1},
                 {18, 1},
                 {19, 1},
                 {20, 1},
                 {21, 1}}},
               {13,
                {{0, 12},
                 {0, 13},
                 {0, 14},
                 {0, 15},
                 {1, 6},
                 {1, 7},
                 {2, 5},
                 {3, 4},
                 {5, 3},
                 {9, 2},
                 {10, 2},
                 {22, 1},
                 {23, 1},
                 {24, 1},
                 {25, 1},
                 {26, 1}}},
               {14,
                {{0, 16},
                 {0, 17},
                 {0, 18},
                 {0, 19},
                 {0, 20},
                 {0, 21},
                 {0, 22},
                 {0, 23},
                 {0, 24},
                 {0, 25},
                 {0, 26},
                 {0, 27},
                 {0, 28},
                 {0, 29},
                 {0, 30},
                 {0, 31}}},
               {15, {{0, 32}, {0, 33}, {0, 34}, {0, 35}, {0, 36}, {0, 37}, {0, 38}, {0, 39},
                     {0, 40}, {1, 8},  {1, 9},  {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14},
                     {1, 15}, {1, 16}, {1, 17}, {1, 18}, {6, 3},  {11, 2}, {12, 2}, {13, 2},
                     {14, 2}, {15, 2}, {16, 2}, {27, 1}, {28, 1}, {29, 1}, {30, 1}, {31, 1}}},
           });

// The escape's fields and the meaning of its level field L: 0 -> an 8-bit value v follows, the
// level is v; 128 -> v follows, the level is v - 256; above 128 -> L - 256; otherwise L.
inline constexpr int kEscapeRunBits = 6;
inline constexpr int kEscapeLevelBits = 8;
inline constexpr int kEscapeLevelFollows = 0;
inline constexpr int kEscapeNegativeFollows = 128;

/* ===== block tables ===== */

// Scan index to natural position (row x 8 + column).
inline constexpr uint8_t kZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Inverse-transform premultipliers by natural position: P[i][j] is the integer nearest to
// 32 x s(i) x s(j), s(0) = 1, s(k) = sqrt(2) x cos(k x pi / 16).
inline constexpr uint8_t kPremultipliers[64] = {
    32, 44, 42, 38, 32, 25, 17, 9,   //
    44, 62, 58, 52, 44, 35, 24, 12,  //
    42, 58, 55, 49, 42, 33, 23, 12,  //
    38, 52, 49, 44, 38, 30, 20, 10,  //
    32, 44, 42, 38, 32, 25, 17, 9,   //
    25, 35, 33, 30, 25, 20, 14, 7,   //
    17, 24, 23, 20, 17, 14, 9,  5,   //
    9,  12, 12, 10, 9,  7,  5,  2,   //
};

/* ===== other fields ===== */

inline constexpr int kQuantiserScaleBits = 5;
// Predicted picture header byte: bit 7 full-pixel flag, bits 6-4 residual size r.
inline constexpr int kFullPixelBit = 0x80;
inline constexpr int kResidualShift = 4;
inline constexpr int kResidualMask = 7;

}  // namespace movie::codes
