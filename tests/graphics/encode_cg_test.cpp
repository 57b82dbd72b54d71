// The QNT encoder: the exact header, inflated planes (never deflate bytes), round trips through
// the reader for every kind of surface, and the surfaces it refuses.
#include "graphics/encode_cg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/decoder_fixture.h"
#include "graphics/qnt_zlib.h"
#include "graphics/surface_factory.h"
#include "platform/file_image.h"

namespace {

using omrtest::SurfaceBytes;

// Encodes surfaces to QNT bytes and checks them from two sides: the header and inflated planes
// directly, and the picture that the base fixture's decoder reads back. Encode turns the encoder's
// memory object into a vector, ReadHeader and Inflate take that vector apart, and FlagSurface
// supplies surfaces with a chosen mix of colour and alpha. Compressed lengths are taken from the
// file itself, since they depend on zlib. The last test leaves the encoder out and calls the
// deflate and inflate helpers on raw buffers.
class EncodeCGTest : public omrtest::DecoderTest {
 protected:
  void SetUp() override {
    // The base goes first: it creates the global surface factory and the decoder that the round
    // trips use.
    DecoderTest::SetUp();
    m_encoder = RefPtr<IEncodeCG>::Adopt(CreateEncodeCG(kGuidEncodeCG));
    ASSERT_TRUE(m_encoder);
  }

  std::vector<uint8_t> Encode(ISurface* surface) {
    auto memory = RefPtr<IMemory>::Adopt(m_encoder->Encode(surface));
    // A refusal becomes an empty vector. Otherwise the bytes are copied out, because the adopted
    // memory object is released on return.
    if (!memory) return {};
    const auto* p = static_cast<const uint8_t*>(memory->GetPtr());
    return {p, p + memory->GetSize()};
  }

  RefPtr<IEncodeCG> m_encoder;
};

// Fields keep their file order: index 0 is the version, 1 the header size, 8 the colour size and 9
// the alpha size.
struct Header {
  int32_t fields[10];  // version … alpha size, from offset 4
};

Header ReadHeader(const std::vector<uint8_t>& file) {
  Header h{};
  // The file must hold at least the 4 signature bytes, or the unsigned size − 4 would wrap, so the
  // tests check the file before they call this.
  fileimage::CFileImageAnalyser reader(file.data() + 4, file.size() - 4);
  for (int32_t& f : h.fields) EXPECT_TRUE(reader.ReadInt(f));
  return h;
}

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected) {
  // The 16 spare bytes let a slightly overlong stream inflate and show up as a wrong length: with
  // 12 expected there is room for 28, and 13 bytes would fail the caller's comparison.
  std::vector<uint8_t> out(expected + 16);
  uLongf outSize = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &outSize, data, uLong(size)), Z_OK);
  out.resize(outSize);
  return out;
}

// A surface that reports the given flags; its memory is a guarded test surface's.
class FlagSurface : public omrtest::GuardedSurface {
 public:
  // Alpha goes to the base class and only the colour flag is kept here, so a surface can deny
  // having colour while its memory still holds some.
  FlagSurface(int w, int h, bool pixel, bool alpha) : GuardedSurface(w, h, alpha), m_pixel(pixel) {}
  bool HasPixel() override { return m_pixel; }

 private:
  bool m_pixel;
};

TEST_F(EncodeCGTest, OnePixelGivesTheExactHeaderAndPlanes) {
  surfacefactory::CSurfaceFactory* factory = new surfacefactory::CSurfaceFactory();
  auto surface = RefPtr<ISurface>::Adopt(factory->CreatePixelSurface(1, 1, 32));
  factory->Release();
  omrtest::SetPixel(surface.get(), 0, 0, {10, 20, 30, 0});
  const std::vector<uint8_t> file = Encode(surface.get());
  ASSERT_GT(file.size(), 68u);
  EXPECT_EQ(std::memcmp(file.data(), "QNT\0", 4), 0);
  const Header h = ReadHeader(file);
  const int32_t colourSize = h.fields[8];
  // The colour size is copied from the header, so this comparison cannot fail on it; the file size
  // check below is what proves it.
  const int32_t expected[10] = {2, 68, 0, 0, 1, 1, 24, 1, colourSize, 0};
  EXPECT_TRUE(std::equal(h.fields, h.fields + 10, expected));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.begin() + 68), std::vector<uint8_t>(24));
  ASSERT_EQ(file.size(), 68u + size_t(colourSize));
  // Even a 1 × 1 picture fills a whole 2 × 2 block per plane, hence 3 × 4 = 12 bytes: blue 30,
  // green 20 and red 10, each followed by three zeros of padding.
  EXPECT_EQ(Inflate(file.data() + 68, size_t(colourSize), 12),
            (std::vector<uint8_t>{30, 0, 0, 0, 20, 0, 0, 0, 10, 0, 0, 0}));
  auto picture = Decode(file);
  ASSERT_TRUE(picture);
  // The source alpha of 0 is not stored, as the alpha size is 0, so the reader gives 255.
  EXPECT_EQ(omrtest::GetPixel(picture.get(), 0, 0), (omrtest::Rgba{10, 20, 30, 255}));
}

