// The picture decoder: blocks (DC-only path, the coefficient store, the inverse transform
// against a floating-point reference), intra and predicted pictures, skipped macroblocks,
// motion vectors and half-pixel prediction at the edges.
#include "movie/picture_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "movie/block_decoder.h"
#include "movie/macro_block_decoder.h"
#include "movie/picture_codes.h"
#include "support/movie_bit_writer.h"

namespace {

using namespace movie;
namespace codes = movie::codes;
using omrtest::MovieBitWriter;

struct Matrices {
  Matrices() {
    std::memset(intra, 16, 64);
    std::memset(nonIntra, 16, 64);
  }
  uint8_t intra[64];
  uint8_t nonIntra[64];
};

// A decoder for a width x height movie with two picture slots.
class Decoder {
 public:
  Decoder(int width, int height) : m_width(width), m_height(height) {
    m_decoder.Reset(width, height, m_matrices.intra, m_matrices.nonIntra);
    for (CDecodedPicture& p : m_slots) p.Prepare(width, height);
  }
  // Decodes into the slot that is not the reference; null on failure.
  CDecodedPicture* Decode(CPictureDecoder::Kind kind, const std::vector<uint8_t>& data) {
    CDecodedPicture& slot = m_decoder.Reference() == &m_slots[0] ? m_slots[1] : m_slots[0];
    return m_decoder.Decode(kind, data.data(), data.size(), slot, m_time) ? &slot : nullptr;
  }
  CDecodedPicture* Intra(const std::vector<uint8_t>& d) {
    return Decode(CPictureDecoder::Kind::kIntra, d);
  }
  CDecodedPicture* Predicted(const std::vector<uint8_t>& d) {
    return Decode(CPictureDecoder::Kind::kPredicted, d);
  }
  CPictureDecoder& Get() { return m_decoder; }
  uint32_t Time() const { return m_time; }

 private:
  int m_width, m_height;
  Matrices m_matrices;
  CPictureDecoder m_decoder;
  CDecodedPicture m_slots[2];
  uint32_t m_time = 0;
};

std::vector<int> Row(const int16_t* plane, int pitch, int y, int from, int count) {
  std::vector<int> out;
  for (int x = from; x < from + count; ++x) out.push_back(plane[y * pitch + x]);
  return out;
}

bool AllEqual(const int16_t* plane, size_t n, int value) {
  for (size_t i = 0; i < n; ++i)
    if (plane[i] != value) return false;
  return true;
}

TEST(PictureDecoderTest, FlatIntraPictureFromTheFourBytes) {
  // q = 0; four luma blocks "100" (size 0) + end of block; Cb and Cr "00" + end of block.
  Decoder decoder(16, 16);
  const std::vector<uint8_t> data = {0x34, 0x12, 0, 0, 0x42, 0x10, 0x80, 0x00};
  CDecodedPicture* picture = decoder.Intra(data);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(decoder.Time(), 0x1234u);
  EXPECT_TRUE(AllEqual(picture->Y(), 256, 127));
  EXPECT_TRUE(AllEqual(picture->Cb(), 64, 127));
  EXPECT_TRUE(AllEqual(picture->Cr(), 64, 127));
  EXPECT_TRUE(picture->IsReference());
  EXPECT_EQ(decoder.Get().Reference(), picture);
}

TEST(PictureDecoderTest, DcOnlyBlockAndTheCoefficientStore) {
  Matrices m;
  CBlockDecoder block;
  block.SetMatrices(m.intra, m.nonIntra);
  int16_t out[64];
  // Predictor 128: the DC value 1024 is even, stored as 1023 x 32, output 32736 >> 8 = 127.
  std::vector<uint8_t> eob = MovieBitWriter().EndOfBlock().Bytes();
  CBitReader reader(eob.data(), eob.size());
  ASSERT_TRUE(block.DecodeIntra(reader, 1, 1024, out));
  EXPECT_EQ(block.Coefficients()[0], 1023 * 32);
  EXPECT_TRUE(AllEqual(out, 64, 127));

  // The store: clamps, even values one step towards zero, and 0 stored as 1.
  const struct {
    int32_t d, stored;
  } cases[] = {{0, 1},       {2, 1},         {-2, -1},     {3, 3},         {-5, -5},
               {4000, 2047}, {-4000, -2048}, {2047, 2047}, {-2048, -2047}, {2046, 2045}};
  for (const auto& c : cases) {
    block.Store(5, c.d);
    const int z = codes::kZigZag[5];
    EXPECT_EQ(block.Coefficients()[z], c.stored * codes::kPremultipliers[z]) << c.d;
  }

  // A level that dequantises to 0 (matrix 1, level 1, scale 1: 2 / 16 = 0) is stored as 1.
  Matrices small;
  small.intra[codes::kZigZag[1]] = 1;
  block.SetMatrices(small.intra, small.nonIntra);
  std::vector<uint8_t> one = MovieBitWriter().Coefficient(0, 1).EndOfBlock().Bytes();
  CBitReader r2(one.data(), one.size());
  ASSERT_TRUE(block.DecodeIntra(r2, 1, 1024, out));
  EXPECT_EQ(block.Coefficients()[codes::kZigZag[1]], 1 * codes::kPremultipliers[codes::kZigZag[1]]);
}

TEST(PictureDecoderTest, PremultipliersFollowTheFormula) {
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      auto s = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16); };
      EXPECT_EQ(codes::kPremultipliers[i * 8 + j], int(std::lround(32 * s(i) * s(j))));
    }
}

