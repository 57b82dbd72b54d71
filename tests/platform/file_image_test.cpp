// Tests of the little-endian image writer and the bounded image reader.
#include "platform/file_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using Bytes = std::vector<uint8_t>;

// One maker takes all the writes, so the single comparison also proves that values follow each
// other with no padding or length prefix: four 4-byte values, two bools, then 2, 3 and 1 bytes of
// text make 24 bytes.
TEST(FileImageMaker, WritesLittleEndianEncodings) {
  CFileImageMaker maker;
  maker.WriteInt(0x12345678);
  maker.WriteUInt(0x12345678u);
  // In two's complement -2 is 0xFFFFFFFE, so the low byte 0xFE comes first.
  maker.WriteInt(-2);
  maker.WriteFloat(1.0f);
  maker.WriteBool(true);
  maker.WriteBool(false);
  maker.WriteStringBytes("ab");
  maker.WriteString("cd");
  maker.WriteString("");
  EXPECT_EQ(maker.GetImage(), (Bytes{0x78, 0x56, 0x34, 0x12,  // WriteInt
                                     0x78, 0x56, 0x34, 0x12,  // WriteUInt: the same bytes
                                     0xFE, 0xFF, 0xFF, 0xFF,  // -2
                                     0x00, 0x00, 0x80, 0x3F,  // 1.0f
                                     1,    0,                 // bools
                                     'a',  'b',               // no terminator
                                     'c',  'd',  0,           // terminated
                                     0}));                    // empty text: one NUL
}

TEST(FileImageMaker, WriteBytesIgnoresNullAndNonPositiveCounts) {
  const uint8_t data[] = {1, 2, 3};
  CFileImageMaker maker;
  maker.WriteBytes(nullptr, 3);
  maker.WriteBytes(data, 0);
  maker.WriteBytes(data, -1);
  EXPECT_TRUE(maker.GetImage().empty());
  // A valid write after the refused ones shows that they left the maker usable as well as empty.
  maker.WriteBytes(data, 3);
  EXPECT_EQ(maker.GetImage(), (Bytes{1, 2, 3}));
}

TEST(FileImageAnalyser, ReadsBackWhatTheMakerWrote) {
  CFileImageMaker maker;
  maker.WriteString("TAG");
  maker.WriteInt(-123456);
  maker.WriteUInt(0xDEADBEEFu);
  maker.WriteFloat(-2.5f);
  maker.WriteBool(true);
  // The NUL inside the literal ends the text, so only X and Y reach the image. That is why the
  // field is read back with a length of 2 and the raw bytes 5 and 6 follow it directly.
  maker.WriteStringBytes("XY\0\0");
  maker.WriteBytes("\x05\x06", 2);
  const Bytes& image = maker.GetImage();

  // The reader walks the given bytes in place, and GetPosition points into them, so the image must
  // stay alive and unchanged while the reader is in use.
  CFileImageAnalyser reader(image.data(), image.size());
  std::string tag, fixed;
  int32_t i = 0;
  uint32_t u = 0;
  float f = 0;
  bool b = false;
  uint8_t raw[2] = {};
  // The image holds no type marks, so the reads must repeat the order of the writes. ASSERT stops
  // at the first failure, since later reads would start at the wrong byte. The sizes 4 + 4 + 4 + 4
  // + 1 + 2 + 2 add up to 21, which must be the whole image.
  ASSERT_TRUE(reader.ReadString(tag));
  ASSERT_TRUE(reader.ReadInt(i));
  ASSERT_TRUE(reader.ReadUInt(u));
  ASSERT_TRUE(reader.ReadFloat(f));
  ASSERT_TRUE(reader.ReadBool(b));
  ASSERT_TRUE(reader.ReadFixedString(fixed, 2));
  ASSERT_TRUE(reader.ReadBytes(raw, 2));
  EXPECT_EQ(tag, "TAG");
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(u, 0xDEADBEEFu);
  EXPECT_EQ(f, -2.5f);
  EXPECT_TRUE(b);
  EXPECT_EQ(fixed, "XY");
  EXPECT_EQ(raw[0], 5);
  EXPECT_EQ(raw[1], 6);
  EXPECT_EQ(reader.GetPosition(), reader.GetEnd());
  EXPECT_EQ(reader.GetRemaining(), 0u);
}