TEST_F(EncodeCGTest, RoundTripsThroughTheReader) {
  struct Case {
    int width, height;
    bool pixel, alpha;
  };
  for (const Case& c : {Case{3, 5, true, true}, Case{1, 1, true, true}, Case{6, 7, true, false},
                        Case{4, 3, false, true}, Case{9, 2, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.pixel << c.alpha);
    FlagSurface surface(c.width, c.height, c.pixel, c.alpha);  // its pitch is not width × 4
    const std::vector<uint8_t> rgba = omrtest::PatternPixels(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      std::memcpy(surface.GetPixelAddress(0, y), rgba.data() + y * c.width * 4, c.width * 4);
    const std::vector<uint8_t> file = Encode(&surface);
    ASSERT_FALSE(file.empty());
    const Header h = ReadHeader(file);
    EXPECT_EQ(h.fields[0], 2);
    EXPECT_EQ(h.fields[1], 68);
    EXPECT_EQ(h.fields[6], 24);
    // A size of 0 is how the header says that a stream is absent, so it must match the flag
    // exactly.
    EXPECT_EQ(h.fields[8] == 0, !c.pixel);
    EXPECT_EQ(h.fields[9] == 0, !c.alpha);
    EXPECT_EQ(file.size(), 68u + h.fields[8] + h.fields[9]);

    auto picture = Decode(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->HasPixel(), c.pixel);
    EXPECT_EQ(picture->HasAlpha(), c.alpha);
    std::vector<uint8_t> expected = rgba;
    for (size_t i = 0; i < expected.size(); i += 4) {
      if (!c.pixel) expected[i] = expected[i + 1] = expected[i + 2] = 0;
      if (!c.alpha) expected[i + 3] = 255;
    }
    EXPECT_EQ(SurfaceBytes(picture.get()), expected);
    EXPECT_TRUE(surface.GuardsIntact());
  }
}

TEST_F(EncodeCGTest, SurfacesWithoutValuesAndRefusedSurfaces) {
  // Having neither colour nor alpha is not an error: the result is a bare header.
  FlagSurface empty(3, 3, false, false);
  const std::vector<uint8_t> file = Encode(&empty);
  ASSERT_EQ(file.size(), 68u);
  EXPECT_EQ(ReadHeader(file).fields[8], 0);
  EXPECT_EQ(ReadHeader(file).fields[9], 0);

  omrtest::GuardedSurface bits24(2, 2, true, 24);
  // Called directly, because the fixture's Encode would turn the null into an empty vector.
  EXPECT_EQ(m_encoder->Encode(&bits24), nullptr);
  omrtest::GuardedSurface none(0, 3);
  EXPECT_EQ(m_encoder->Encode(&none), nullptr);
  EXPECT_EQ(m_encoder->Encode(nullptr), nullptr);
}

TEST_F(EncodeCGTest, EncoderByGuidOnly) {
  EXPECT_EQ(CreateEncodeCG(kGuidSurfaceFactory), nullptr);
  IEncodeCG* other = CreateEncodeCG(kGuidEncodeCG);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, m_encoder.get());  // no global instance
  // A new encoder starts with one reference, so the counts run 2, 1, 0.
  EXPECT_EQ(other->AddRef(), 2);
  EXPECT_EQ(other->Release(), 1);
  EXPECT_EQ(other->Release(), 0);
}

// A deflate that runs out of room answers Z_OK under Z_FINISH: that is a cut stream and must
// fail rather than give a truncated file; an inflate must fill its planes exactly.
TEST(QntZlibTest, CutStreamsFailAndStreamsFillTheirPlanesExactly) {
  std::vector<uint8_t> input(4096);
  for (size_t i = 0; i < input.size(); ++i) input[i] = uint8_t(i * 7 + i / 13);
  std::vector<uint8_t> room(8192);
  const int64_t whole = qnt::DeflatePlanes(input.data(), 4096, room.data(), 8192);
  ASSERT_GT(whole, 0);
  EXPECT_EQ(qnt::DeflatePlanes(input.data(), 4096, room.data(), whole - 1), -1);

  EXPECT_LE(whole, qnt::DeflateBound(4096));

  std::vector<uint8_t> out(8192, 0);
  EXPECT_TRUE(qnt::InflatePlanes(room.data(), whole, out.data(), 4096));
  EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin()));
  EXPECT_FALSE(qnt::InflatePlanes(room.data(), whole, out.data(), 8192));  // ends short
  EXPECT_FALSE(qnt::InflatePlanes(room.data(), whole, out.data(), 4095));  // too little room
  // The byte cut off belongs to the checksum at the end, so the stream counts as cut even if all
  // 4096 bytes come out.
  EXPECT_FALSE(qnt::InflatePlanes(room.data(), whole - 1, out.data(), 4096));
  // No stream of a few bytes inflates to megabytes.
  EXPECT_TRUE(qnt::CanInflateTo(whole, 4096));
  // 3 << 26 is 201,326,592 bytes, three planes of 2^26 pixels. Deflate expands at most about 1032
  // to 1, so 20 bytes cannot give much more than 20,000.
  EXPECT_FALSE(qnt::CanInflateTo(20, int64_t(3) << 26));
}

}  // namespace
