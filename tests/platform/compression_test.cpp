// Tests of the one-shot zlib objects and their GUID factory.
#include "platform/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Compressible text followed by noise, so every level has work to do.
Bytes SampleData() {
  // Gives the same 6000 bytes on each call, because the generator has a fixed seed; tests can
  // therefore compare sizes and contents. The index runs from 0 to 15, so the literal's closing
  // NUL is never copied.
  Bytes data;
  for (int i = 0; i < 3000; ++i) data.push_back(uint8_t("omrelrun sample "[i % 16]));
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) data.push_back(uint8_t(random()));
  return data;
}

// The cast is unchecked, so the GUID must name a compressor, not the decompressor. Adopt takes
// over the reference the factory hands out, without adding another.
RefPtr<ICompressor> MakeCompressor(const GUID& guid) {
  return RefPtr<ICompressor>::Adopt(static_cast<ICompressor*>(CreateZlibObject(guid)));
}

// An empty result means that no object or no packed memory came back. It cannot be confused with
// success, since even empty input packs to a stream of some bytes.
Bytes Compress(const GUID& guid, const Bytes& data) {
  RefPtr<ICompressor> compressor = MakeCompressor(guid);
  if (!compressor) return {};
  RefPtr<IMemory> packed = RefPtr<IMemory>::Adopt(compressor->Compress(data.data(), data.size()));
  if (!packed) return {};
  // The bytes are copied out here because packed gives up its memory object on return.
  auto* bytes = static_cast<const uint8_t*>(packed->GetPtr());
  return Bytes(bytes, bytes + packed->GetSize());
}

// The caller sizes output beforehand: its size is the capacity offered, and it is not shrunk to
// the data afterwards.
bool Decompress(Bytes& output, const Bytes& input) {
  RefPtr<IDecompressor> decompressor = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  return decompressor->Decompress(output.data(), output.size(), input.data(), input.size());
}

TEST(ZlibObjects, GuidTableAnswersTheRightObjects) {
  struct Entry {
    GUID guid;
    int level;
  };
  const Entry compressors[] = {
      {kGuidZlibCompressorDefault, -1},
      {kGuidZlibCompressorFast, 1},
      {kGuidZlibCompressorBest, 9},
      {kGuidZlibCompressorStored, 0},
  };
  for (const Entry& entry : compressors) {
    IInterface* object = CreateZlibObject(entry.guid);
    // The cast back to the concrete class shows which object the GUID produced, and gives access
    // to its level.
    auto* compressor = dynamic_cast<pembry::CZlibCompressor*>(object);
    ASSERT_NE(compressor, nullptr) << entry.level;
    EXPECT_EQ(compressor->GetLevel(), entry.level);
    // Release returns the remaining count, so 0 shows that the factory handed out exactly one
    // reference.
    EXPECT_EQ(object->Release(), 0);
  }
  IInterface* object = CreateZlibObject(kGuidZlibDecompressor);
  EXPECT_NE(dynamic_cast<pembry::CZlibDecompressor*>(object), nullptr);
  // The count goes from 1 to 2, back to 1, then to 0 with the last Release.
  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(object->Release(), 0);

  // A well-formed GUID that is not in the table gives null, as does the zeroed one.
  EXPECT_EQ(CreateZlibObject(MakeGUID("{EDC55CD4-613C-43B9-A515-EC5472F5690D}")), nullptr);
  EXPECT_EQ(CreateZlibObject(GUID{}), nullptr);
}

