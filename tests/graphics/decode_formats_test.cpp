// Picture recognition and the bitmap, PNG and TGA readers: exact bytes, surface kinds, the
// origin, and files that must fail without reading or writing outside their bounds.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/decoder_fixture.h"
#include "support/picture_writers.h"
#include "support/qnt_writer.h"

namespace {

using omrtest::BmpWriter;
using omrtest::GetPixel;
using omrtest::Rgba;
using omrtest::SurfaceBytes;
using omrtest::TgaWriter;

// The fixture is used as it stands: the tests below take the decoder, m_decoder, and the helpers
// Format and Decode from it.
class DecodeFormatsTest : public omrtest::DecoderTest {};

// A literal passed here goes through std::string and so ends at its first zero byte. Data with
// zeros inside has to be listed byte by byte, as Jfif does.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Only the head of a JPEG: the start marker, then an APP0 segment that declares 16 bytes but is
// cut after 10. Recognition has to manage with these 14 bytes, and there is no image data behind
// them.
std::vector<uint8_t> Jfif() {
  return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00};
}

TEST_F(DecodeFormatsTest, RecognitionByLeadingBytesAndFooter) {
  TgaWriter tga;
  tga.data = {1, 2, 3};
  std::vector<uint8_t> targa(20, 0);  // the older footer text
  const std::string text = "TRUEVISION-TARGA";
  // The 16 letters land at offsets 2 to 17 of the 20 bytes, leaving two zeros behind them. They
  // start 18 bytes before the end, which is also where the signature of a TGA 2.0 footer starts.
  std::copy(text.begin(), text.end(), targa.end() - 18);
  std::vector<uint8_t> exif = Jfif();
  exif[3] = 0xE1;  // first segment APP1, not JFIF

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int32_t kind;
  };
  // Length counts as well as content. "BM" alone stays unknown while "BMx" is a bitmap, and the
  // bare 8-byte PNG signature is unknown while a whole PNG is recognised. A match promises nothing
  // about decoding: three letters are enough for PM, QNT and VKR.
  const Case cases[] = {
      {"2 bytes", Bytes("BM"), kCGFormatUnknown},
      {"PM", Bytes("PMx"), kCGFormatPM},
      {"BM and one byte", Bytes("BMx"), kCGFormatBMP},
      {"QNT", Bytes("QNT"), kCGFormatQNT},
      {"VKR", Bytes("VKR"), kCGFormatVKR},
      {"JFIF", Jfif(), kCGFormatJPEG},
      {"JPEG without JFIF", exif, kCGFormatUnknown},
      {"PNG", omrtest::BuildPng(1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}), kCGFormatPNG},
      {"PNG signature in 8 bytes", Bytes("\x89PNG\r\n\x1A\n"), kCGFormatUnknown},
      {"TGA 2.0 footer", tga.Build(), kCGFormatTGA},
      {"TRUEVISION-TARGA", targa, kCGFormatTGA},
      {"anything else", Bytes("GIF89a"), kCGFormatUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Format(c.data), c.kind);
  }
  // The stated length of 100 must not lead to a read through the null pointer.
  EXPECT_EQ(m_decoder->GetFormat(nullptr, 100), kCGFormatUnknown);
}

TEST_F(DecodeFormatsTest, KindsThatAreOnlyRecognisedAndEmptyInputDecodeToNull) {
  std::vector<uint8_t> vkr = Bytes("VKR");
  // Padded to 64 bytes, so the null result does not hang on the input being only three bytes long.
  vkr.resize(64, 0);
  for (const auto& data : {Jfif(), Bytes("PM0123456789"), vkr, Bytes("GIF89a")})
    EXPECT_FALSE(Decode(data));
  // The interface is called directly to pass pairs a vector would not normally give: null with a
  // positive length, then a valid pointer with length 0.
  EXPECT_EQ(m_decoder->Decode(nullptr, 10), nullptr);
  const uint8_t one = 'B';
  EXPECT_EQ(m_decoder->Decode(&one, 0), nullptr);
}

