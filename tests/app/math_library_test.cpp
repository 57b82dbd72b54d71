// The Math script library's functions: trigonometry in degrees, numeric helpers, the global
// generators as scripts see them, and Bezier evaluation.
#include "services/math/math_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/random.h"
#include "support/fake_clock.h"

namespace {

// Checks the math functions against hand-computed values, and the random functions against
// reference generators seeded alike. The numeric and Bezier tests are mostly tables of inputs and
// expected answers, with the input streamed into the failure text. The two tests that draw random
// numbers work on the library's global generators, so seeding must come before the draws compared,
// and both end by destroying the math component.
constexpr float kPi = 3.14159265f;

TEST(MathLibrary, TrigonometryTakesDegreesAndInversesAnswerRadians) {
  // A float cannot hold pi / 2 exactly, so the cosine may come out as a tiny nonzero number; hence
  // the tolerance.
  EXPECT_NEAR(math::Cos(90), 0.0f, 1e-6f);
  EXPECT_NEAR(math::Cos(60), 0.5f, 1e-6f);
  EXPECT_NEAR(math::Sin(30), 0.5f, 1e-6f);
  EXPECT_NEAR(math::Tan(45), 1.0f, 1e-6f);
  EXPECT_NEAR(math::Asin(1), kPi / 2, 1e-6f);
  EXPECT_NEAR(math::Acos(-1), kPi, 1e-6f);
  EXPECT_NEAR(math::Atan(1), kPi / 4, 1e-6f);
  // The first argument is y and the second x: (1, 0) points straight up, which is pi / 2.
  EXPECT_NEAR(math::Atan2(1, 0), kPi / 2, 1e-6f);
  EXPECT_NEAR(math::Atan2(0, -1), kPi, 1e-6f);
  EXPECT_NEAR(math::Atan2(-1, 0), -kPi / 2, 1e-6f);
}

TEST(MathLibrary, NumericHelpers) {
  struct IntCase {
    // The magnitude of INT32_MIN, 2147483648, does not fit an int32_t, so the expected answer is
    // INT32_MIN itself.
    int32_t in, abs;
  } abs[] = {{5, 5}, {-5, 5}, {0, 0}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}};
  for (const IntCase& c : abs) EXPECT_EQ(math::Abs(c.in), c.abs) << c.in;
  EXPECT_EQ(math::FAbs(-2.5f), 2.5f);
  EXPECT_EQ(math::FAbs(2.5f), 2.5f);
  EXPECT_NEAR(math::Sqrt(2), 1.4142135f, 1e-6f);
  EXPECT_EQ(math::Pow(2, 10), 1024.0f);
  EXPECT_NEAR(math::Log(std::exp(1.0f)), 1.0f, 1e-6f);
  EXPECT_NEAR(math::Log10(1000), 3.0f, 1e-6f);
  EXPECT_EQ(math::Min(3, -4), -4);
  EXPECT_EQ(math::Max(3, -4), 3);
  EXPECT_EQ(math::FMin(0.5f, 0.25f), 0.25f);
  EXPECT_EQ(math::FMax(0.5f, 0.25f), 0.5f);
  int32_t a = 1, b = 2;
  math::Swap(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  float fa = 1.5f, fb = -3;
  math::FSwap(&fa, &fb);
  EXPECT_EQ(fa, -3.0f);
  EXPECT_EQ(fb, 1.5f);
}

TEST(MathLibrary, CeilAnswersAnIntAndMarksResultsOutsideTheRange) {
  // INT32_MIN is both the true result for -2147483648.0f and the mark for NaN, infinity and
  // out-of-range input, so the answer alone cannot tell them apart.
  struct Case {
    float in;
    int32_t out;
  } cases[] = {{1.2f, 2},
               {-1.2f, -1},
               {3.0f, 3},
               {-0.5f, 0},
               {-2147483648.0f, INT32_MIN},
               {2147483520.0f, 2147483520},  // the largest float below 2^31
               {1e10f, INT32_MIN},
               {-1e10f, INT32_MIN},
               {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
               {std::numeric_limits<float>::infinity(), INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(math::Ceil(c.in), c.out) << c.in;
}

TEST(MathLibrary, RandomFunctionsDrawFromTheGlobalGenerators) {
  math::CreateMathComponent();
  math::SeedRand(-7);  // the seed's bits, as an unsigned word
  math::CMRand reference;
  reference.Seed(uint32_t(-7));
  for (int i = 0; i < 3000; ++i) {
    // One reference word per turn, whichever function is called: Rand and RandReal must share one
    // stream and take one word each, or every later comparison is off.
    const uint32_t word = reference.Next();
    if (i % 2 == 0) {
      const int32_t value = math::Rand();
      ASSERT_EQ(uint32_t(value), word & 0x7FFFFFFFu);
      ASSERT_GE(value, 0);
    } else {
      // The division is exact in double, so only the final conversion rounds; the word 0xFFFFFFFF
      // would therefore give 1.0f.
      ASSERT_EQ(math::RandReal(), float(double(word) / 4294967296.0));
    }
  }
  // The MT generator of a fresh component seeds itself with 5489 on the first draw.
  EXPECT_EQ(math::MTRand(), int32_t(3499211612u >> 1));
  const float firstReal = float(3499211612u) * (1.0f / 4294967296.0f);
  // Reseeding restarts the sequence, so the next draw is the first word again, about 0.8147 as a
  // real.
  math::SeedMTRand(5489);
  EXPECT_EQ(math::MTRandReal(), firstReal);
  math::SeedMTRand(5489);
  EXPECT_EQ(math::MTRandReal2(), firstReal);
  math::DestroyMathComponent();
}

TEST(MathLibrary, SeedByTimeUsesTheMonotonicClock) {
  // Must exist before the seeding calls, which take its reading, 86400000, as their seed.
  omrtest::FakeClock clock(86400000);
  math::SeedRandByTime();
  math::SeedMTRandByTime();
  math::CMRand rand;
  rand.Seed(86400000);
  math::CMTRand mtRand;
  mtRand.Seed(86400000);
  // Rand keeps the low 31 bits of its word and MTRand the high 31: 0x80000001 would give 1 here
  // but 0x40000000 there.
  EXPECT_EQ(math::Rand(), int32_t(rand.Next() & 0x7FFFFFFFu));
  EXPECT_EQ(math::MTRand(), int32_t(mtRand.Next() >> 1));
  math::DestroyMathComponent();
}

TEST(MathLibrary, BezierEvaluatesTheCurveAndTruncatesTowardZero) {
  struct Case {
    std::vector<int32_t> xs, ys;
    int32_t count;
    float t;
    int32_t x, y;
  } cases[] = {
      {{7}, {-9}, 1, 0.0f, 7, -9},  // one point: that point for every t
      {{7}, {-9}, 1, 0.3f, 7, -9},
      {{7}, {-9}, 1, 1.0f, 7, -9},
      {{0, 11}, {0, 7}, 2, 0.5f, 5, 3},      // the midpoint, truncated
      {{0, -11}, {0, -7}, 2, 0.5f, -5, -3},  // truncated toward zero, not down
      {{0, 10, 20}, {0, 20, 0}, 3, 0.5f, 10, 10},
      {{3, 50, -40, 9}, {1, 2, 3, 4}, 4, 0.0f, 3, 1},  // the ends are the end points
      {{3, 50, -40, 9}, {1, 2, 3, 4}, 4, 1.0f, 9, 4},
      {{1, 2, 3, 99}, {4, 5, 6, 99}, 3, 1.0f, 3, 6},  // only the first count points count
      {{}, {}, 0, 0.5f, 0, 0},
      {{}, {}, -3, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting values no case expects, so a call that left the outputs unwritten would fail even
    // where 0 is the answer.
    int32_t x = 1234, y = 1234;
    ASSERT_TRUE(math::Bezier(c.xs, c.ys, c.count, c.t, &x, &y)) << c.count << " " << c.t;
    EXPECT_EQ(x, c.x) << c.count << " " << c.t;
    EXPECT_EQ(y, c.y) << c.count << " " << c.t;
  }
}

TEST(MathLibrary, BezierRefusesArraysShorterThanTheCount) {
  const std::vector<int32_t> three{1, 2, 3}, two{1, 2};
  int32_t x = 77, y = 88;
  // Each array is the short one in turn, so both lengths have to be checked against the count.
  EXPECT_FALSE(math::Bezier(three, two, 3, 0.5f, &x, &y));
  EXPECT_FALSE(math::Bezier(two, three, 3, 0.5f, &x, &y));
  EXPECT_EQ(x, 77);
  EXPECT_EQ(y, 88);
}

// Past 13 points the 32-bit factorials of the weights would overflow; the weights stay exact
// binomial coefficients, so equal control points still give that point.
TEST(MathLibrary, BezierWithManyPointsKeepsItsWeights) {
  // 13 points need at most 12! = 479001600, which fits 32 bits; 14 need 13! = 6227020800, which
  // does not.
  for (int32_t count : {13, 14, 20, 30}) {
    const std::vector<int32_t> xs(size_t(count), 1000), ys(size_t(count), -500);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(math::Bezier(xs, ys, count, 0.37f, &x, &y));
    // A weighted sum a hair under 1000 truncates to 999, so a difference of one is allowed.
    EXPECT_NEAR(x, 1000, 1) << count;
    EXPECT_NEAR(y, -500, 1) << count;
  }
}

}  // namespace
