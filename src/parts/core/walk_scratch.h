// Scratch storage for the walks the parts tree makes every frame (ancestor chains, descendants,
// the visited checks that guard stored cycles). Each list is taken from a per-thread pool and
// handed back when the walk ends, so a walk started inside another walk gets its own list and a
// warm frame allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace partsengine {

template <typename T>
class CScratchList {
 public:
  CScratchList() {
    std::vector<std::vector<T>>& pool = Pool();
    if (pool.empty()) return;
    m_list = std::move(pool.back());
    pool.pop_back();
  }
  ~CScratchList() {
    m_list.clear();
    Pool().push_back(std::move(m_list));
  }
  CScratchList(const CScratchList&) = delete;
  CScratchList& operator=(const CScratchList&) = delete;

  std::vector<T>& operator*() { return m_list; }
  std::vector<T>* operator->() { return &m_list; }

 private:
  static std::vector<std::vector<T>>& Pool() {
    thread_local std::vector<std::vector<T>> pool;
    return pool;
  }

  std::vector<T> m_list;
};

// A set of pointers for one walk: open addressing over a scratch table, half full at most.
class CVisitedSet {
 public:
  CVisitedSet() { m_table->assign(kFirstSize, nullptr); }

  // True when the pointer was not in the set yet.
  bool Insert(const void* at) {
    if ((m_count + 1) * 2 > m_table->size()) Grow();
    if (!Place(*m_table, at)) return false;
    ++m_count;
    return true;
  }

 private:
  static constexpr size_t kFirstSize = 64;

  static bool Place(std::vector<const void*>& table, const void* at) {
    const size_t mask = table.size() - 1;
    // Pointers are aligned: fold the high bits down before masking.
    uintptr_t bits = reinterpret_cast<uintptr_t>(at);
    bits ^= bits >> 17;
    bits *= 0x9E3779B97F4A7C15ull;
    for (size_t i = size_t(bits >> 20) & mask;; i = (i + 1) & mask) {
      if (table[i] == at) return false;
      if (!table[i]) {
        table[i] = at;
        return true;
      }
    }
  }

  void Grow() {
    CScratchList<const void*> larger;
    larger->assign(m_table->size() * 2, nullptr);
    for (const void* at : *m_table)
      if (at) Place(*larger, at);
    std::swap(*m_table, *larger);
  }

  CScratchList<const void*> m_table;
  size_t m_count = 0;
};

}  // namespace partsengine