TEST_F(DecodeFormatsTest, NoSurfaceFactoryMeansNoPicture) {
  omrtest::QntWriter w;
  const std::vector<uint8_t> file = w.Build();
  // The release has to come before the new decoder is constructed, so that neither its constructor
  // nor Decode can obtain the factory. The fixture's own decoder already exists at this point and
  // would not show that.
  surfacefactory::ReleaseSurfaceFactory();
  auto decoder = RefPtr<IDecodeCG2>::Adopt(new decodecg::CDecodeCG());
  EXPECT_EQ(decoder->Decode(file.data(), int32_t(file.size())), nullptr);
}

/* ===== Windows bitmap ===== */

TEST_F(DecodeFormatsTest, BitmapRowsComeBottomUpWithPadding) {
  // 3 × 2 at 24 bits: rows of 9 bytes padded to 12; pixels given top-down in file order.
  BmpWriter w;
  w.width = 3;
  w.height = 2;
  w.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const std::vector<uint8_t> file = w.Build();
  // 54 bytes are the file header (14) and the info header (40); 24 are two padded rows of 12.
  ASSERT_EQ(file.size(), 54u + 24u);
  EXPECT_EQ(file[54], 10);  // the file's first row is the bottom row
  auto picture = Decode(file);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->HasAlpha());
  // The surface holds R, G, B, A with the top row first, while the file stores B, G, R: the first
  // pixel 1, 2, 3 becomes 3, 2, 1, and alpha is filled with 255.
  EXPECT_EQ(SurfaceBytes(picture.get()),
            (std::vector<uint8_t>{3,  2,  1,  255, 6,  5,  4,  255, 9,  8,  7,  255,
                                  12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255}));
  EXPECT_EQ(picture->GetX(), 0);
  EXPECT_EQ(picture->GetY(), 0);
}

TEST_F(DecodeFormatsTest, BitmapOf32BitsIgnoresTheFourthByte) {
  BmpWriter w;
  w.width = 2;
  w.bitCount = 32;
  w.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  auto picture = Decode(w.Build());
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->HasPixel());
  EXPECT_TRUE(picture->HasAlpha());
  // The file's fourth bytes, 4 and 8, are replaced by 255, yet the surface still counts as having
  // alpha. The DCF tests depend on this: a base without alpha is refused there, so their bases are
  // 32-bit bitmaps.
  EXPECT_EQ(SurfaceBytes(picture.get()), (std::vector<uint8_t>{3, 2, 1, 255, 7, 6, 5, 255}));
}

TEST_F(DecodeFormatsTest, BitmapOf8BitsIsAlphaWithWhiteColour) {
  for (uint32_t used : {0u, 2u}) {  // the palette's size moves the pixel data
    SCOPED_TRACE(used);
    BmpWriter w;
    w.width = 3;
    w.height = 2;
    w.bitCount = 8;
    // In the format 0 stands for the full 256 entries of 4 bytes, so the pixels start at 54 + 1024
    // = 1078; with 2 entries they start at 54 + 8 = 62. The sample values become alpha directly,
    // whatever colours the palette holds.
    w.coloursUsed = used;
    w.pixels = {10, 20, 30, 40, 50, 60};
    auto picture = Decode(w.Build());
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->HasPixel());
    EXPECT_EQ(GetPixel(picture.get(), 0, 0), (Rgba{255, 255, 255, 10}));
    EXPECT_EQ(GetPixel(picture.get(), 2, 1), (Rgba{255, 255, 255, 60}));
  }
}

