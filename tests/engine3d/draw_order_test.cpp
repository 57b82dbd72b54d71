// The draw list: its order (opaque by texture, translucent far to near, a NaN depth last) and
// its passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine3d/render/draw_instance.h"
#include "support/engine3d/fake_drawables.h"

namespace {

using murlengine::CDrawInstance;
using murlengine::CDrawInstanceList;
using murlengine::DrawOrderLess;
using omrtest::FakeDrawable;

// Texture identities in ascending address order.
const char kTextures[4] = {};
// Pointers into one array compare by index, so A < B < C holds on every platform, which separate
// objects would not guarantee.
const void* const A = &kTextures[0];
const void* const B = &kTextures[1];
const void* const C = &kTextures[2];

// This is lowest(), the most negative finite float, not min(), which is the smallest positive one.
// The -3.0e38f used below lies just above it.
constexpr float kLowest = std::numeric_limits<float>::lowest();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Item {
  const char* name;
  bool translucent;
  float depth;
  const void* texture0;
  const void* texture1;
};

std::vector<std::string> SortedNames(const std::vector<Item>& items) {
  // The list is handed pointers, and a deque's emplace_back leaves existing elements where they
  // are. A vector could reallocate and leave those pointers dangling.
  std::deque<FakeDrawable> drawables;
  CDrawInstanceList list;
  for (const Item& i : items) {
    drawables.emplace_back(i.name, i.translucent, i.depth, i.texture0, i.texture1);
    list.Add(&drawables.back());
  }
  list.Sort();
  std::vector<std::string> names;
  for (size_t i = 0; i < list.Size(); ++i)
    names.push_back(static_cast<FakeDrawable*>(list.At(i))->m_name);
  // The bound is per drawable and does not grow with the list, so a sort has to read its keys up
  // front instead of asking again in each comparison.
  for (const FakeDrawable& d : drawables)
    EXPECT_LE(d.m_questions, 3) << d.m_name << " asked per comparison";
  return names;
}

TEST(DrawOrderTest, SortedListFollowsTheOrder) {
  struct Case {
    const char* what;
    std::vector<Item> items;
    std::vector<std::string> want;
  };
  // In the mixed case o1 has depth 100 and o2 has -100, yet o2 leads because texture A sorts
  // before B: depth plays no part among opaque drawables. In the last case "nan" and "particles"
  // tie at the lowest float, so collection order puts "nan" first.
  const std::vector<Case> cases = {
      {"first textures decide against the second",
       {{"a", false, 0, B, A}, {"b", false, 0, A, B}},
       {"b", "a"}},
      {"equal first textures order by the second",
       {{"a", false, 0, A, C}, {"b", false, 0, A, B}},
       {"b", "a"}},
      {"a missing first texture orders by the second",
       {{"a", false, 0, nullptr, C}, {"b", false, 0, A, B}},
       {"b", "a"}},
      {"all equal keep collection order",
       {{"a", false, 0, A, B}, {"b", false, 0, A, B}, {"c", false, 0, A, B}},
       {"a", "b", "c"}},
      {"translucent far to near after every opaque, equal depths in collection order",
       {{"t5", true, 5, nullptr, nullptr},
        {"o1", false, 100, B, nullptr},
        {"t9a", true, 9, nullptr, nullptr},
        {"t9b", true, 9, A, A},
        {"o2", false, -100, A, nullptr}},
       {"o2", "o1", "t9a", "t9b", "t5"}},
      {"negative depths and signed zeros",
       {{"m0", true, -0.0f, nullptr, nullptr},
        {"p0", true, 0.0f, nullptr, nullptr},
        {"n2", true, -2, nullptr, nullptr},
        {"n1", true, -1, nullptr, nullptr},
        {"inf", true, std::numeric_limits<float>::infinity(), nullptr, nullptr}},
       {"inf", "m0", "p0", "n1", "n2"}},
      {"particle views and shadow spheres at the lowest float last",
       {{"particles", true, kLowest, nullptr, nullptr},
        {"far", true, -3.0e38f, nullptr, nullptr},
        {"sphere", true, kLowest, nullptr, nullptr},
        {"mesh", true, 1, nullptr, nullptr}},
       {"mesh", "far", "particles", "sphere"}},
      {"a NaN depth last, the rest in order",
       {{"nan", true, kNaN, nullptr, nullptr},
        {"t3", true, 3, nullptr, nullptr},
        {"o", false, 0, nullptr, A},
        {"t7", true, 7, nullptr, nullptr},
        {"particles", true, kLowest, nullptr, nullptr},
        {"t3b", true, 3, nullptr, nullptr}},
       {"o", "t7", "t3", "t3b", "nan", "particles"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortedNames(c.items), c.want) << c.what;
}

TEST(DrawOrderTest, NaNDepthComparesAsTheLowestFloat) {
  FakeDrawable nan("nan", true, kNaN), low("low", true, kLowest), one("one", true, 1),
      opaque("opaque", false, kNaN);
  EXPECT_TRUE(DrawOrderLess(&one, &nan));
  EXPECT_FALSE(DrawOrderLess(&nan, &one));
  // Neither is less than the other, so the two are equivalent. Comparing the raw NaN would make it
  // equivalent to every depth, which is no valid order for a sort.
  EXPECT_FALSE(DrawOrderLess(&nan, &low));
  EXPECT_FALSE(DrawOrderLess(&low, &nan));
  // The opaque drawable has a NaN depth too; opaque against translucent is decided before depth
  // matters.
  EXPECT_TRUE(DrawOrderLess(&opaque, &nan));
  EXPECT_FALSE(DrawOrderLess(&nan, &opaque));
}

// The list's sort against a plain stable sort under the comparison, on random frames whose
// opaque drawables all have a first texture (or none has one), so the comparison is a strict
// weak order and the stable result is unique.
TEST(DrawOrderTest, SortMatchesStableSortUnderTheComparison) {
  // The fixed seed gives the same number sequence on each run, so a failing frame can be repeated.
  std::mt19937 random(7);
  // Null sits at index 0, so 1 + random() % 3 picks a real texture while random() % 4 may pick
  // none.
  const void* pool[] = {nullptr, A, B, C};
  // The repeated 3 and the two zeros force ties, where stability shows. The ten entries match the
  // random() % 10 below.
  const float depths[] = {-1e30f, -2, -0.0f, 0,       0.5f,
                          3,      3,  1e30f, kLowest, std::numeric_limits<float>::max()};
  for (int frame = 0; frame < 40; ++frame) {
    // Mixing both kinds could form a cycle: (A, C) precedes (B, A) by first texture, (B, A)
    // precedes (null, B) by second, and (null, B) precedes (A, C) by second.
    const bool firstTextures = frame % 2 == 0;
    std::deque<FakeDrawable> drawables;
    CDrawInstanceList list;
    std::vector<CDrawInstance*> reference;
    const int count = 1 + int(random() % 60);
    for (int i = 0; i < count; ++i) {
      const bool translucent = random() % 3 == 0;
      drawables.emplace_back(std::to_string(i), translucent, depths[random() % 10],
                             firstTextures ? pool[1 + random() % 3] : nullptr, pool[random() % 4]);
      list.Add(&drawables.back());
      reference.push_back(&drawables.back());
    }
    std::stable_sort(reference.begin(), reference.end(), DrawOrderLess);
    list.Sort();
    for (size_t i = 0; i < reference.size(); ++i)
      ASSERT_EQ(list.At(i), reference[i]) << "frame " << frame << " position " << i;
  }
}

TEST(DrawOrderTest, DrawPassStopsAtTheFirstFailure) {
  CDrawInstanceList empty;
  EXPECT_TRUE(empty.DrawPass(0, nullptr, nullptr));

  std::vector<std::string> log;
  FakeDrawable a("a", false, 0), b("b", false, 0), c("c", false, 0);
  CDrawInstanceList list;
  // One shared log records the calls across the three drawables in sequence. The list is not
  // sorted here, so they draw in the order added.
  for (FakeDrawable* d : {&a, &b, &c}) {
    d->m_log = &log;
    list.Add(d);
  }
  EXPECT_TRUE(list.DrawPass(4, nullptr, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a 4", "b 4", "c 4"}));

  log.clear();
  b.m_drawAnswer = false;
  // b writes its entry before it answers false, so the log ends with "b 5" and c is not asked.
  EXPECT_FALSE(list.DrawPass(5, nullptr, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a 5", "b 5"}));
}

}  // namespace
