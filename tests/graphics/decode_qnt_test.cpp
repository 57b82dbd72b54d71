// The QNT reader: exact bytes of the block layout and the prediction, every version, the
// surface kinds and the headers and streams it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/decoder_fixture.h"
#include "support/qnt_writer.h"
#include "support/zpk_writer.h"

namespace {

using omrtest::PatternPixels;
using omrtest::QntWriter;
using omrtest::Rgba;
using omrtest::SurfaceBytes;
using omrtest::ZlibPack;

// Packs small planar pictures with QntWriter, runs them through the decoder and compares the
// surface with hand-worked pixels, with the source pattern or with a refusal. Decode, inherited
// from the fixture, adopts the returned surface and yields null on failure, so a test checks the
// pointer before it reads a pixel. The tests of refused files also decode an undamaged
// counterpart, which shows that the damage and not the setup causes the refusal. Writer fields are
// changed first and Build is called last, because the file bytes are fixed from then on.
class DecodeQntTest : public omrtest::DecoderTest {};

// A 2 × 2 colour-only picture whose blue plane holds one block (top-left, bottom-left,
// top-right, bottom-right) = (100, 10, 20, 5); green and red stay zero.
QntWriter BlockPicture(int32_t version) {
  QntWriter w;
  w.version = version;
  w.width = w.height = 2;
  w.x = -7;
  w.y = 12;
  // The planes lie one after another, blue, green, red, with four bytes each at 2 × 2, so 12 bytes
  // in all. The first byte of a plane stands for itself; the others are amounts subtracted from a
  // prediction.
  w.colourStream = ZlibPack(std::vector<uint8_t>{100, 10, 20, 5, 0, 0, 0, 0, 0, 0, 0, 0});
  return w;
}

TEST_F(DecodeQntTest, BlockLayoutAndPredictionInEveryVersion) {
  for (int32_t version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    auto picture = Decode(BlockPicture(version).Build());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 2);
    EXPECT_EQ(picture->GetHeight(), 2);
    EXPECT_TRUE(picture->HasPixel());
    // Without an alpha stream the surface reports no alpha, yet its fourth byte reads back as 255.
    EXPECT_FALSE(picture->HasAlpha());
    // (1, 0): left − 20; (0, 1): above − 10; (1, 1): ((80 + 90) >> 1) − 5.
    EXPECT_EQ(omrtest::GetPixel(picture.get(), 0, 0), (Rgba{0, 0, 100, 255}));
    EXPECT_EQ(omrtest::GetPixel(picture.get(), 1, 0), (Rgba{0, 0, 80, 255}));
    EXPECT_EQ(omrtest::GetPixel(picture.get(), 0, 1), (Rgba{0, 0, 90, 255}));
    // The average of left and above is (80 + 90) >> 1 = 85, and 85 − 5 = 80.
    EXPECT_EQ(omrtest::GetPixel(picture.get(), 1, 1), (Rgba{0, 0, 80, 255}));
    EXPECT_EQ(picture->GetX(), -7);
    EXPECT_EQ(picture->GetY(), 12);
  }
}

TEST_F(DecodeQntTest, OddAndEvenSizesInEveryCombinationOfStreams) {
  struct Case {
    int width, height;
    bool colour, alpha;
  };
  // The list mixes odd and even sides with colour alone, alpha alone and both. A 1 × 1 picture has
  // no neighbour to predict from, and an odd side leaves a last column or row that fills only part
  // of its 2 × 2 blocks.
  for (const Case& c :
       {Case{3, 3, true, false}, Case{1, 1, true, true}, Case{5, 3, true, true},
        Case{7, 4, true, true}, Case{4, 5, false, true}, Case{17, 9, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.colour << c.alpha);
    const std::vector<uint8_t> rgba = PatternPixels(c.width, c.height);
    QntWriter w;
    w.SetPixels(c.width, c.height, rgba, c.colour, c.alpha);
    auto picture = Decode(w.Build());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetWidth(), c.width);
    ASSERT_EQ(picture->GetHeight(), c.height);
    EXPECT_EQ(picture->HasPixel(), c.colour);
    EXPECT_EQ(picture->HasAlpha(), c.alpha);
    // Starts from what went in; a missing stream then replaces its channels by the values the
    // reader leaves there.
    std::vector<uint8_t> expected = rgba;
    for (size_t i = 0; i < expected.size(); i += 4) {
      if (!c.colour) expected[i] = expected[i + 1] = expected[i + 2] = 0;  // stays zero
      if (!c.alpha) expected[i + 3] = 255;
    }
    EXPECT_EQ(SurfaceBytes(picture.get()), expected);
  }
}

