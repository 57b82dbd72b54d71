// Long child lists and the reload's relink against straightforward references: the same orders,
// first occurrences, change marks, saved records, parents and cycle boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "parts/core/gui_component.h"
#include "parts/core/gui_component_list.h"
#include "parts/core/gui_model.h"
#include "support/message_capture.h"
#include "support/parts/fake_parts.h"
#include "support/spaced_keys.h"

namespace {

using partsengine::CGUIComponent;
using partsengine::CGUIComponentList;
using partsengine::CGUIModel;

// A fixed generator, so a failing seed replays the same sequence.
struct Lcg {
  uint64_t state;
  int32_t Next(int32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return int32_t((state >> 33) % uint64_t(bound));
  }
};

std::vector<uint8_t> Record(const CGUIModel& model) {
  fileimage::CFileImageMaker out;
  EXPECT_TRUE(model.WriteBinary(out));
  return out.GetImage();
}

// The child list as a plain vector searched from the front.
struct ReferenceList {
  bool Remove(int32_t number) {
    auto it = std::find(numbers.begin(), numbers.end(), number);
    if (it == numbers.end()) return false;
    numbers.erase(it);
    return true;
  }
  void Insert(int32_t index, int32_t number) {
    const bool inside = index < int32_t(numbers.size());
    Remove(number);
    const size_t at =
        inside ? std::min(size_t(std::max(index, 0)), numbers.size()) : numbers.size();
    numbers.insert(numbers.begin() + ptrdiff_t(at), number);
    changed = true;
  }
  void Append(int32_t number) {
    Remove(number);
    numbers.push_back(number);
    changed = true;
  }

  std::vector<int32_t> numbers;
  bool changed = false;
};

// A saved state or a script chooses the numbers: numbers a bucket count apart spread over the
// tables that count children and parents as any others do.
TEST(ChildList, NumbersChosenAgainstTheCountingTablesSpreadOverThem) {
  EXPECT_LE(omrtest::LargestBucketOfSpacedKeys<partsengine::CChildNumbers::Counts>(15000), 16u);
  EXPECT_LE(omrtest::LargestBucketOfSpacedKeys<partsengine::CParentLinks::Counts>(15000), 16u);
}

// Parts are mostly numbered in order: ascending numbers entered into the counting tables fill
// consecutive buckets, as under the unkeyed standard table, so that the table's nodes stay in the
// order they were made and a walk over them stays in the cache. Only where one block of numbers
// ends and the next begins may the next number land elsewhere, and never on a taken bucket, even
// when the table is about to grow.
TEST(ChildList, AscendingNumbersFillConsecutiveBucketsOfTheCountingTables) {
  constexpr int32_t kCount = 200000;
  partsengine::CChildNumbers::Counts table;
  int32_t shared = 0;
  for (int32_t k = 1; k <= kCount; ++k) {
    table.emplace(k, 1);
    if (table.bucket_size(table.bucket(k)) != 1) ++shared;
  }
  EXPECT_EQ(shared, 0);
  const size_t buckets = table.bucket_count();
  int32_t jumps = 0;
  for (int32_t k = 1; k < kCount; ++k)
    if (table.bucket(k + 1) != (table.bucket(k) + 1) % buckets) ++jumps;
  EXPECT_LE(jumps, kCount / 1000);
}

// Random edits on lists that grow past the counted length and shrink from both ends, with the
// duplicates and numbers of 0 or below a loaded image may hold.
TEST(ChildList, EditsMatchAPlainVector) {
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    Lcg rand{seed};
    CGUIModel model;
    ReferenceList reference;
    const int32_t domain = seed % 2 ? 90 : 40;
    for (int step = 0; step < 4000; ++step) {
      model.m_changed = reference.changed = false;
      // Half the removals take a number that is there, from anywhere in the list.
      int32_t number = rand.Next(domain) - 3;
      if (!reference.numbers.empty() && rand.Next(2))
        number = reference.numbers[size_t(rand.Next(int32_t(reference.numbers.size())))];
      std::string op;
      switch (rand.Next(20)) {
        case 0:
        case 1:
        case 2: {
          const int32_t index = rand.Next(int32_t(reference.numbers.size()) + 5) - 2;
          op = "insert at " + std::to_string(index);
          model.InsertChild(index, number);
          reference.Insert(index, number);
          break;
        }
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
          op = "remove";
          model.RemoveChild(number);
          if (reference.Remove(number)) reference.changed = true;
          break;
        case 8:
          op = "append unsearched";
          model.m_children.push_back(number);
          reference.numbers.push_back(number);
          break;
        case 9:
          if (rand.Next(8) == 0) {
            op = "load";
            std::vector<int32_t> loaded(size_t(rand.Next(70)));
            for (int32_t& n : loaded) n = rand.Next(domain) - 3;
            model.m_children = loaded;
            reference.numbers = loaded;
            break;
          }
          [[fallthrough]];
        default:
          op = "append";
          model.AppendChild(number);
          reference.Append(number);
          break;
      }
      ASSERT_EQ(model.m_children, reference.numbers)
          << "seed " << seed << " step " << step << ": " << op << " " << number;
      ASSERT_EQ(model.m_changed, reference.changed)
          << "seed " << seed << " step " << step << ": " << op << " " << number;
      ASSERT_EQ(model.m_children.Contains(number),
                std::find(reference.numbers.begin(), reference.numbers.end(), number) !=
                    reference.numbers.end());
    }
    CGUIModel plain = model;
    EXPECT_EQ(plain.m_children, reference.numbers);
    plain.m_children = reference.numbers;
    EXPECT_EQ(Record(model), Record(plain)) << "seed " << seed;
    // A list moved away leaves an empty one that takes new numbers.
    partsengine::CChildNumbers moved = std::move(model.m_children);
    EXPECT_EQ(moved, reference.numbers);
    EXPECT_TRUE(model.m_children.empty());
    model.AppendChild(5);
    EXPECT_EQ(model.m_children, std::vector<int32_t>{5});
  }
}

