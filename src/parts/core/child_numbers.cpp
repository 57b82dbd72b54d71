// CChildNumbers: finding, inserting and taking out child numbers.
#include "parts/core/child_numbers.h"

#include <algorithm>

namespace partsengine {

CChildNumbers& CChildNumbers::operator=(const CChildNumbers& other) {
  if (this != &other) *this = CChildNumbers(std::vector<int32_t>(other.begin(), other.end()));
  return *this;
}

CChildNumbers& CChildNumbers::operator=(CChildNumbers&& other) noexcept {
  if (this == &other) return *this;
  m_items = std::move(other.m_items);
  m_head = other.m_head;
  m_counts = std::move(other.m_counts);
  other.m_items.clear();
  other.m_head = 0;
  return *this;
}

bool CChildNumbers::Counted() const {
  if (!m_counts && size() >= kCountFrom) {
    m_counts = std::make_unique<std::unordered_map<int32_t, int32_t>>();
    for (int32_t number : Numbers()) ++(*m_counts)[number];
  }
  return m_counts != nullptr;
}

void CChildNumbers::Count(int32_t number, int32_t delta) {
  if (!m_counts) return;
  auto it = m_counts->try_emplace(number, 0).first;
  if ((it->second += delta) <= 0) m_counts->erase(it);
}

bool CChildNumbers::Contains(int32_t number) const {
  if (Counted()) return m_counts->contains(number);
  return std::find(begin(), end(), number) != end();
}

size_t CChildNumbers::Find(int32_t number) const {
  const int32_t* first = begin();
  const size_t count = size();
  if (Counted()) {
    auto it = m_counts->find(number);
    if (it == m_counts->end()) return count;
    if (it->second == 1) {
      // The only occurrence is the first: meet it from whichever end is nearer.
      for (size_t low = 0, high = count - 1; low <= high; ++low, --high) {
        if (first[low] == number) return low;
        if (first[high] == number) return high;
      }
      return count;
    }
  }
  return size_t(std::find(first, first + count, number) - first);
}

bool CChildNumbers::RemoveFirst(int32_t number) {
  const size_t count = size();
  const size_t at = Find(number);
  if (at == count) return false;
  Count(number, -1);
  if (at < count / 2) {
    int32_t* first = m_items.data() + m_head;
    std::move_backward(first, first + at, first + at + 1);
    ++m_head;
  } else {
    m_items.erase(m_items.begin() + ptrdiff_t(m_head + at));
  }
  if (empty()) {
    m_items.clear();
    m_head = 0;
  } else if (m_head > size()) {
    m_items.erase(m_items.begin(), m_items.begin() + ptrdiff_t(m_head));
    m_head = 0;
  }
  return true;
}

void CChildNumbers::Insert(size_t at, int32_t number) {
  Count(number, 1);
  if (m_head > 0 && at < size() / 2) {
    --m_head;
    int32_t* first = m_items.data() + m_head;
    std::move(first + 1, first + 1 + at, first);
    first[at] = number;
    return;
  }
  m_items.insert(m_items.begin() + ptrdiff_t(m_head + at), number);
}

void CChildNumbers::push_back(int32_t number) {
  Count(number, 1);
  m_items.push_back(number);
}

void CChildNumbers::clear() {
  m_items.clear();
  m_head = 0;
  m_counts.reset();
}

}  // namespace partsengine
