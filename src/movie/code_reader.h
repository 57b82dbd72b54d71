// Reading the codes of picture_codes.h from a bit reader: each code word is found by comparing
// the leading bits of the 32-bit window with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "movie/bit_reader.h"
#include "movie/picture_codes.h"

namespace movie::codes {

// A code word as bits and length.
struct Compiled {
  uint32_t bits;
  int length;
  int value;
  int extraBits;
};

constexpr Compiled CompileWord(const char* bits, int value, int extraBits) {
  Compiled out{0, 0, value, extraBits};
  for (const char* p = bits; *p; ++p) {
    out.bits = (out.bits << 1) | uint32_t(*p == '1');
    ++out.length;
  }
  return out;
}

template <size_t N>
constexpr std::array<Compiled, N> CompileTable(const Word (&words)[N]) {
  std::array<Compiled, N> out{};
  for (size_t i = 0; i < N; ++i)
    out[i] = CompileWord(words[i].bits, words[i].value, words[i].extraBits);
  return out;
}

inline constexpr auto kCompiledMacroBlockTypes = CompileTable(kMacroBlockTypes);
inline constexpr auto kCompiledSkipRuns = CompileTable(kSkipRuns);
inline constexpr auto kCompiledMotionMagnitudes = CompileTable(kMotionMagnitudes);
inline constexpr auto kCompiledLumaDcSizes = CompileTable(kLumaDcSizes);
inline constexpr auto kCompiledChromaDcSizes = CompileTable(kChromaDcSizes);
inline constexpr Compiled kCompiledAllBlocks = CompileWord(kAllBlocksCode, kAllBlocks, 0);

// Reads one code of the table and its plain bits: value + b. The tables are complete prefix
// codes, so some entry always matches.
template <size_t N>
inline int ReadWord(CBitReader& reader, const std::array<Compiled, N>& table) {
  const uint32_t window = reader.Window();
  for (const Compiled& c : table) {
    if ((window >> (32 - c.length)) == c.bits) {
      reader.Advance(c.length);
      return c.value + int(reader.Read(c.extraBits));
    }
  }
  return table[0].value;  // not reached for a complete code
}

// The index of the canonical code at the top of the window and its length; -1 when none fits.
template <class C>
inline int CanonicalIndex(const C& code, uint32_t window, int& length) {
  for (const auto& g : code.groups) {
    const uint32_t v = window >> (32 - g.length);
    if (v - g.first < uint32_t(g.count)) {
      length = g.length;
      return g.index + int(v - g.first);
    }
  }
  return -1;
}

inline int ReadMacroBlockType(CBitReader& reader) {
  return ReadWord(reader, kCompiledMacroBlockTypes);
}

// Macroblocks skipped after the current one, escapes included.
inline int64_t ReadSkipRun(CBitReader& reader) {
  int64_t run = 0;
  for (;;) {
    const int v = ReadWord(reader, kCompiledSkipRuns);
    if (v != kSkipEscape) return run + v;
    run += kSkipEscapeValue;
  }
}

inline int ReadMotionMagnitude(CBitReader& reader) {
  return ReadWord(reader, kCompiledMotionMagnitudes);
}

inline int ReadLumaDcSize(CBitReader& reader) { return ReadWord(reader, kCompiledLumaDcSizes); }
inline int ReadChromaDcSize(CBitReader& reader) { return ReadWord(reader, kCompiledChromaDcSizes); }

// The coded block pattern, kAllBlocks for all six.
inline int ReadPattern(CBitReader& reader) {
  const uint32_t window = reader.Window();
  const Compiled& all = kCompiledAllBlocks;
  if ((window >> (32 - all.length)) == all.bits) {
    reader.Advance(all.length);
    return kAllBlocks;
  }
  int length = 0;
  const int index = CanonicalIndex(kPatterns, window, length);
  reader.Advance(length);
  return index < 0 ? 0 : kPatterns.symbols[size_t(index)];
}

// One coefficient of a block: run and signed level, or the end of the block.
struct Coefficient {
  int run;
  int level;
  bool end;
};

// The pair (or escape) at the top of a window whose top bit is 1.
inline Coefficient ReadCoefficientTail(CBitReader& reader, uint32_t window) {
  int length = 0;
  const int index = CanonicalIndex(kCoefficients, window, length);
  reader.Advance(length);
  const RunLevel pair = kCoefficients.symbols[size_t(index < 0 ? 0 : index)];
  if (pair == kEscape) {
    const int run = int(reader.Read(kEscapeRunBits));
    const int field = int(reader.Read(kEscapeLevelBits));
    int level = field;
    if (field == kEscapeLevelFollows)
      level = int(reader.Read(8));
    else if (field == kEscapeNegativeFollows)
      level = int(reader.Read(8)) - 256;
    else if (field > kEscapeNegativeFollows)
      level = field - 256;
    return {run, level, false};
  }
  const bool negative = reader.Read(1) != 0;
  return {pair.run, negative ? -pair.level : pair.level, false};
}

// The next coefficient of a block after its first.
inline Coefficient ReadNextCoefficient(CBitReader& reader) {
  const uint32_t window = reader.Window();
  if ((window >> 31) == 0) {
    reader.Advance(2);
    if ((window >> 30) == 0) return {0, 0, true};  // 00: end of block
    const bool negative = reader.Read(1) != 0;     // 01: (0, 1)
    return {0, negative ? -1 : 1, false};
  }
  return ReadCoefficientTail(reader, window);
}

// The first coefficient of a non-intra block: "0" is (0, 1); there is no end of block.
inline Coefficient ReadFirstCoefficient(CBitReader& reader) {
  const uint32_t window = reader.Window();
  if ((window >> 31) == 0) {
    reader.Advance(1);
    const bool negative = reader.Read(1) != 0;
    return {0, negative ? -1 : 1, false};
  }
  return ReadCoefficientTail(reader, window);
}

}  // namespace movie::codes
