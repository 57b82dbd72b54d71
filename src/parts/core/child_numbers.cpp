// CChildNumbers: finding, inserting and taking out child numbers.
#include "parts/core/child_numbers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace partsengine {

// Edits an ordered list held as a window, starting at m_head, over the inline array or a block.
// Appending first asks RoomAtEnd for space; removal finds the place with Position and closes it
// with TakeOut. The counts are built on demand by Counted, and from then on each edit must adjust
// them or drop them, since a stale count would make a lookup answer wrongly. Copying drops them
// here because Assign leaves them alone.
CChildNumbers& CChildNumbers::operator=(const CChildNumbers& other) {
  if (this != &other) {
    m_counts.reset();
    Assign(other.begin(), other.size());
  }
  return *this;
}

CChildNumbers& CChildNumbers::operator=(CChildNumbers&& other) noexcept {
  if (this == &other) return *this;
  delete[] m_block;
  m_block = other.m_block;
  m_head = other.m_head;
  m_size = other.m_size;
  // The capacity and the inline numbers share memory, so just the one in use may be taken over.
  if (m_block)
    m_capacity = other.m_capacity;
  else
    std::copy(other.m_inline, other.m_inline + kInline, m_inline);
  m_counts = std::move(other.m_counts);
  other.m_block = nullptr;
  other.m_head = other.m_size = 0;
  return *this;
}

void CChildNumbers::Assign(const int32_t* from, size_t count) {
  if (count > Capacity()) {
    if (count > std::numeric_limits<uint32_t>::max()) throw std::length_error("child list");
    // Allocated before the old block is freed, so a failed allocation leaves the list as it was.
    auto* block = new int32_t[count];
    delete[] m_block;
    m_block = block;
    m_capacity = uint32_t(count);
  }
  std::copy(from, from + count, Storage());
  m_head = 0;
  m_size = uint32_t(count);
}

void CChildNumbers::RoomAtEnd() {
  if (m_head + m_size < Capacity()) return;
  int32_t* storage = Storage();
  // With capacity 8, head 5 and size 3, the three numbers move to the front and five places come
  // free. A smaller gap is not worth closing, as repeated appends would keep moving many numbers
  // for little room.
  if (m_head > 0 && m_head >= m_size) {
    std::memmove(storage, storage + m_head, m_size * sizeof(int32_t));
    m_head = 0;
    return;
  }
  const uint64_t capacity = std::max<uint64_t>(2 * uint64_t(Capacity()), kInline * 2);
  if (capacity > std::numeric_limits<uint32_t>::max()) throw std::length_error("child list");
  auto* block = new int32_t[capacity];
  // The copy must come before m_capacity is written, because that overlays the inline numbers.
  std::copy(storage + m_head, storage + m_head + m_size, block);
  delete[] m_block;
  m_block = block;
  m_capacity = uint32_t(capacity);
  m_head = 0;
}

bool CChildNumbers::Counted() const {
  // Once built, the counts stay even if the list shrinks below kCountFrom again.
  if (!m_counts && size() >= kCountFrom) {
    m_counts = std::make_unique<Counts>();
    for (int32_t number : Numbers()) ++(*m_counts)[number];
  }
  return m_counts != nullptr;
}

void CChildNumbers::Count(int32_t number, int32_t delta) {
  if (!m_counts) return;
  auto it = m_counts->try_emplace(number, 0).first;
  // An entry at 0 must go, because Contains takes its mere presence as a yes.
  if ((it->second += delta) <= 0) m_counts->erase(it);
}

bool CChildNumbers::Contains(int32_t number) const {
  if (Counted()) return m_counts->contains(number);
  return std::find(begin(), end(), number) != end();
}

size_t CChildNumbers::Position(int32_t number, int32_t occurrences) const {
  const int32_t* first = begin();
  const size_t count = size();
  if (occurrences == 1) {
    // The only occurrence is the first: meet it from whichever end is nearer.
    for (size_t low = 0, high = count - 1; low <= high; ++low, --high) {
      if (first[low] == number) return low;
      if (first[high] == number) return high;
    }
    return count;
  }
  // A repeated number needs the search from the front: in 3, 7, 9, 7 the two-ended search for 7
  // would meet position 3 before position 1.
  return size_t(std::find(first, first + count, number) - first);
}

void CChildNumbers::TakeOut(size_t at) {
  const size_t count = size();
  int32_t* first = Storage() + m_head;
  // Of ten numbers, taking out position 2 shifts two numbers up and widens the gap; position 7
  // shifts the last two down.
  if (at < count / 2) {
    std::move_backward(first, first + at, first + at + 1);
    ++m_head;
  } else {
    std::move(first + at + 1, first + count, first + at);
  }
  --m_size;
  if (m_size == 0) {
    m_head = 0;
  } else if (m_head > m_size) {
    std::memmove(Storage(), Storage() + m_head, m_size * sizeof(int32_t));
    m_head = 0;
  }
}

bool CChildNumbers::RemoveFirst(int32_t number) {
  if (!Counted()) {
    const size_t at = Position(number, 0);
    if (at == size()) return false;
    TakeOut(at);
    return true;
  }
  const auto entry = m_counts->find(number);
  if (entry == m_counts->end()) return false;
  const size_t at = Position(number, entry->second);
  if (at == size()) return false;
  // Lowered after Position has used the old count to choose its search.
  if (--entry->second <= 0) m_counts->erase(entry);
  TakeOut(at);
  return true;
}

void CChildNumbers::MoveToEnd(int32_t number) {
  if (!Counted()) {
    const size_t at = Position(number, 0);
    if (at < size()) TakeOut(at);
  } else if (const auto [entry, added] = m_counts->try_emplace(number, 1); !added) {
    // Out and back in: the count stays.
    const size_t at = Position(number, entry->second);
    if (at < size()) TakeOut(at);
  }
  RoomAtEnd();
  Storage()[m_head + m_size] = number;
  ++m_size;
}

void CChildNumbers::Insert(size_t at, int32_t number) {
  // Shifts the numbers before the place down into the gap, so neither new room nor a move of the
  // longer side is needed.
  if (m_head > 0 && at < size() / 2) {
    Count(number, 1);
    --m_head;
    int32_t* first = Storage() + m_head;
    std::move(first + 1, first + 1 + at, first);
    first[at] = number;
    ++m_size;
    return;
  }
  RoomAtEnd();
  Count(number, 1);
  // Fetched after RoomAtEnd, which may have changed both the storage and the head.
  int32_t* first = Storage() + m_head;
  std::move_backward(first + at, first + m_size, first + m_size + 1);
  first[at] = number;
  ++m_size;
}

void CChildNumbers::push_back(int32_t number) {
  // Room and count, the steps that may allocate, come before the list itself changes.
  RoomAtEnd();
  Count(number, 1);
  Storage()[m_head + m_size] = number;
  ++m_size;
}

void CChildNumbers::clear() {
  m_head = m_size = 0;
  m_counts.reset();
}

}  // namespace partsengine