// A stream must inflate to exactly the planes its header claims: one that ends before them is
// refused, so a few bytes cannot stand for a huge blank picture (and are refused before the
// planes are allocated when no stream that short could fill them).
TEST_F(DecodeQntTest, StreamsThatEndBeforeThePictureAreRefused) {
  struct Case {
    const char* name;
    int32_t width, height;
    std::vector<uint8_t> colour, alpha;
  };
  const std::vector<uint8_t> blueBlock = {100, 10, 20, 5};
  // At 2 × 2 the colour stream must hold 12 bytes, so 4 or 11 are too few. At 4 × 4 the 48 colour
  // bytes are complete and only alpha, 12 of 16, falls short. 8192 × 8192 is exactly 2^26 pixels,
  // not above the bound named in BrokenFilesFail, so here the short stream has to cause the
  // refusal.
  const Case cases[] = {
      {"blue plane only", 2, 2, blueBlock, {}},
      {"colour one byte short", 2, 2, std::vector<uint8_t>(11, 1), {}},
      {"alpha one row short", 4, 4, std::vector<uint8_t>(48, 1), std::vector<uint8_t>(12, 1)},
      {"a few bytes claiming 8192 x 8192", 8192, 8192, blueBlock, {}},
      {"alpha only claiming 8192 x 8192", 8192, 8192, {}, blueBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QntWriter w;
    w.width = c.width;
    w.height = c.height;
    // An empty list means no stream at all. Packing it anyway would give a zlib header and
    // checksum, which is a stream that holds nothing.
    if (!c.colour.empty()) w.colourStream = ZlibPack(c.colour);
    if (!c.alpha.empty()) w.alphaStream = ZlibPack(c.alpha);
    EXPECT_FALSE(Decode(w.Build()));
  }
  // The same streams filled to the picture decode.
  QntWriter whole;
  // Same size and blue block as the first case plus the eight bytes it lacks, so only the length
  // separates success from refusal.
  whole.width = whole.height = 2;
  whole.colourStream = ZlibPack(std::vector<uint8_t>{100, 10, 20, 5, 0, 0, 0, 0, 0, 0, 0, 0});
  auto picture = Decode(whole.Build());
  ASSERT_TRUE(picture);
  EXPECT_EQ(omrtest::GetPixel(picture.get(), 1, 1), (Rgba{0, 0, 80, 255}));
}

TEST_F(DecodeQntTest, NeitherStreamGivesAColourSurfaceLeftAtZero) {
  QntWriter w;
  w.width = 3;
  w.height = 2;
  auto picture = Decode(w.Build());
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->HasPixel());
  EXPECT_FALSE(picture->HasAlpha());
  // Alpha is zero here too, unlike in a picture with a colour stream alone, where it is 255.
  EXPECT_EQ(SurfaceBytes(picture.get()), std::vector<uint8_t>(3 * 2 * 4, 0));
}

TEST_F(DecodeQntTest, FourthSignatureByteAndALargerHeaderAreAccepted) {
  QntWriter w = BlockPicture(2);
  w.headerBytes = 100;  // streams start later, as the header-size field says
  std::vector<uint8_t> file = w.Build();
  file[3] = 'x';
  auto picture = Decode(file);
  ASSERT_TRUE(picture);
  // 100 − 10 = 90 comes out only if the colour stream was found behind the enlarged header.
  EXPECT_EQ(omrtest::GetPixel(picture.get(), 0, 1), (Rgba{0, 0, 90, 255}));
}