// The inverse DCT of dequantised values, in floating point.
std::vector<double> ExactInverse(const std::vector<std::pair<int, int>>& coefficients) {
  std::vector<double> out(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (auto [z, d] : coefficients) {
        const int v = z / 8, u = z % 8;
        const double cu = u == 0 ? std::sqrt(0.5) : 1, cv = v == 0 ? std::sqrt(0.5) : 1;
        sum += cu * cv * d * std::cos((2 * x + 1) * u * M_PI / 16) *
               std::cos((2 * y + 1) * v * M_PI / 16);
      }
      out[size_t(y * 8 + x)] = sum / 4;
    }
  return out;
}

// The fast integer transform (8-bit constants) of premultiplied coefficients stays close to the
// exact inverse DCT: within 4.5 for a single coefficient of 100 at any position, within 6.5 for
// mixed blocks. A wrong constant, sign or output order is off by far more.
TEST(PictureDecoderTest, InverseTransformFollowsTheExactOne) {
  std::vector<std::pair<std::vector<std::pair<int, int>>, double>> blocks = {
      {{{0, 800}, {1, 300}}, 6.5},  // natural position, dequantised value
      {{{0, -400}, {9, 250}, {63, -120}, {7, 90}}, 6.5},
      {{{0, 1000}, {8, -500}, {16, 200}, {2, 77}, {27, -33}, {36, 64}}, 6.5},
      {{{0, 200}, {5, 1500}, {40, -1500}}, 6.5},
  };
  for (int z = 0; z < 64; ++z) blocks.push_back({{{z, 100}}, 4.5});
  for (const auto& [coefficients, tolerance] : blocks) {
    int32_t in[64] = {};
    for (auto [z, d] : coefficients) in[z] = d * codes::kPremultipliers[z];
    int16_t out[64];
    CBlockDecoder::InverseTransform(in, out);
    const std::vector<double> exact = ExactInverse(coefficients);
    for (int i = 0; i < 64; ++i)
      EXPECT_NEAR(out[i], exact[size_t(i)], tolerance)
          << "sample " << i << ", first coefficient at " << coefficients[0].first;
  }
}

