// Integer keys chosen against the standard integer hash, as a hostile file or saved state would
// choose them: the standard hash of an integer is the integer, so keys spaced by the bucket count
// a table reaches all fall into one bucket.
#pragma once

#include <algorithm>
#include <cstddef>

namespace omrtest {

/* The most keys sharing one bucket of a table of type Table (a map or set of integers) after
   `count` keys k·B are entered, B being the bucket count the same table reaches with `count`
   keys. Under the identity hash that is all of them; under a mixed hash a handful. */
template <typename Table>
size_t LargestBucketOfSpacedKeys(size_t count) {
  using Key = typename Table::key_type;
  const auto enter = [](Table& table, Key key) {
    if constexpr (requires { typename Table::mapped_type; })
      table.emplace(key, typename Table::mapped_type{});
    else
      table.emplace(key);
  };
  Table probe;
  for (size_t k = 0; k < count; ++k) enter(probe, Key(k));
  const size_t spacing = probe.bucket_count();
  Table table;
  for (size_t k = 0; k < count; ++k) enter(table, Key(k * spacing));
  size_t largest = 0;
  for (size_t b = 0; b < table.bucket_count(); ++b)
    largest = std::max(largest, table.bucket_size(b));
  return largest;
}

}  // namespace omrtest
