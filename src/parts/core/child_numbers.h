// CChildNumbers: the ordered child numbers of one part, cheap to edit however long they grow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace partsengine {

/* The numbers in their order, duplicates and numbers of 0 or below kept as an image gave them.
 * Two things keep a long list cheap without showing in what it holds:
 * - from kCountFrom numbers on, how often each number occurs: a number that is not there (every
 *   new child appended, every number already gone) is known absent without a search, and a
 *   number held once is sought from both ends at the same time;
 * - the numbers may start past a gap at the front of their storage: taking one out moves the
 *   shorter side, so a list emptied from either end costs a step a number. The gap is closed
 *   once it outgrows the numbers. */
class CChildNumbers {
 public:
  using value_type = int32_t;
  using const_iterator = const int32_t*;
  using iterator = const_iterator;
  static constexpr size_t kCountFrom = 32;

  CChildNumbers() = default;
  CChildNumbers(std::initializer_list<int32_t> numbers) : m_items(numbers) {}
  CChildNumbers(std::vector<int32_t> numbers) : m_items(std::move(numbers)) {}
  // A copy holds the numbers alone, and counts them again when it needs to; a list moved from
  // is left empty.
  CChildNumbers(const CChildNumbers& other) : m_items(other.begin(), other.end()) {}
  CChildNumbers(CChildNumbers&& other) noexcept { *this = std::move(other); }
  CChildNumbers& operator=(const CChildNumbers& other);
  CChildNumbers& operator=(CChildNumbers&& other) noexcept;

  const int32_t* begin() const { return m_items.data() + m_head; }
  const int32_t* end() const { return m_items.data() + m_items.size(); }
  size_t size() const { return m_items.size() - m_head; }
  bool empty() const { return m_items.size() == m_head; }
  int32_t operator[](size_t i) const { return m_items[m_head + i]; }
  std::span<const int32_t> Numbers() const { return {begin(), end()}; }
  std::vector<int32_t> ToVector() const { return {begin(), end()}; }

  bool Contains(int32_t number) const;
  // Takes out the first occurrence; false when the number is not there.
  bool RemoveFirst(int32_t number);
  // Puts the number before the one at `at` (at most size()).
  void Insert(size_t at, int32_t number);
  // Appends without looking for an earlier occurrence.
  void push_back(int32_t number);
  void clear();

  friend bool operator==(const CChildNumbers& a, const CChildNumbers& b) {
    return std::ranges::equal(a.Numbers(), b.Numbers());
  }
  friend bool operator==(const CChildNumbers& a, const std::vector<int32_t>& b) {
    return std::ranges::equal(a.Numbers(), b);
  }

 private:
  // The position of the first occurrence, or size().
  size_t Find(int32_t number) const;
  // Builds the counts when the list is long enough to want them; true when they are kept.
  bool Counted() const;
  void Count(int32_t number, int32_t delta);

  // What a frame reads of a part's list comes first; the counts, made only for a long list, are
  // held apart so that every part's model stays small.
  std::vector<int32_t> m_items;  // the numbers are m_items[m_head ..]
  size_t m_head = 0;
  mutable std::unique_ptr<std::unordered_map<int32_t, int32_t>> m_counts;
};

}  // namespace partsengine