TEST_F(DecodeQntTest, BrokenFilesFail) {
  const std::vector<uint8_t> rgba = PatternPixels(4, 4);
  QntWriter good;
  good.SetPixels(4, 4, rgba, true, true);
  // Each damaged case below starts as a copy of this writer, so it has to decode first.
  ASSERT_TRUE(Decode(good.Build()));

  struct Case {
    const char* name;
    void (*damage)(QntWriter&);
  };
  // An alpha size of 0x7FFFFFFF is a valid positive number, but adding the header and colour sizes
  // to it in 32 bits would wrap. 16384 × 16384 keeps to the limit per side and fails on the
  // product, 2^28. Byte 2 of the colour stream is the first after the two-byte zlib header, while
  // the last alpha byte belongs to the checksum, so that case needs the checksum verified.
  // Shrinking to 2 × 2 leaves 48 colour bytes where 12 fit.
  const Case cases[] = {
      {"version 3", [](QntWriter& w) { w.version = 3; }},
      {"version -1", [](QntWriter& w) { w.version = -1; }},
      {"colour stream past the end", [](QntWriter& w) { w.colourSize = *w.colourSize + 1; }},
      {"alpha stream past the end", [](QntWriter& w) { w.alphaSize = *w.alphaSize + 1; }},
      {"header size past the end", [](QntWriter& w) { w.headerSize = 0x7FFFFFF0; }},
      {"negative header size", [](QntWriter& w) { w.headerSize = -4; }},
      {"negative colour size", [](QntWriter& w) { w.colourSize = -1; }},
      {"sizes that wrap 32 bits", [](QntWriter& w) { w.alphaSize = 0x7FFFFFFF; }},
      {"colour of 32 bits", [](QntWriter& w) { w.bitsPerPixel = 32; }},
      {"width 0", [](QntWriter& w) { w.width = 0; }},
      {"negative height", [](QntWriter& w) { w.height = -4; }},
      {"side above 16384", [](QntWriter& w) { w.width = 16385; }},
      {"more than 2^26 pixels", [](QntWriter& w) { w.width = w.height = 16384; }},
      {"damaged colour stream", [](QntWriter& w) { w.colourStream[2] ^= 0xFF; }},
      {"damaged alpha stream", [](QntWriter& w) { w.alphaStream.back() ^= 0xFF; }},
      {"stream cut short", [](QntWriter& w) { w.colourStream.resize(w.colourStream.size() / 2); }},
      {"stream larger than the planes", [](QntWriter& w) { w.width = w.height = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QntWriter w = good;
    // The sizes are pinned before the damage runs: two of the lambdas read them through *, which
    // needs a value, and a stream shortened afterwards keeps its old length in the header.
    w.colourSize = int32_t(w.colourStream.size());
    w.alphaSize = int32_t(w.alphaStream.size());
    c.damage(w);
    EXPECT_FALSE(Decode(w.Build()));
  }
  // Headers cut anywhere before their last field.
  const std::vector<uint8_t> file = good.Build();
  // The signature and ten 4-byte fields end at 4 + 40 = 44, so 43 lacks a single byte, 3 stops
  // inside the signature and 20 falls between two fields.
  for (size_t size : {size_t(3), size_t(7), size_t(20), size_t(43)}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Decode(std::vector<uint8_t>(file.begin(), file.begin() + size)));
  }
}

// Inputs the fuzz targets found; each must decode (or fail) without undefined behaviour.
TEST_F(DecodeQntTest, FuzzFoundCases) {
  // Version 0, 3 × 3 colour only: the first row once formed a pointer above the surface.
  const std::vector<uint8_t> firstRow = {
      0x51, 0x4e, 0x54, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0xda, 0xf3, 0x72, 0xca, 0xbe, 0x96, 0x1d,
      0xc6, 0xc0, 0xe0, 0xc8, 0x10, 0xc6, 0x10, 0xce, 0xc0, 0xc0, 0xa0, 0xea, 0x94, 0x1d,
      0x96, 0x03, 0xe6, 0x87, 0x03, 0x45, 0x80, 0xc0, 0x29, 0x27, 0x0c, 0x24, 0xef, 0x04,
      0xe4, 0x5d, 0x03, 0x72, 0x01, 0x01, 0x6b, 0x09, 0x88};
  EXPECT_TRUE(Decode(firstRow));
}

}  // namespace