TEST_F(DecodeFormatsTest, BrokenBitmapsFail) {
  BmpWriter good;
  good.width = 5;
  good.height = 3;
  good.pixels.assign(5 * 3 * 3, 7);
  // A row is 5 × 3 = 15 bytes padded to 16, so the whole file has 102 bytes.
  const size_t size = good.Build().size();  // 54 + 3 rows of 16 bytes
  ASSERT_TRUE(Decode(good.Build()));
  {
    BmpWriter w = good;  // the last row's padding may be missing
    w.truncateTo = size - 1;
    EXPECT_TRUE(Decode(w.Build()));
  }
  struct Case {
    const char* name;
    void (*damage)(BmpWriter&);
  };
  // "pixels end early" keeps two full rows and 14 of the last row's 15 colour bytes, one byte
  // short of what is needed, whereas losing only the padding byte is accepted above.
  const Case cases[] = {
      {"below 54 bytes", [](BmpWriter& w) { w.truncateTo = 53; }},
      {"pixels end early", [](BmpWriter& w) { w.truncateTo = 54 + 32 + 14; }},
      {"16 bits", [](BmpWriter& w) { w.bitCount = 16; }},
      {"height 0", [](BmpWriter& w) { w.height = 0; }},
      {"top-down height", [](BmpWriter& w) { w.height = -3; }},
      {"side above 16384", [](BmpWriter& w) { w.width = 20000; }},
      {"stride × height past 32 bits",
       [](BmpWriter& w) {
         // The stride is 0x10000 × 3 and the product with the height is 3 × 2^32, whose low 32
         // bits are 0. Computed in 32 bits, the pixel data would seem to need no bytes and fit any
         // file.
         w.width = w.height = 0x10000;
         w.truncateTo = 4096;
       }},
      {"palette past the end",
       [](BmpWriter& w) {
         w.bitCount = 8;
         // At 4 bytes an entry this palette takes 2^32 bytes, which wraps to 0 in 32 bits and
         // would put the pixels right behind the headers.
         w.coloursUsed = 0x40000000;
         w.truncateTo = 4096;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy, so one change cannot hide behind another.
    BmpWriter w = good;
    c.damage(w);
    EXPECT_FALSE(Decode(w.Build()));
  }
  // These three bytes are recognised as a bitmap in the first test but are too short to hold its
  // headers.
  EXPECT_FALSE(Decode(Bytes("BMx")));
}

/* ===== PNG ===== */

TEST_F(DecodeFormatsTest, PngColourTypesAndDepths) {
  struct Case {
    const char* name;
    int colourType, bitDepth;
    std::vector<uint8_t> samples;  // one 2 × 1 row
    bool hasPixel, hasAlpha;
    std::vector<uint8_t> expected;
  };
  // One-channel pictures become alpha under white. For a palette picture that is the index itself,
  // 3 or 250, not the colour it points to. Samples of 16 bits keep their high byte, so 0x1234
  // gives 0x12. RGB gets alpha 255 and reports no alpha.
  const Case cases[] = {
      {"grey 8",
       PNG_COLOR_TYPE_GRAY,
       8,
       {9, 200},
       false,
       true,
       {255, 255, 255, 9, 255, 255, 255, 200}},
      {"grey 16",
       PNG_COLOR_TYPE_GRAY,
       16,
       {0x12, 0x34, 0xAB, 0xCD},
       false,
       true,
       {255, 255, 255, 0x12, 255, 255, 255, 0xAB}},
      {"palette 8",
       PNG_COLOR_TYPE_PALETTE,
       8,
       {3, 250},
       false,
       true,
       {255, 255, 255, 3, 255, 255, 255, 250}},
      {"RGB 8",
       PNG_COLOR_TYPE_RGB,
       8,
       {1, 2, 3, 4, 5, 6},
       true,
       false,
       {1, 2, 3, 255, 4, 5, 6, 255}},
      {"RGB 16",
       PNG_COLOR_TYPE_RGB,
       16,
       {1, 0xF1, 2, 0xF2, 3, 0xF3, 4, 0xF4, 5, 0xF5, 6, 0xF6},
       true,
       false,
       {1, 2, 3, 255, 4, 5, 6, 255}},
      {"RGBA 8",
       PNG_COLOR_TYPE_RGB_ALPHA,
       8,
       {1, 2, 3, 4, 5, 6, 7, 8},
       true,
       true,
       {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Decode(omrtest::BuildPng(2, 1, c.colourType, c.bitDepth, c.samples));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->HasPixel(), c.hasPixel);
    EXPECT_EQ(picture->HasAlpha(), c.hasAlpha);
    EXPECT_EQ(SurfaceBytes(picture.get()), c.expected);
    EXPECT_EQ(picture->GetX(), 0);
  }
}

// Rows are written straight into the surface: interlaced files (seven passes over each row)
// give the same pixels as plain ones, grey widened in place included, at odd sizes.
TEST_F(DecodeFormatsTest, InterlacedPngMatchesPlain) {
  struct Case {
    const char* name;
    int colourType, bitDepth, bytes;  // bytes a pixel in the file
  };
  for (const Case& c :
       {Case{"grey 8", PNG_COLOR_TYPE_GRAY, 8, 1}, Case{"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 1},
        Case{"RGB 16", PNG_COLOR_TYPE_RGB, 16, 6},
        Case{"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}}) {
    SCOPED_TRACE(c.name);
    // Neither side is a multiple of Adam7's 8-pixel tile (13 = 8 + 5, 11 = 8 + 3), so the passes
    // also meet cut tiles at the right and bottom edges.
    const int w = 13, h = 11;
    std::vector<uint8_t> samples(size_t(w * h * c.bytes));
    // The sum wraps at 256 and makes neighbouring samples differ, so a pixel put in the wrong
    // place shows in the comparison. For example, i = 7 gives 259 + 1 = 260, stored as 4.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 37 + i / 7);
    auto plain = Decode(omrtest::BuildPng(w, h, c.colourType, c.bitDepth, samples));
    auto interlaced = Decode(
        omrtest::BuildPng(w, h, c.colourType, c.bitDepth, samples, omrtest::PngInterlace::kAdam7));
    ASSERT_TRUE(plain && interlaced);
    EXPECT_EQ(SurfaceBytes(interlaced.get()), SurfaceBytes(plain.get()));
    EXPECT_EQ(interlaced->GetPitch(), plain->GetPitch());
  }
}

TEST_F(DecodeFormatsTest, PngThatMustFail) {
  struct Case {
    const char* name;
    int colourType, bitDepth;
  };
  for (const Case& c :
       {Case{"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        Case{"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        Case{"grey 4", PNG_COLOR_TYPE_GRAY, 4}, Case{"palette 1", PNG_COLOR_TYPE_PALETTE, 1}}) {
    SCOPED_TRACE(c.name);
    // 8 × 2 pixels at 8 bytes each is what RGBA 16 needs; the other types need less.
    EXPECT_FALSE(Decode(
        omrtest::BuildPng(8, 2, c.colourType, c.bitDepth, std::vector<uint8_t>(8 * 2 * 8, 0x55))));
  }
  const std::vector<uint8_t> good =
      omrtest::BuildPng(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 9));
  ASSERT_TRUE(Decode(good));
  // Cut anywhere (header, data, end), or with a damaged data checksum.
  for (size_t size : {size_t(9), size_t(30), good.size() - 20, good.size() - 1}) {
    // By the PNG layout, 9 ends just behind the signature and 30 inside the header chunk's
    // checksum. The last 12 bytes are the end chunk, so size - 1 leaves all pixel data intact and
    // must fail all the same.
    SCOPED_TRACE(size);
    EXPECT_FALSE(Decode(std::vector<uint8_t>(good.begin(), good.begin() + size)));
  }
  std::vector<uint8_t> damaged = good;
  damaged[damaged.size() - 20] ^= 0xFF;
  EXPECT_FALSE(Decode(damaged));
  // A header that asks for more than 16384 columns is refused before anything is allocated.
  std::vector<uint8_t> wide = good;
  // The width is a big-endian number at offsets 16 to 19, behind the signature (8), the chunk
  // length (4) and the chunk type (4).
  wide[16] = 0x00;
  wide[17] = 0x01;  // width 65536 + 4; the header's checksum no longer matches either
  EXPECT_FALSE(Decode(wide));
}

/* ===== TGA ===== */

TEST_F(DecodeFormatsTest, TgaRowsComeBottomUp) {
  for (uint8_t depth : {uint8_t(24), uint8_t(32)}) {
    SCOPED_TRACE(int(depth));
    TgaWriter w;
    w.width = 2;
    w.height = 2;
    w.depth = depth;
    const int n = depth / 8;
    // The bytes count up from 1 through the file, so each expected value below tells which file
    // byte it came from.
    for (int i = 0; i < 4 * n; ++i) w.data.push_back(uint8_t(i + 1));
    auto picture = Decode(w.Build());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->HasAlpha(), depth == 32);
    const uint8_t a0 = depth == 32 ? 4 : 255;
    // The file's first pixel is the bottom-left one.
    EXPECT_EQ(GetPixel(picture.get(), 0, 1), (Rgba{3, 2, 1, a0}));
    // The top-right pixel is the file's last, starting at byte value 3n + 1. At 24 bits it is
    // stored as 10, 11, 12 and reads 12, 11, 10; at 32 bits 13 to 16 read 15, 14, 13 with alpha
    // 16.
    EXPECT_EQ(GetPixel(picture.get(), 1, 0),
              (Rgba{uint8_t(3 * n + 3), uint8_t(3 * n + 2), uint8_t(3 * n + 1),
                    uint8_t(depth == 32 ? 16 : 255)}));
    EXPECT_EQ(picture->GetX(), 0);
  }
}

TEST_F(DecodeFormatsTest, TgaRunLengthPackets) {
  // One run of 128 pixels fills a 128-pixel row.
  TgaWriter run;
  run.imageType = 10;
  run.width = 128;
  // 128 is the most one packet can hold, since its header has seven bits for the count less one.
  run.data = omrtest::TgaRunPacket(128, {30, 20, 10});
  auto picture = Decode(run.Build());
  ASSERT_TRUE(picture);
  for (int x = 0; x < 128; ++x) ASSERT_EQ(GetPixel(picture.get(), x, 0), (Rgba{10, 20, 30, 255}));

  // A run crossing a row end writes only inside its row; the next row starts a new packet. A
  // raw packet crossing the row end is consumed whole.
  TgaWriter cross;
  cross.imageType = 10;
  cross.width = 3;
  cross.height = 2;
  cross.depth = 32;
  // Three of the five pixels fill the row and two are dropped. Were they carried over, the top row
  // would start with 3, 2, 1, 4.
  std::vector<uint8_t> data = omrtest::TgaRunPacket(5, {1, 2, 3, 4});  // bottom row
  const std::vector<uint8_t> raw =
      omrtest::TgaRawPacket({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 4);
  data.insert(data.end(), raw.begin(), raw.end());  // top row, one pixel dropped
  cross.data = data;
  picture = Decode(cross.Build());
  ASSERT_TRUE(picture);
  // Unlike a 32-bit bitmap, a 32-bit TGA keeps its fourth byte as alpha, here 4, 8, 12 and 16.
  EXPECT_EQ(SurfaceBytes(picture.get()),
            (std::vector<uint8_t>{7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16,  // top
                                  3, 2, 1, 4, 3,  2,  1, 4,  3,  2,  1,  4}));
}

TEST_F(DecodeFormatsTest, BrokenTgaFails) {
  TgaWriter raw;
  raw.width = 3;
  raw.height = 2;
  raw.data.assign(18, 1);
  TgaWriter rle = raw;
  rle.imageType = 10;
  rle.data = omrtest::TgaRunPacket(3, {1, 2, 3});
  // The top bit marks a run and the low bits give 2 + 1 = 3 pixels, one full row.
  rle.data.push_back(0x82);  // the second row: a run whose pixel comes from the footer

  // Both undamaged files must decode first, or the failures below would prove nothing.
  ASSERT_TRUE(Decode(raw.Build()));
  ASSERT_TRUE(Decode(rle.Build()));
  struct Case {
    const char* name;
    TgaWriter base;
    void (*damage)(TgaWriter&);
  };
  // Height 60 asks for 540 raw bytes where 18 and the footer's 26 exist. In the packet file each
  // row starts a new packet, so 60 rows need at least 60 bytes, against 5 + 26. 0x7F turns the
  // last run into a raw packet of 128 pixels, or 384 bytes.
  const Case cases[] = {
      {"type 1", raw, [](TgaWriter& w) { w.imageType = 1; }},
      {"type 3", raw, [](TgaWriter& w) { w.imageType = 3; }},
      {"depth 16", raw, [](TgaWriter& w) { w.depth = 16; }},
      {"width 0", raw, [](TgaWriter& w) { w.width = 0; }},
      {"height 0", raw, [](TgaWriter& w) { w.height = 0; }},
      {"side above 16384", raw, [](TgaWriter& w) { w.width = 20000; }},
      {"raw pixels end early", raw, [](TgaWriter& w) { w.height = 60; }},
      // The footer's 26 bytes are read as packets too, so these ask for more than that.
      {"packets end early", rle, [](TgaWriter& w) { w.height = 60; }},
      {"raw packet ends early", rle, [](TgaWriter& w) { w.data.back() = 0x7F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaWriter w = c.base;
    c.damage(w);
    EXPECT_FALSE(Decode(w.Build()));
  }
}

}  // namespace