TEST(PictureDecoderTest, RunPastTheLastCoefficientFailsThePicture) {
  Decoder decoder(16, 16);
  // Intra: the first AC coefficient at scan index 1 + 63.
  MovieBitWriter intra;
  intra.AlignedUInt32(0).IntraScale(-1).LumaDc(0).Escape(63, 1);
  EXPECT_EQ(decoder.Intra(intra.Bytes()), nullptr);
  // Index 63 itself is fine, then the next pair passes it.
  MovieBitWriter edge;
  edge.AlignedUInt32(0).IntraScale(-1).LumaDc(0).Escape(62, 1).EndOfBlock();
  for (int b = 0; b < 3; ++b) edge.LumaDc(0).EndOfBlock();
  edge.ChromaDc(0).EndOfBlock().ChromaDc(0).EndOfBlock();
  ASSERT_NE(decoder.Intra(edge.Bytes()), nullptr);
  // Non-intra: run 63 as the first coefficient is allowed, one more pair is not.
  MovieBitWriter predicted;
  predicted.AlignedUInt32(0).Bits(0, 8).MacroBlockType(codes::kPattern).Pattern(32).SkipRun(0);
  predicted.Escape(63, 1).Coefficient(0, 1);
  EXPECT_EQ(decoder.Predicted(predicted.Bytes()), nullptr);
}

TEST(PictureDecoderTest, PredictedPictureNeedsAReference) {
  Decoder decoder(16, 16);
  EXPECT_EQ(decoder.Predicted(omrtest::CopyPredictedPicture(0, 16, 16)), nullptr);
  ASSERT_NE(decoder.Intra(omrtest::FlatIntraPicture(0, 16, 16, 90, 100, 110)), nullptr);
  decoder.Get().ReleaseReference();
  EXPECT_EQ(decoder.Predicted(omrtest::CopyPredictedPicture(0, 16, 16)), nullptr);
}

TEST(PictureDecoderTest, PredictedPicturesAddTheirResidual) {
  Decoder decoder(48, 32);  // 3 x 2 macroblocks
  ASSERT_NE(decoder.Intra(omrtest::FlatIntraPicture(0, 48, 32, 90, 100, 110)), nullptr);
  CDecodedPicture* p = decoder.Predicted(omrtest::DeltaPredictedPicture(40, 48, 32, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(decoder.Time(), 40u);
  EXPECT_TRUE(AllEqual(p->Y(), 48 * 32, 110));
  EXPECT_TRUE(AllEqual(p->Cb(), 24 * 16, 120));
  EXPECT_TRUE(AllEqual(p->Cr(), 24 * 16, 130));
  // The reference passed on: the copy repeats the last picture.
  CDecodedPicture* copy = decoder.Predicted(omrtest::CopyPredictedPicture(80, 48, 32));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, p);
  EXPECT_FALSE(p->IsReference());
  EXPECT_TRUE(AllEqual(copy->Y(), 48 * 32, 110));
  EXPECT_TRUE(AllEqual(copy->Cr(), 24 * 16, 130));
}

TEST(PictureDecoderTest, SkipRunPastTheLastMacroBlock) {
  Decoder decoder(32, 16);  // 2 macroblocks
  ASSERT_NE(decoder.Intra(omrtest::FlatIntraPicture(0, 32, 16, 60, 70, 80)), nullptr);
  // Macroblock 0 is coded (+20), then a skip of 9: only macroblock 1 exists to be copied.
  MovieBitWriter w;
  w.AlignedUInt32(1).Bits(0, 8);
  w.MacroBlockType(codes::kPattern | codes::kQuantiser).Pattern(-1).Scale(8).SkipRun(9);
  for (int b = 0; b < 6; ++b) w.Coefficient(0, 10, true).EndOfBlock();
  CDecodedPicture* p = decoder.Predicted(w.Bytes());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Row(p->Y(), 32, 5, 0, 32), [] {
    std::vector<int> row(16, 80);
    row.resize(32, 60);
    return row;
  }());
  EXPECT_EQ(Row(p->Cb(), 16, 3, 0, 16),
            std::vector<int>({90, 90, 90, 90, 90, 90, 90, 90, 70, 70, 70, 70, 70, 70, 70, 70}));
}

