// The picture codes: literal code words decode to the symbols the format gives, the tables are
// complete prefix codes, and escapes carry their levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/code_reader.h"
#include "support/movie_bit_writer.h"

namespace {

using namespace movie;
namespace codes = movie::codes;

// A reader over the bits written as text.
struct Bits {
  // The order of the members matters: reader points into bytes, so bytes has to be declared, and
  // with that initialised, first. A copy of a Bits would keep a reader on the source's vector.
  explicit Bits(const std::string& text) : bytes(omrtest::MovieBitWriter().Code(text).Bytes()) {}
  std::vector<uint8_t> bytes;
  CBitReader reader{bytes.data(), bytes.size()};
};

// A pattern of 63 has its own word, "110011"; the answer -1 belongs to the eight ones, which the
// table check below adds as a word outside the groups.
TEST(PictureCodesTest, PatternCodes) {
  const struct {
    const char* bits;
    int pattern;
  } cases[] = {{"000", 60},       {"0010", 4},      {"01100", 1}, {"110011", 63},
               {"111111101", 59}, {"11111111", -1}, {"0101", 32}, {"11111011", 58},
               {"111111000", 27}, {"1101000", 5}};
  for (const auto& c : cases) {
    Bits in(c.bits);
    EXPECT_EQ(codes::ReadPattern(in.reader), c.pattern) << c.bits;
    // The position is checked as well as the value: a right symbol with a wrong length would shift
    // every code that follows it in a picture.
    EXPECT_EQ(in.reader.BitPosition(), std::string(c.bits).size()) << c.bits;
  }
}

TEST(PictureCodesTest, CoefficientCodes) {
  const struct {
    // The last bit is the sign, 1 for negative: "10101" is the word 1010 and a 1, so run 0 and
    // level -2. The end of block "00" has no sign bit.
    const char* bits;  // code and sign bit
    int run, level;
    bool end;
  } cases[] = {
      {"1000", 1, 1, false},
      {"10101", 0, -2, false},
      {"1101110", 1, 2, false},
      {"1111111111111110", 31, 1, false},
      {"00", 0, 0, true},
      {"011", 0, -1, false},
      {"1111111111000000", 0, 32, false},
      {"111111111011110", 0, 31, false},
  };
  for (const auto& c : cases) {
    Bits in(c.bits);
    const codes::Coefficient got = codes::ReadNextCoefficient(in.reader);
    EXPECT_EQ(got.end, c.end) << c.bits;
    // The zeros in the end row are fillers, so run and level are compared only for real
    // coefficients.
    if (!c.end) {
      EXPECT_EQ(got.run, c.run) << c.bits;
      EXPECT_EQ(got.level, c.level) << c.bits;
    }
    EXPECT_EQ(in.reader.BitPosition(), std::string(c.bits).size()) << c.bits;
  }
  // The first coefficient of a non-intra block: "0" and the sign is (0, 1); "1..." as above.
  Bits first(
      "01"
      "1000");
  // In first place one 0 bit is the whole word, so "01" is level 1 with a negative sign.
  // ReadNextCoefficient would take the same two bits as a word still waiting for its sign.
  EXPECT_EQ(codes::ReadFirstCoefficient(first.reader).level, -1);
  EXPECT_EQ(first.reader.BitPosition(), 2u);
  const codes::Coefficient second = codes::ReadFirstCoefficient(first.reader);
  EXPECT_EQ(second.run, 1);
  EXPECT_EQ(second.level, 1);
}

TEST(PictureCodesTest, EscapeLevels) {
  // 110110, a 6-bit run, the 8-bit level field L and, for L = 0 and 128, an 8-bit value.
  const struct {
    // The literals are split by field and join into one string. 11001000 is 200 and stays
    // positive, while 00000011 after L = 128 gives 3 - 256 = -253.
    const char* bits;
    int run, level;
  } cases[] = {
      {"110110"
       "000101"
       "00000000"
       "11001000",
       5, 200},  // L = 0: v
      {"110110"
       "111111"
       "10000000"
       "00000011",
       63, -253},  // L = 128: v - 256
      {"110110"
       "000000"
       "11111111",
       0, -1},  // L > 128: L - 256
      {"110110"
       "000000"
       "10000001",
       0, -127},
      {"110110"
       "001010"
       "01111111",
       10, 127},  // otherwise L
  };
  for (const auto& c : cases) {
    Bits in(c.bits);
    const codes::Coefficient got = codes::ReadNextCoefficient(in.reader);
    EXPECT_EQ(got.run, c.run) << c.bits;
    EXPECT_EQ(got.level, c.level) << c.bits;
    // An escape takes 6 + 6 + 8 = 20 bits, or 28 with the extra byte; no sign bit follows the
    // level.
    EXPECT_EQ(in.reader.BitPosition(), std::string(c.bits).size()) << c.bits;
  }
}

TEST(PictureCodesTest, ShortTables) {
  const struct {
    const char* bits;
    int (*read)(CBitReader&);
    int value;
  } cases[] = {
      {"0", codes::ReadMacroBlockType, 10},
      {"111111", codes::ReadMacroBlockType, 24},
      {"11101", codes::ReadMacroBlockType, 26},
      {"111110", codes::ReadMacroBlockType, 17},
      {"100", codes::ReadLumaDcSize, 0},
      {"111111", codes::ReadLumaDcSize, 8},
      {"00", codes::ReadChromaDcSize, 0},
      {"1111111", codes::ReadChromaDcSize, 8},
      {"1111011", codes::ReadMotionMagnitude, 6},
      {"11111011", codes::ReadMotionMagnitude, 9},
      {"11111100", codes::ReadMotionMagnitude, 10},
      {"111111111", codes::ReadMotionMagnitude, 16},
  };
  for (const auto& c : cases) {
    Bits in(c.bits);
    EXPECT_EQ(c.read(in.reader), c.value) << c.bits;
    EXPECT_EQ(in.reader.BitPosition(), std::string(c.bits).size()) << c.bits;
  }
  // Longer runs are a word plus extra bits that count up from its base: 111101 starts at 9 and 11
  // adds 3, giving 12. Eight ones add 35 and another word follows, so the last row is 35 + 35 + 2
  // = 72.
  const struct {
    const char* bits;
    int64_t run;
  } skips[] = {{"0", 0},
               {"1111000", 7},
               {"111101"
                "11",
                12},
               {"1111100"
                "1",
                14},
               {"1111110"
                "111",
                30},
               {"11111110"
                "11",
                34},
               {"11111111"
                "0",
                35},
               {"11111111"
                "11111111"
                "101",
                72}};
  for (const auto& s : skips) {
    Bits in(s.bits);
    EXPECT_EQ(codes::ReadSkipRun(in.reader), s.run) << s.bits;
    EXPECT_EQ(in.reader.BitPosition(), std::string(s.bits).size()) << s.bits;
  }
}

// Every table is a prefix code that covers all bit strings, so a decode always finds a code:
// the code words' 2^-length add up to exactly 1 and no word is a prefix of another.
TEST(PictureCodesTest, TablesAreCompletePrefixCodes) {
  using Word = std::pair<uint32_t, int>;  // bits, length
  auto check = [](const char* name, std::vector<Word> words) {
    // A full code sums to 2^32, one more than 32 bits can hold, hence the 64-bit sum. A word of
    // length 2 adds 2^30.
    uint64_t kraft = 0;  // in units of 2^-32
    for (const Word& w : words) kraft += uint64_t(1) << (32 - w.second);
    EXPECT_EQ(kraft, uint64_t(1) << 32) << name;
    for (const Word& a : words)
      for (const Word& b : words)
        if (&a != &b && a.second <= b.second) {
          // The longer word is cut to the length of the shorter one. Words of equal length are
          // compared too, and the entries are told apart by address, so a duplicate word also
          // fails here.
          EXPECT_NE(b.first >> (b.second - a.second), a.first) << name << ": prefix";
        }
  };
  auto words = [](const auto& table) {
    std::vector<Word> out;
    for (const codes::Compiled& c : table) out.push_back({c.bits, c.length});
    return out;
  };
  check("types", words(codes::kCompiledMacroBlockTypes));
  check("skips", words(codes::kCompiledSkipRuns));
  check("motion", words(codes::kCompiledMotionMagnitudes));
  check("luma dc", words(codes::kCompiledLumaDcSizes));
  check("chroma dc", words(codes::kCompiledChromaDcSizes));
  std::vector<Word> patterns = {{codes::kCompiledAllBlocks.bits, codes::kCompiledAllBlocks.length}};
  // A group stands for count consecutive words of one length, starting at first.
  for (const auto& g : codes::kPatterns.groups)
    for (int k = 0; k < g.count; ++k) patterns.push_back({g.first + uint32_t(k), g.length});
  check("patterns", patterns);
  // End of block and run 0 with level 1 lie outside the groups, and their words are listed without
  // the sign. The escape word is not added here, so the sum comes out only if the groups contain
  // it.
  std::vector<Word> coefficients = {{0b00, 2}, {0b01, 2}};
  for (const auto& g : codes::kCoefficients.groups)
    for (int k = 0; k < g.count; ++k) coefficients.push_back({g.first + uint32_t(k), g.length});
  check("coefficients", coefficients);
}

TEST(PictureCodesTest, BitReaderPastTheEnd) {
  const uint8_t data[] = {0xA5, 0x01, 0x02};
  CBitReader reader(data, sizeof data);
  // The window shows the next 32 bits, first byte highest, with zeros in place of the missing
  // fourth byte.
  EXPECT_EQ(reader.Window(), 0xA5010200u);
  reader.Advance(4);
  // Four bits into A5 01 02 the next twelve are 5, 0, 1; Peek leaves the position where it is.
  EXPECT_EQ(reader.Peek(12), 0x501u);
  // Aligns to byte 1 and reads the two bytes left as a little-endian number.
  EXPECT_EQ(reader.ReadAlignedUInt32(), 0x0201u);
  EXPECT_EQ(reader.Window(), 0u);
  // Moving far past the end is allowed, and later reads must still answer zeros.
  reader.Advance(100);
  EXPECT_EQ(reader.Read(24), 0u);
  EXPECT_EQ(reader.ReadAlignedUInt32(), 0u);
}

}  // namespace