// Copies and moves between lists short enough to be held in the list itself and lists in a
// block of their own (counted or not), every way round: the numbers go whole, the two lists stay
// apart, the counts follow the numbers and a list moved from takes new numbers.
TEST(ChildList, CopiesAndMovesKeepTheNumbersWhereverTheyAreHeld) {
  using partsengine::CChildNumbers;
  const size_t sizes[] = {0, 1, CChildNumbers::kInline, CChildNumbers::kInline + 1,
                          CChildNumbers::kCountFrom + 3};
  auto numbers = [](size_t count, int32_t first) {
    std::vector<int32_t> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = first + int32_t(i);
    return v;
  };
  for (size_t from : sizes) {
    for (size_t onto : sizes) {
      SCOPED_TRACE(std::to_string(from) + " onto " + std::to_string(onto));
      const std::vector<int32_t> source = numbers(from, 100), target = numbers(onto, 500);
      CChildNumbers list(source), copy(target), moved(target);
      // Counted lists (from kCountFrom on) carry counts that must not outlive their numbers.
      EXPECT_EQ(list.Contains(100), from > 0);
      EXPECT_EQ(copy.Contains(500), onto > 0);
      copy = list;
      EXPECT_EQ(copy, source);
      EXPECT_FALSE(copy.Contains(500));
      EXPECT_EQ(copy.Contains(100), from > 0);
      copy.push_back(7);
      EXPECT_EQ(list, source);
      moved = std::move(list);
      EXPECT_EQ(moved, source);
      EXPECT_FALSE(moved.Contains(500));
      EXPECT_TRUE(list.empty());
      EXPECT_FALSE(list.Contains(100));
      list.push_back(9);
      EXPECT_EQ(list, std::vector<int32_t>{9});
      const CChildNumbers built(std::move(moved));
      EXPECT_EQ(built, source);
      EXPECT_TRUE(moved.empty());
      // Emptied from the front and filled again at the back, a list keeps its order.
      CChildNumbers cycled(source);
      std::vector<int32_t> expected = source;
      for (int32_t k = 0; k < 3 * int32_t(CChildNumbers::kInline); ++k) {
        if (!expected.empty()) {
          EXPECT_TRUE(cycled.RemoveFirst(expected.front()));
          expected.erase(expected.begin());
        }
        cycled.push_back(1000 + k);
        expected.push_back(1000 + k);
        ASSERT_EQ(cycled, expected) << k;
      }
    }
  }
}