// A movie of width or height 0 has no macroblock: a predicted picture writes none (its first
// macroblock header is not taken as macroblock 0).
TEST(PictureDecoderTest, EmptyMovieWritesNoMacroBlock) {
  for (auto [width, height] : {std::pair{0, 16}, std::pair{16, 0}, std::pair{0, 0}}) {
    Decoder decoder(width, height);
    EXPECT_EQ(decoder.Get().MacroBlockCount(), 0);
    ASSERT_NE(decoder.Intra(omrtest::FlatIntraPicture(0, 16, 16, 90, 100, 110)), nullptr);
    EXPECT_NE(decoder.Predicted(omrtest::DeltaPredictedPicture(1, 16, 16, 3)), nullptr);
  }
}

TEST(PictureDecoderTest, MotionComponentsWrap) {
  const struct {
    int p, magnitude;
    bool negative;
    int residual, r, expected;
  } cases[] = {
      {15, 2, false, 0, 0, -15},  // 15 + 2 passes 15 and wraps by 32
      {-16, 1, true, 0, 0, 15},   // -16 - 1 wraps
      {0, 16, false, 0, 0, -16},  // 16 wraps to -16
      {0, 3, true, 5, 3, -(2 * 8 + 5 + 1)},
      {100, 16, false, 127, 7, 100 + 15 * 128 + 128 - 4096},
      {7, 0, false, 0, 2, 7},  // magnitude 0 leaves the value
  };
  for (const auto& c : cases) {
    MovieBitWriter w;
    w.Motion(c.magnitude, c.negative, c.residual, c.r);
    const std::vector<uint8_t> bytes = w.Bytes();
    CBitReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(CMacroBlockDecoder::ReadMotionComponent(reader, c.p, c.r), c.expected)
        << c.p << " + " << c.magnitude;
    EXPECT_EQ(reader.BitPosition(), w.BitCount());
  }
}

// Half-pixel prediction: macroblock 0 looks 7.5 pixels right, macroblock 1 (15 + 2 wraps to
// -15) 7.5 pixels left; the reference is 50 | 100 in luma, 60 | 120 in Cb. Reads past the
// edges of the reference are clamped (the vertical 7.5 pixels reach below the picture).
TEST(PictureDecoderTest, HalfPixelPredictionAtTheEdges) {
  Decoder decoder(32, 16);
  MovieBitWriter ref;
  ref.AlignedUInt32(0);
  ref.IntraScale(-1);
  for (int b = 0; b < 4; ++b) ref.LumaDc(b == 0 ? 51 - 128 : 0).EndOfBlock();
  ref.ChromaDc(61 - 128).EndOfBlock().ChromaDc(71 - 128).EndOfBlock();
  ref.IntraScale(-1);
  for (int b = 0; b < 4; ++b) ref.LumaDc(b == 0 ? 50 : 0).EndOfBlock();
  ref.ChromaDc(60).EndOfBlock().ChromaDc(70).EndOfBlock();
  ASSERT_NE(decoder.Intra(ref.Bytes()), nullptr);

  MovieBitWriter w;
  w.AlignedUInt32(1).Bits(0, 8);  // half pixels, r = 0
  w.MacroBlockType(codes::kMotion).Motion(15).Motion(15).SkipRun(0);
  w.MacroBlockType(codes::kMotion).Motion(2).Motion(0).SkipRun(0);
  CDecodedPicture* p = decoder.Predicted(w.Bytes());
  ASSERT_NE(p, nullptr);
  std::vector<int> luma(8, 50);
  luma.push_back(75);
  luma.resize(16, 100);
  std::vector<int> second(7, 50);
  second.push_back(75);
  second.resize(16, 100);
  luma.insert(luma.end(), second.begin(), second.end());
  for (int y : {0, 9, 15}) EXPECT_EQ(Row(p->Y(), 32, y, 0, 32), luma) << y;
  // Chroma: 15 / 2 = 7 -> 3.5 pixels right; -15 / 2 = -7 -> 3.5 pixels left.
  EXPECT_EQ(Row(p->Cb(), 16, 7, 0, 16), std::vector<int>({60, 60, 60, 60, 90, 120, 120, 120, 60, 60,
                                                          60, 90, 120, 120, 120, 120}));
}

}  // namespace
