// The tables of integer keys grow as the standard table of the identity hash does, never before
// it, and keep every number of an ascending run alone in its bucket, whichever call enters it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/name_hash.h"

namespace {

using platform::IntMap;
using platform::IntSet;

constexpr int32_t kCount = 100000;

// How often a table's bucket array has been replaced, sampled after each entry.
struct Growths {
  size_t buckets = 0;
  int32_t count = 0;
  void Saw(size_t now) {
    if (now != buckets) ++count;
    buckets = now;
  }
};

TEST(IntTable, GrowsNoEarlierThanTheStandardTableAndKeepsAscendingNumbersApart) {
  using Map = IntMap<int32_t, int32_t>;
  using Set = IntSet<int32_t>;
  // Each way a table is filled: the table's bucket count and the bucket size of the number just
  // entered, after entering the k-th number of the run.
  struct Way {
    std::string name;
    int32_t spacing;
    std::function<std::pair<size_t, size_t>(int32_t)> enter;
  };
  Map map;
  Set set;
  const auto state = [](const auto& table, int32_t key) {
    return std::pair{table.bucket_count(), table.bucket_size(table.bucket(key))};
  };
  const Way ways[] = {
      {"emplace", 1,
       [&](int32_t k) {
         map.emplace(k, k);
         return state(map, k);
       }},
      {"emplace, spaced", 3,
       [&](int32_t k) {
         map.emplace(k, k);
         return state(map, k);
       }},
      {"try_emplace", 1,
       [&](int32_t k) {
         map.try_emplace(k, k);
         return state(map, k);
       }},
      {"operator[]", 1,
       [&](int32_t k) {
         ++map[k];
         return state(map, k);
       }},
      {"insert", 1,
       [&](int32_t k) {
         set.insert(k);
         return state(set, k);
       }},
  };
  for (const Way& way : ways) {
    map = Map();
    set = Set();
    std::unordered_map<int32_t, int32_t> standard;
    Growths ours, theirs;
    int32_t early = 0, firstEarly = 0, shared = 0;
    for (int32_t i = 1; i <= kCount; ++i) {
      const int32_t k = i * way.spacing;
      const auto [buckets, sharing] = way.enter(k);
      standard.emplace(k, k);
      ours.Saw(buckets);
      theirs.Saw(standard.bucket_count());
      if (ours.count > theirs.count && early++ == 0) firstEarly = i;
      if (way.spacing == 1 && sharing != 1) ++shared;
    }
    EXPECT_EQ(early, 0) << way.name << ": first grown early at " << firstEarly << " numbers";
    EXPECT_EQ(shared, 0) << way.name;
  }
}

// A table reserved for many numbers takes the load along, so that it never fills up to its
// bucket count either.
TEST(IntTable, AReservedTableKeepsAscendingNumbersApart) {
  for (const int32_t reserved : {kCount / 2, kCount}) {
    IntMap<int32_t, int32_t> map;
    map.reserve(size_t(reserved));
    int32_t shared = 0;
    for (int32_t k = 1; k <= kCount; ++k) {
      map.emplace(k, k);
      if (map.bucket_size(map.bucket(k)) != 1) ++shared;
    }
    EXPECT_EQ(shared, 0) << reserved;
  }
}

}  // namespace