/* ===== relink ===== */

// True when `part` is `from` or above it: the whole chain is walked, each part once.
bool AtOrAbove(CGUIComponent* part, CGUIComponent* from) {
  std::unordered_set<CGUIComponent*> seen;
  for (CGUIComponent* at = from; at && seen.insert(at).second; at = at->FindParent())
    if (at == part) return true;
  return false;
}

/* The relink as the plain rule states it: top-down in stored order, a part is linked by the first
 * list that names it, unless it is the parent or above it (found by walking the whole chain);
 * the lists of the parts linked are read in turn. Returns the entries passed over. */
uint64_t ReferenceRelink(CGUIComponentList& list, CGUIComponent* top) {
  uint64_t passed = 0;
  std::unordered_set<CGUIComponent*> linked;
  std::vector<CGUIComponent*> pending{top};
  while (!pending.empty()) {
    CGUIComponent* parent = pending.back();
    pending.pop_back();
    CGUIModel& model = parent->GetModel();
    const std::vector<int32_t> stored = model.m_children.ToVector();
    model.m_children.clear();
    std::vector<CGUIComponent*> next;
    for (int32_t number : stored) {
      if (number <= 0 || !list.Exists(number)) continue;
      CGUIComponent* child = list.Find(number);
      if (linked.contains(child) || AtOrAbove(child, parent)) {
        ++passed;
        continue;
      }
      using Chain = partsengine::CGUIComponentTreeUnit::ParentChain;
      if (!parent->GetTreeUnit().AddChild(number, Chain::kChildNotAbove)) continue;
      linked.insert(child);
      model.AppendChild(number);
      model.m_changed = true;
      next.push_back(child);
    }
    pending.insert(pending.end(), next.rbegin(), next.rend());
  }
  return passed;
}

// What a save holds of parts 1 .. size: each one's parent number and child list.
struct StoredTree {
  std::vector<int32_t> parents;
  std::vector<std::vector<int32_t>> children;
};

struct Outcome {
  std::vector<int32_t> parents;
  std::vector<std::vector<int32_t>> children;
  std::vector<bool> changed;
  std::vector<std::string> boxes;
  uint64_t passed = 0;
};

// Loads the stored records into a fresh world (so the list counts their parent numbers as a
// load does), relinks from part 1 and reads the tree back.
Outcome LoadAndRelink(const StoredTree& stored, bool reference) {
  omrtest::PartsWorld source;
  const int32_t size = int32_t(stored.parents.size());
  for (int32_t n = 1; n <= size; ++n) {
    CGUIModel& model = source.Get(n)->GetModel();
    model.m_parent = stored.parents[size_t(n - 1)];
    model.m_children = stored.children[size_t(n - 1)];
  }
  omrtest::PartsWorld world;
  for (int32_t n = 1; n <= size; ++n) {
    fileimage::CFileImageMaker out;
    EXPECT_TRUE(source.Get(n)->WriteBinary(out));
    fileimage::CFileImageAnalyser in(out.GetImage().data(), out.GetImage().size());
    EXPECT_TRUE(world.Get(n)->ReadBinary(6, in, false));
    world.Get(n)->GetModel().m_changed = false;
  }
  omrtest::MessageCapture boxes;
  Outcome outcome;
  if (reference)
    outcome.passed = ReferenceRelink(*world.m_list, world.Get(1));
  else
    outcome.passed = world.Get(1)->GetTreeUnit().RelinkTree().count;
  for (int32_t n = 1; n <= size; ++n) {
    const CGUIModel& model = world.Get(n)->GetModel();
    outcome.parents.push_back(model.m_parent);
    outcome.children.push_back(model.m_children.ToVector());
    outcome.changed.push_back(model.m_changed);
  }
  outcome.boxes = boxes.Texts();
  EXPECT_TRUE(outcome.boxes.empty()) << "a load's relink shows no box";
  world.m_list->DeleteAll();
  source.m_list->DeleteAll();
  return outcome;
}