TEST(ZlibObjects, RoundTripsAtEveryLevel) {
  const Bytes data = SampleData();
  for (const GUID& guid : {kGuidZlibCompressorDefault, kGuidZlibCompressorFast,
                           kGuidZlibCompressorBest, kGuidZlibCompressorStored}) {
    Bytes packed = Compress(guid, data);
    ASSERT_FALSE(packed.empty());
    Bytes unpacked(data.size());
    ASSERT_TRUE(Decompress(unpacked, packed));
    EXPECT_EQ(unpacked, data);
  }
  // Level 9 beats stored data, and the stored stream is readable by zlib itself.
  Bytes best = Compress(kGuidZlibCompressorBest, data);
  // Level 0 only wraps the bytes in block headers and a checksum, so the result is longer than the
  // 6000 bytes put in.
  Bytes stored = Compress(kGuidZlibCompressorStored, data);
  EXPECT_LT(best.size(), data.size());
  EXPECT_GT(stored.size(), data.size());
  Bytes viaZlib(data.size());
  // The length is read as the buffer's capacity and overwritten with the number of bytes written.
  uLongf length = viaZlib.size();
  ASSERT_EQ(uncompress(viaZlib.data(), &length, stored.data(), stored.size()), Z_OK);
  EXPECT_EQ(viaZlib, data);
}

TEST(ZlibObjects, OneObjectServesManyCalls) {
  RefPtr<ICompressor> compressor = MakeCompressor(kGuidZlibCompressorFast);
  RefPtr<IDecompressor> decompressor = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  for (int round = 0; round < 3; ++round) {
    // Size and fill change each round (100 zeros, 101 ones, 102 twos), so state left over from an
    // earlier call would show up as a difference.
    Bytes data(100 + round, uint8_t(round));
    RefPtr<IMemory> packed = RefPtr<IMemory>::Adopt(compressor->Compress(data.data(), data.size()));
    ASSERT_TRUE(packed);
    Bytes unpacked(data.size());
    ASSERT_TRUE(decompressor->Decompress(unpacked.data(), unpacked.size(), packed->GetPtr(),
                                         size_t(packed->GetSize())));
    EXPECT_EQ(unpacked, data);
  }
}

TEST(ZlibObjects, EmptyInputGivesAnEmptyStream) {
  RefPtr<ICompressor> compressor = MakeCompressor(kGuidZlibCompressorDefault);
  RefPtr<IMemory> packed = RefPtr<IMemory>::Adopt(compressor->Compress(nullptr, 0));
  ASSERT_TRUE(packed);
  EXPECT_GT(packed->GetSize(), 0);
  // Even without data a zlib stream carries a two-byte header and a four-byte checksum, so it is
  // short but not empty.
  EXPECT_LT(packed->GetSize(), 16);
  RefPtr<IDecompressor> decompressor = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  // A null output is accepted when its size is 0.
  EXPECT_TRUE(decompressor->Decompress(nullptr, 0, packed->GetPtr(), size_t(packed->GetSize())));
  EXPECT_EQ(compressor->Compress(nullptr, 5), nullptr);  // no input behind a size
}

TEST(ZlibObjects, OutputBufferMustHoldTheData) {
  const Bytes data = SampleData();
  const Bytes packed = Compress(kGuidZlibCompressorBest, data);
  // One byte short, 5999 for 6000: the call must fail rather than report a partial result as
  // success.
  Bytes tooSmall(data.size() - 1);
  EXPECT_FALSE(Decompress(tooSmall, packed));
  // The eight extra bytes act as a guard: they must still read 0xEE after the call.
  Bytes larger(data.size() + 8, 0xEE);
  ASSERT_TRUE(Decompress(larger, packed));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), larger.begin()));
  EXPECT_EQ(Bytes(larger.end() - 8, larger.end()), Bytes(8, 0xEE));  // beyond: untouched
}

