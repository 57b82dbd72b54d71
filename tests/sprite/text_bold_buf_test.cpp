// The bold and edge dilation: the same cells as ORing the disc kernel run by run (kept here as
// the reference), over a table of shapes and radii, whole and fractional.
#include "sprite/text_bold_buf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t K = CTextBoldBuf::kFactor;

// The straightforward dilation: every run of set work bytes ORs one span per row of the disc.
std::vector<uint8_t> ReferenceDilate(const CSurface8bpp& work, int32_t workWidth,
                                     int32_t workHeight, float r, int32_t bufferWidth,
                                     int32_t bufferHeight) {
  std::vector<uint8_t> out(size_t(bufferWidth) * bufferHeight, 0);
  const int32_t R = int32_t(std::ceil(r));
  const int32_t centre = K * R, side = 2 * centre + 1;
  const double limit = double(K) * double(r);
  std::vector<std::pair<int32_t, int32_t>> kernel(size_t(side), {0, -1});
  for (int32_t j = 0; j < side; ++j)
    for (int32_t i = 0; i < side; ++i) {
      const double dx = i - centre, dy = j - centre;
      if (std::sqrt(dx * dx + dy * dy) > limit) continue;
      if (kernel[j].first > kernel[j].second) kernel[j].first = i;
      kernel[j].second = i;
    }
  for (int32_t y = 0; y < workHeight; ++y) {
    const uint8_t* source = work.Row(y);
    for (int32_t x = 0; x < workWidth; ++x) {
      if (source[x] == 0) continue;
      const int32_t x0 = x;
      while (x + 1 < workWidth && source[x + 1] != 0) ++x;
      for (int32_t j = 0; j < side; ++j) {
        const auto [first, last] = kernel[j];
        if (first > last) continue;
        std::memset(out.data() + size_t(y + j) * bufferWidth + x0 + first, 0xFF,
                    size_t(x + last - (x0 + first) + 1));
      }
    }
  }
  return out;
}

enum class Shape { kDot, kStripes, kRing, kNoise, kCorners, kFull, kEmpty };

void Paint(CSurface8bpp& work, int32_t w, int32_t h, Shape shape) {
  std::mt19937 rng(5);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      bool on = false;
      switch (shape) {
        case Shape::kDot:
          on = x == w / 2 && y == h / 2;
          break;
        case Shape::kStripes:  // the font-pack pattern that made the old cost explode
          on = (x / 3) % 2 == 0 && y % 5 != 4;
          break;
        case Shape::kRing: {
          const int32_t dx = x - w / 2, dy = y - h / 2, d = dx * dx + dy * dy;
          on = d <= (w / 2) * (w / 2) && d >= (w / 3) * (w / 3);
          break;
        }
        case Shape::kNoise:
          on = rng() % 7 == 0;
          break;
        case Shape::kCorners:
          on = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
          break;
        case Shape::kFull:
          on = true;
          break;
        case Shape::kEmpty:
          break;
      }
      if (on) work.Row(y)[x] = 255;
    }
}

TEST(TextBoldBufTest, DilationMatchesTheDiscKernelCellForCell) {
  struct Case {
    Shape shape;
    int32_t w, h;  // output pixels of the character
    float r;
    int32_t spare = 0;  // inked work columns right of the area passed: never the glyph's
  };
  const Case cases[] = {
      {Shape::kDot, 3, 3, 1.0f},      {Shape::kDot, 5, 4, 2.5f},
      {Shape::kDot, 2, 2, 0.3f},      {Shape::kStripes, 6, 5, 1.0f},
      {Shape::kStripes, 7, 6, 3.75f}, {Shape::kStripes, 4, 9, 6.0f},
      {Shape::kRing, 8, 8, 1.5f},     {Shape::kRing, 9, 9, 4.2f},
      {Shape::kNoise, 10, 7, 0.75f},  {Shape::kNoise, 6, 11, 2.0f},
      {Shape::kNoise, 12, 12, 5.5f},  {Shape::kCorners, 5, 3, 2.25f},
      {Shape::kCorners, 1, 1, 7.0f},  {Shape::kFull, 3, 2, 1.1f},
      {Shape::kEmpty, 4, 4, 2.0f},    {Shape::kNoise, 7, 7, 0.0f},
      {Shape::kFull, 3, 2, 1.0f, 5},  {Shape::kNoise, 17, 5, 2.0f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shape) << " " << c.w << "x" << c.h << " r " << c.r
                                    << " spare " << c.spare);
    CSurface8bpp work;
    ASSERT_TRUE(work.Create(K * c.w + c.spare, K * c.h));
    Paint(work, K * c.w + c.spare, K * c.h, c.shape);
    const int32_t b = int32_t(std::ceil(c.r));
    // One spare output pixel on the right and below: cells there must stay clear.
    CTextBoldBuf buffer;
    ASSERT_TRUE(buffer.Size(c.w + 2 * b + 1, c.h + 2 * b + 1));
    buffer.Dilate(work, K * c.w, K * c.h, c.r);
    const int32_t bw = K * buffer.Width(), bh = K * buffer.Height();
    const std::vector<uint8_t> expected = ReferenceDilate(work, K * c.w, K * c.h, c.r, bw, bh);
    int32_t wrong = 0;
    for (int32_t y = 0; y < bh; ++y)
      for (int32_t x = 0; x < bw; ++x)
        if (buffer.Surface().Row(y)[x] != expected[size_t(y) * bw + x] && ++wrong <= 3)
          ADD_FAILURE() << "cell " << x << ", " << y;
    EXPECT_EQ(wrong, 0);
  }
}

// A buffer too small for the disc around the work area is left as it is.
TEST(TextBoldBufTest, BufferWithoutRoomForTheDiscIsLeftAlone) {
  CSurface8bpp work;
  ASSERT_TRUE(work.Create(K * 2, K * 2));
  Paint(work, K * 2, K * 2, Shape::kFull);
  CTextBoldBuf buffer;
  ASSERT_TRUE(buffer.Size(3, 4));  // needs 2 + 2 × 1 on each axis
  buffer.Dilate(work, K * 2, K * 2, 1.0f);
  for (int32_t y = 0; y < K * 4; ++y)
    for (int32_t x = 0; x < K * 3; ++x) ASSERT_EQ(buffer.Surface().Row(y)[x], 0);
}

}  // namespace