// Every read kind over a range one byte too short fails, changes nothing and leaves its output
// alone; over a range of exactly its size it succeeds and stops at the end. The ranges are
// heap blocks of exact size so that AddressSanitizer sees any byte read past them.
TEST(FileImageAnalyser, EveryReadKindStopsAtTheEnd) {
  // One row per read kind. The size is the number of bytes a successful read consumes, and both
  // functions work on the local variables below by reference, so outputUntouched sees what read
  // did.
  struct Kind {
    const char* name;
    int size;
    std::function<bool(CFileImageAnalyser&)> read;  // true when the read succeeded
    std::function<bool()> outputUntouched;
  };
  // The starting values differ from what a block of 0x41 bytes would give: 'A' for the char,
  // 0x4141 for the short, and false for the bool because 0x41 is not 1. A failed read that still
  // stored something would therefore show.
  char c = 'z';
  bool b = true;
  int16_t s = 77;
  int32_t i = 77;
  uint32_t u = 77;
  float f = 7.5f;
  std::string fixed = "keep";
  uint8_t raw[6] = {9, 9, 9, 9, 9, 9};
  const std::vector<Kind> kinds = {
      {"Char", 1, [&](auto& r) { return r.ReadChar(c); }, [&] { return c == 'z'; }},
      {"Bool", 1, [&](auto& r) { return r.ReadBool(b); }, [&] { return b; }},
      {"Short", 2, [&](auto& r) { return r.ReadShort(s); }, [&] { return s == 77; }},
      {"Int", 4, [&](auto& r) { return r.ReadInt(i); }, [&] { return i == 77; }},
      {"UInt", 4, [&](auto& r) { return r.ReadUInt(u); }, [&] { return u == 77; }},
      {"Float", 4, [&](auto& r) { return r.ReadFloat(f); }, [&] { return f == 7.5f; }},
      {"FixedString", 6, [&](auto& r) { return r.ReadFixedString(fixed, 6); },
       [&] { return fixed == "keep"; }},
      {"Bytes", 6, [&](auto& r) { return r.ReadBytes(raw, 6); }, [&] { return raw[0] == 9; }},
      {"Skip", 6, [&](auto& r) { return r.Skip(6); }, [&] { return true; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // For the one-byte kinds this allocates zero elements, which still yields a non-null pointer,
    // so the position check below compares real addresses. The short range has to come before the
    // exact one, because a successful read overwrites the starting values that outputUntouched
    // looks for.
    auto shortBlock = std::make_unique<uint8_t[]>(kind.size - 1);
    std::fill_n(shortBlock.get(), kind.size - 1, 0x41);
    CFileImageAnalyser shortReader(shortBlock.get(), kind.size - 1);
    EXPECT_FALSE(kind.read(shortReader));
    EXPECT_EQ(shortReader.GetPosition(), shortBlock.get());
    EXPECT_TRUE(kind.outputUntouched());

    auto exactBlock = std::make_unique<uint8_t[]>(kind.size);
    std::fill_n(exactBlock.get(), kind.size, 0x41);
    CFileImageAnalyser exactReader(exactBlock.get(), kind.size);
    EXPECT_TRUE(kind.read(exactReader));
    EXPECT_EQ(exactReader.GetPosition(), exactReader.GetEnd());
    // Repeating the read on the used-up reader checks that the bound is the bytes left, not the
    // size of the whole range.
    EXPECT_FALSE(kind.read(exactReader));  // nothing left
  }
}

TEST(FileImageAnalyser, EmptyRangeRefusesEveryRead) {
  // One start points at real storage and the other is null; with a size of 0 both must behave
  // alike. The outputs can stay uninitialised because refused reads do not set them and nothing
  // looks at them.
  for (const void* start : {static_cast<const void*>(""), static_cast<const void*>(nullptr)}) {
    CFileImageAnalyser reader(start, 0);
    char c;
    bool b;
    int16_t s;
    int32_t i;
    uint32_t u;
    float f;
    std::string text;
    uint8_t raw[1];
    EXPECT_FALSE(reader.ReadChar(c));
    EXPECT_FALSE(reader.ReadBool(b));
    EXPECT_FALSE(reader.ReadShort(s));
    EXPECT_FALSE(reader.ReadInt(i));
    EXPECT_FALSE(reader.ReadUInt(u));
    EXPECT_FALSE(reader.ReadFloat(f));
    EXPECT_FALSE(reader.ReadString(text));
    EXPECT_FALSE(reader.ReadFixedString(text, 1));
    EXPECT_FALSE(reader.ReadBytes(raw, 1));
    EXPECT_FALSE(reader.Skip(1));
    // Skipping nothing needs no bytes, so it succeeds even with a null start.
    EXPECT_TRUE(reader.Skip(0));
  }
  // A null start with a size is taken as empty rather than read.
  CFileImageAnalyser nullReader(nullptr, 16);
  EXPECT_EQ(nullReader.GetRemaining(), 0u);
  EXPECT_FALSE(nullReader.Skip(1));
}

TEST(FileImageAnalyser, NegativeAndHugeCountsAreRefused) {
  const uint8_t data[4] = {1, 2, 3, 4};
  CFileImageAnalyser reader(data, sizeof data);
  std::string text = "keep";
  uint8_t raw[4] = {};
  EXPECT_FALSE(reader.Skip(-1));
  EXPECT_FALSE(reader.ReadFixedString(text, -1));
  EXPECT_FALSE(reader.ReadBytes(raw, -1));
  // Adding this count to the position would overflow, so the refusal has to come from comparing it
  // with the 4 bytes left.
  EXPECT_FALSE(reader.Skip(std::numeric_limits<int64_t>::max()));
  EXPECT_FALSE(reader.ReadBytes(raw, std::numeric_limits<int64_t>::max()));
  EXPECT_EQ(text, "keep");
  // Checked once after all five refusals: if one of them had moved the position, it would show
  // here, and the Skip(4) below would fail.
  EXPECT_EQ(reader.GetPosition(), data);
  EXPECT_TRUE(reader.Skip(4));  // exactly to the end
}

TEST(FileImageAnalyser, BoolIsTrueOnlyForOne) {
  const uint8_t data[] = {2, 1, 0, 0xFF};
  CFileImageAnalyser reader(data, sizeof data);
  // Each start value is the opposite of the expected result, so a read that returned true without
  // storing anything would be caught.
  bool values[4] = {true, false, true, true};
  // The return value only says that a byte was there. The bytes 2 and 0xFF are read successfully
  // and give false.
  for (bool& value : values) ASSERT_TRUE(reader.ReadBool(value));
  EXPECT_FALSE(values[0]);
  EXPECT_TRUE(values[1]);
  EXPECT_FALSE(values[2]);
  EXPECT_FALSE(values[3]);
}

TEST(FileImageAnalyser, FixedStringCutsAtNulButConsumesTheField) {
  const uint8_t padded[] = {'A', 'B', 0, 0, 'Z'};
  CFileImageAnalyser reader(padded, sizeof padded);
  std::string text;
  // The text ends at the first NUL, after 2 bytes, but the position moves by the full 4, leaving
  // only the 'Z'.
  ASSERT_TRUE(reader.ReadFixedString(text, 4));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(reader.GetRemaining(), 1u);

  const uint8_t full[] = {'A', 'B', 'C', 'D'};
  CFileImageAnalyser fullReader(full, sizeof full);
  ASSERT_TRUE(fullReader.ReadFixedString(text, 4));
  EXPECT_EQ(text, "ABCD");
  // A field of length 0 succeeds even at the end, and it replaces the earlier "ABCD" with an empty
  // text.
  ASSERT_TRUE(fullReader.ReadFixedString(text, 0));
  EXPECT_EQ(text, "");
}

TEST(FileImageAnalyser, StringNeedsItsTerminator) {
  const uint8_t unterminated[] = {'a', 'b', 'c'};
  CFileImageAnalyser reader(unterminated, sizeof unterminated);
  std::string text = "keep";
  // Unlike the other reads, a failed ReadString moves the position, here to the end, while the
  // text stays as it was. CFile::ReadString differs: it keeps its position on this failure.
  EXPECT_FALSE(reader.ReadString(text));
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(reader.GetPosition(), reader.GetEnd());  // left at the end
  EXPECT_FALSE(reader.ReadString(text));

  // A leading NUL is a complete empty string that consumes one byte, so the next read starts at
  // 'x'.
  const uint8_t empty[] = {0, 'x', 0};
  CFileImageAnalyser emptyReader(empty, sizeof empty);
  ASSERT_TRUE(emptyReader.ReadString(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(emptyReader.GetPosition(), empty + 1);
  ASSERT_TRUE(emptyReader.ReadString(text));
  EXPECT_EQ(text, "x");
}

TEST(FileImageAnalyser, ShortReadLeavesTheRestReadable) {
  const uint8_t data[] = {0xFF, 0x7F, 0x01};
  CFileImageAnalyser reader(data, sizeof data);
  int32_t i = 5;
  int16_t s = 0;
  // ReadInt needs 4 bytes and only 3 are left. Because it fails without moving, ReadShort still
  // starts at 0xFF 0x7F and gives 0x7FFF.
  EXPECT_FALSE(reader.ReadInt(i));
  EXPECT_EQ(i, 5);
  ASSERT_TRUE(reader.ReadShort(s));
  EXPECT_EQ(s, 0x7FFF);
  // These bytes form 0x8000, whose top bit is the sign, so the result must be -32768 and not
  // 32768.
  const uint8_t negative[] = {0x00, 0x80};
  CFileImageAnalyser negativeReader(negative, sizeof negative);
  ASSERT_TRUE(negativeReader.ReadShort(s));
  EXPECT_EQ(s, -32768);
}

TEST(FileImageAnalyser, ReadsAtAnyAlignment) {
  CFileImageMaker maker;
  maker.WriteBytes("\x00", 1);  // shifts what follows off a 4-byte boundary
  maker.WriteUInt(0xA1B2C3D4u);
  maker.WriteFloat(3.25f);
  const Bytes& image = maker.GetImage();
  // The uint32_t now lies at offset 1 of the image and the float at offset 5, so neither can be
  // loaded through a plain aligned pointer.
  CFileImageAnalyser reader(image.data() + 1, image.size() - 1);
  uint32_t u = 0;
  float f = 0;
  ASSERT_TRUE(reader.ReadUInt(u));
  ASSERT_TRUE(reader.ReadFloat(f));
  EXPECT_EQ(u, 0xA1B2C3D4u);
  EXPECT_EQ(f, 3.25f);
}

}  // namespace