TEST(ZlibObjects, DamagedStreamsFail) {
  const Bytes data = SampleData();
  const Bytes packed = Compress(kGuidZlibCompressorDefault, data);
  Bytes output(data.size());

  Bytes badChecksum = packed;
  // A zlib stream ends with its checksum, so this leaves the compressed data intact and only the
  // checksum comparison can fail.
  badChecksum.back() ^= 0x01;
  EXPECT_FALSE(Decompress(output, badChecksum));

  // The cuts leave nothing, half the header, the header alone, half the stream, and all but the
  // last checksum byte.
  for (size_t keep : {size_t(0), size_t(1), size_t(2), packed.size() / 2, packed.size() - 1}) {
    SCOPED_TRACE(keep);
    // An exact-size copy: AddressSanitizer catches any read past a truncated input.
    Bytes truncated(packed.begin(), packed.begin() + keep);
    EXPECT_FALSE(Decompress(output, truncated));
  }

  // The text starts with 'o', 0x6F, whose low four bits are 15; zlib's header needs 8 there, for
  // deflate.
  Bytes notZlib = data;  // plain text is no zlib stream
  EXPECT_FALSE(Decompress(output, notZlib));

  // Whether the flipped byte breaks the decoding or just changes the data, the call must fail, in
  // the latter case through the checksum.
  Bytes damagedBody = packed;
  damagedBody[packed.size() / 2] ^= 0xFF;
  EXPECT_FALSE(Decompress(output, damagedBody));

  RefPtr<IDecompressor> decompressor = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  // A null pointer with a nonzero size is refused on either side, output or input.
  EXPECT_FALSE(decompressor->Decompress(nullptr, 10, packed.data(), packed.size()));
  EXPECT_FALSE(decompressor->Decompress(output.data(), output.size(), nullptr, 10));
}

// Inflating into a buffer grown as the stream inflates: exactly the size asked for, the data then
// zeros, across the growth steps (64 KiB, doubled); anything but one whole stream whose data fit
// is bad.
TEST(InflateZeroFilled, GivesTheDataThenZerosOrFails) {
  Bytes big;  // 300,000 bytes: four growths
  // The pattern repeats every 256 bytes and shifts by one every 1000, so it compresses well, yet
  // data put down at a wrong offset would be noticed.
  for (int i = 0; i < 300000; ++i) big.push_back(uint8_t(i * 7 + i / 1000));
  const Bytes small = SampleData();
  const Bytes packedBig = Compress(kGuidZlibCompressorFast, big);
  const Bytes packedSmall = Compress(kGuidZlibCompressorDefault, small);
  const Bytes packedEmpty = Compress(kGuidZlibCompressorDefault, {});
  Bytes truncated(packedBig.begin(), packedBig.begin() + packedBig.size() / 2);
  Bytes badChecksum = packedSmall;
  badChecksum.back() ^= 0x01;
  // The first size is what the caller asks for, not the length of the data: 370000 for 300000
  // bytes leaves a tail of 70000 zeros.
  const struct {
    const char* what;
    const Bytes& packed;
    const Bytes& data;
    size_t size;
    InflateResult result;
  } cases[] = {
      {"exactly the size", packedBig, big, big.size(), InflateResult::kDone},
      {"a zero tail", packedBig, big, big.size() + 70000, InflateResult::kDone},
      {"small, a zero tail", packedSmall, small, 1 << 20, InflateResult::kDone},
      {"empty stream, size 0", packedEmpty, {}, 0, InflateResult::kDone},
      {"empty stream, zeros", packedEmpty, {}, 5, InflateResult::kDone},
      {"a byte too long", packedBig, big, big.size() - 1, InflateResult::kBadStream},
      {"data longer than a growth", packedBig, big, 65536, InflateResult::kBadStream},
      {"truncated", truncated, big, big.size(), InflateResult::kBadStream},
      {"bad checksum", badChecksum, small, small.size(), InflateResult::kBadStream},
      {"no zlib stream", small, small, small.size(), InflateResult::kBadStream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MallocBytes out;
    ASSERT_EQ(InflateZeroFilled(c.packed.data(), c.packed.size(), c.size, out), c.result);
    if (c.result != InflateResult::kDone) {
      // On failure the caller gets no buffer, not even the part already inflated.
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    Bytes expected = c.data;
    // In the cases that succeed the size is at least the data's length, so this only appends zeros
    // and never cuts data off.
    expected.resize(c.size, 0);
    EXPECT_EQ(Bytes(out.get(), out.get() + c.size), expected);
  }
}

}  // namespace