StoredTree Chain(int32_t size) {
  StoredTree tree;
  for (int32_t n = 1; n <= size; ++n) {
    tree.parents.push_back(n - 1);
    tree.children.push_back(n < size ? std::vector<int32_t>{n + 1} : std::vector<int32_t>{});
  }
  return tree;
}

TEST(ComponentTree, RelinkMatchesTheChainWalkingRule) {
  struct Case {
    const char* name;
    std::function<StoredTree()> make;
  } cases[] = {
      {"deep chain", [] { return Chain(3000); }},
      {"deep chain, lists against the parents",
       [] {
         StoredTree tree = Chain(400);
         for (size_t i = 0; i < tree.parents.size(); ++i) tree.parents[i] = int32_t(i + 2) % 401;
         return tree;
       }},
      {"deep chain under a loop",
       [] {
         StoredTree tree = Chain(300);
         tree.parents[0] = 300;
         return tree;
       }},
      {"deep chain whose bottom lists the top",
       [] {
         StoredTree tree = Chain(300);
         tree.children.back() = {1, 150, 300, 0, -4, 999};
         return tree;
       }},
      {"chain with a part in two lists and doubled entries",
       [] {
         StoredTree tree = Chain(200);
         tree.children[9] = {11, 11, 50, 11};
         tree.children[99] = {101, 50, 12, 100};
         tree.parents[49] = 100;
         return tree;
       }},
      {"long flat list with repeats",
       [] {
         StoredTree tree;
         tree.parents.push_back(0);
         tree.children.push_back({});
         for (int32_t n = 2; n <= 500; ++n) {
           tree.parents.push_back(n % 7 ? 1 : n - 1);
           tree.children.push_back({});
           tree.children[0].push_back(n);
           if (n % 50 == 0) tree.children[0].push_back(n / 2);
         }
         return tree;
       }},
  };
  for (const Case& c : cases) {
    const StoredTree stored = c.make();
    const Outcome got = LoadAndRelink(stored, false), want = LoadAndRelink(stored, true);
    EXPECT_EQ(got.parents, want.parents) << c.name;
    EXPECT_EQ(got.children, want.children) << c.name;
    EXPECT_EQ(got.changed, want.changed) << c.name;
    EXPECT_EQ(got.passed, want.passed) << c.name;
  }
  // The deep chain comes back whole: each part the child of the one before.
  const Outcome chain = LoadAndRelink(Chain(3000), false);
  EXPECT_EQ(chain.parents, Chain(3000).parents);
  EXPECT_EQ(chain.children, Chain(3000).children);
  EXPECT_TRUE(chain.boxes.empty());
}

// Damaged saves: random parents and child lists, with loops, self-links, repeats, missing and
// invalid numbers.
TEST(ComponentTree, RelinkMatchesTheChainWalkingRuleOnDamagedSaves) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    Lcg rand{seed};
    const int32_t size = 20 + rand.Next(60);
    StoredTree stored;
    for (int32_t n = 1; n <= size; ++n) {
      // Mostly a chain-like tree (a parent just before), some links anywhere.
      stored.parents.push_back(rand.Next(4) ? std::max(n - 1 - rand.Next(3), 0)
                                            : rand.Next(size + 10) - 2);
      std::vector<int32_t> children;
      for (int32_t k = rand.Next(4); k > 0; --k)
        children.push_back(rand.Next(3) ? n + 1 + rand.Next(3) : rand.Next(size + 10) - 2);
      stored.children.push_back(children);
    }
    const Outcome got = LoadAndRelink(stored, false), want = LoadAndRelink(stored, true);
    EXPECT_EQ(got.parents, want.parents) << "seed " << seed;
    EXPECT_EQ(got.children, want.children) << "seed " << seed;
    EXPECT_EQ(got.changed, want.changed) << "seed " << seed;
    EXPECT_EQ(got.passed, want.passed) << "seed " << seed;
  }
}

}  // namespace
