// The two generators against independent formulations: MT19937 against the standard library's,
// the lagged XOR generator against its seed rule and recurrence written out as one long stream.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "support/fake_clock.h"

namespace {

TEST(MTRand, UnseededDrawsTheStandardSequenceOfSeed5489) {
  math::CMTRand rand;
  EXPECT_EQ(rand.Next(), 3499211612u);
  std::mt19937 reference;  // default seed 5489
  reference();
  for (int i = 1; i < 9999; ++i) ASSERT_EQ(rand.Next(), reference()) << "draw " << i;
  EXPECT_EQ(rand.Next(), 4123659995u);  // the 10000th output the standard fixes
}

TEST(MTRand, MatchesTheStandardGeneratorForAnySeed) {
  for (uint32_t seed : {0u, 1u, 5489u, 19650218u, 0x80000000u, 0xFFFFFFFFu}) {
    math::CMTRand rand;
    rand.Seed(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(rand.Next(), reference()) << seed << " draw " << i;
  }
}

TEST(MTRand, ReseedingRestartsTheSequence) {
  math::CMTRand rand;
  rand.Seed(7);
  const uint32_t first = rand.Next();
  for (int i = 0; i < 700; ++i) rand.Next();
  rand.Seed(7);
  EXPECT_EQ(rand.Next(), first);
}

// The stream of the lagged generator for a seed, written independently of the class: bit b of
// seed word w is the top bit of the (32w + b + 1)-th LCG value; the rest of the first 521 words
// follow the seed recurrence; from there x(n) = x(n - 521) XOR x(n - 32). Seeding consumes three
// refills, so the first draw is word 4 x 521.
std::vector<uint32_t> LaggedStream(uint32_t seed, size_t draws) {
  std::vector<uint32_t> lcg(17 * 32);
  uint32_t x = seed;
  for (auto& value : lcg) value = x = x * 1566083941u + 1u;
  std::vector<uint32_t> v(521);
  for (int w = 0; w < 17; ++w)
    for (int b = 0; b < 32; ++b) v[size_t(w)] |= (lcg[size_t(32 * w + b)] >> 31) << b;
  v[16] = (v[16] << 23) ^ (v[0] >> 9) ^ v[15];
  for (size_t i = 17; i < 521; ++i) v[i] = (v[i - 17] << 23) ^ (v[i - 16] >> 9) ^ v[i - 1];
  const size_t start = 4 * 521;
  while (v.size() < start + draws) v.push_back(v[v.size() - 521] ^ v[v.size() - 32]);
  return std::vector<uint32_t>(v.begin() + start, v.end());
}

TEST(MRand, FollowsItsSeedRuleAndRecurrence) {
  for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    math::CMRand rand;
    rand.Seed(seed);
    const std::vector<uint32_t> expected = LaggedStream(seed, 1600);  // three refills' worth
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(rand.Next(), expected[i]) << "seed " << seed << " draw " << i;
  }
}

TEST(MRand, EqualSeedsGiveEqualSequencesAndRealsStayInTheUnitInterval) {
  math::CMRand a, b, c;
  a.Seed(0);
  b.Seed(0);
  c.Seed(1);
  int differing = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t word = a.Next();
    EXPECT_EQ(b.NextReal(), float(double(word) / 4294967295.0));
    if (c.Next() != word) ++differing;
  }
  EXPECT_GT(differing, 1900);
  math::CMRand r;
  r.Seed(99);
  for (int i = 0; i < 5000; ++i) {
    const float value = r.NextReal();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

TEST(MathComponent, CreatesASeededRandAndAnUnseededMTRand) {
  math::GlobalRand().Seed(42);
  math::GlobalMTRand().Seed(42);
  ASSERT_TRUE(math::CreateMathComponent());  // replaces both
  math::CMRand expected;
  expected.Seed(0);
  EXPECT_EQ(math::GlobalRand().Next(), expected.Next());
  EXPECT_EQ(math::GlobalMTRand().Next(), 3499211612u);
  math::DestroyMathComponent();
}

TEST(MathComponent, ReseedsBothGeneratorsFromTheClock) {
  omrtest::FakeClock clock(0x1234567);
  math::ReseedRandFromClock();
  math::ReseedMTRandFromClock();
  math::CMRand rand;
  rand.Seed(0x1234567);
  math::CMTRand mtRand;
  mtRand.Seed(0x1234567);
  EXPECT_EQ(math::GlobalRand().Next(), rand.Next());
  EXPECT_EQ(math::GlobalMTRand().Next(), mtRand.Next());
  math::DestroyMathComponent();
}

TEST(Rand15, CoversItsWholeRangeAndRestartsWhenReseeded) {
  math::CRand15 r;
  int32_t low = math::CRand15::kMax, high = 0;
  std::vector<int32_t> first;
  for (int i = 0; i < (1 << 18); ++i) {
    const int32_t value = r.Next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, math::CRand15::kMax);
    low = std::min(low, value), high = std::max(high, value);
    if (i < 8) first.push_back(value);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
  r.Seed(1);  // the unseeded state
  for (int32_t value : first) EXPECT_EQ(r.Next(), value);
  EXPECT_EQ(&math::GlobalRand15(), &math::GlobalRand15());
}

}  // namespace
