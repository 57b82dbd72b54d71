// CChildNumbers: the ordered child numbers of one part, cheap to edit however long they grow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/name_hash.h"

namespace partsengine {

/* The numbers in their order, duplicates and numbers of 0 or below kept as an image gave them.
 * Three things keep a list cheap without showing in what it holds:
 * - up to kInline numbers (a chain's one child, a small group's few) are held in the list itself,
 *   so a frame reads them from the line of the model that holds the list, with no separate block
 *   to fetch; a longer list has a block of its own;
 * - from kCountFrom numbers on, how often each number occurs: a number that is not there (every
 *   new child appended, every number already gone) is known absent without a search, and a
 *   number held once is sought from both ends at the same time;
 * - the numbers may start past a gap at the front of their storage: taking one out moves the
 *   shorter side, so a list emptied from either end costs a step a number. The gap is closed
 *   once it outgrows the numbers, or when the storage is full at its end. */
class CChildNumbers {
 public:
  using value_type = int32_t;
  using const_iterator = const int32_t*;
  using iterator = const_iterator;
  // How often each number occurs; an image or a saved state chooses the numbers.
  using Counts = platform::IntMap<int32_t, int32_t>;
  static constexpr size_t kInline = 4;
  static constexpr size_t kCountFrom = 32;

  CChildNumbers() = default;
  CChildNumbers(std::initializer_list<int32_t> numbers) { Assign(numbers.begin(), numbers.size()); }
  CChildNumbers(const std::vector<int32_t>& numbers) { Assign(numbers.data(), numbers.size()); }
  // A copy holds the numbers alone, and counts them again when it needs to; a list moved from
  // is left empty.
  CChildNumbers(const CChildNumbers& other) { Assign(other.begin(), other.size()); }
  CChildNumbers(CChildNumbers&& other) noexcept { *this = std::move(other); }
  CChildNumbers& operator=(const CChildNumbers& other);
  CChildNumbers& operator=(CChildNumbers&& other) noexcept;
  ~CChildNumbers() { delete[] m_block; }

  const int32_t* begin() const { return (m_block ? m_block : m_inline) + m_head; }
  const int32_t* end() const { return begin() + m_size; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  int32_t operator[](size_t i) const { return begin()[i]; }
  std::span<const int32_t> Numbers() const { return {begin(), m_size}; }
  std::vector<int32_t> ToVector() const { return {begin(), end()}; }

  bool Contains(int32_t number) const;
  // Takes out the first occurrence; false when the number is not there.
  bool RemoveFirst(int32_t number);
  // Takes out the first occurrence, if any, and appends the number: one look-up of its count.
  void MoveToEnd(int32_t number);
  // Puts the number before the one at `at` (at most size()).
  void Insert(size_t at, int32_t number);
  // Appends without looking for an earlier occurrence.
  void push_back(int32_t number);
  // Empties the list; a block stays for the numbers to come.
  void clear();

  friend bool operator==(const CChildNumbers& a, const CChildNumbers& b) {
    return std::ranges::equal(a.Numbers(), b.Numbers());
  }
  friend bool operator==(const CChildNumbers& a, const std::vector<int32_t>& b) {
    return std::ranges::equal(a.Numbers(), b);
  }

 private:
  int32_t* Storage() { return m_block ? m_block : m_inline; }
  size_t Capacity() const { return m_block ? m_capacity : kInline; }
  // Replaces the numbers with `count` from `from` (not within this list); the counts are the
  // caller's.
  void Assign(const int32_t* from, size_t count);
  // Makes room for one more number at the end: closes the gap at the front when it is at least
  // as long as the numbers, else moves them to a block twice as large.
  void RoomAtEnd();
  // The position of the first occurrence, or size(); `occurrences` as counted (0: not known).
  size_t Position(int32_t number, int32_t occurrences) const;
  // Takes out the number at `at` (below size()), moving the shorter side; the counts are the
  // caller's.
  void TakeOut(size_t at);
  // Builds the counts when the list is long enough to want them; true when they are kept.
  bool Counted() const;
  void Count(int32_t number, int32_t delta);

  // What a frame reads of a part's list comes first, the short list's numbers with it; the
  // counts, made only for a long list, are held apart so that every part's model stays small.
  int32_t* m_block = nullptr;  // null while the numbers are in m_inline
  uint32_t m_head = 0;         // the numbers are the storage's [m_head, m_head + m_size)
  uint32_t m_size = 0;
  union {
    int32_t m_inline[kInline] = {};
    uint32_t m_capacity;  // the block's, in numbers, while there is one
  };
  mutable std::unique_ptr<Counts> m_counts;
};

}  // namespace partsengine
