// The VM's stacks: the value stack of 32-bit cells and the small fixed frame stacks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace halm3vm {

/*
 * The value stack: one flat array of cells, bottom first. m_top points at the next free cell and
 * m_limit one past the last cell of the capacity. The interpreter copies m_top into a local for
 * its hot loop and writes it back before anything that may push, pop or grow the stack, so every
 * member here must be re-read after such a call.
 *
 * A push that would make the used cells reach the capacity doubles the capacity first, so there
 * is always at least one free cell. The stack never shrinks. Callers check the depth before they
 * pop: Pop and PopN do not.
 */
class CVMStack {
 public:
  static constexpr int32_t kInitialCapacity = 16384;

  CVMStack() { Reserve(kInitialCapacity); }
  ~CVMStack() { std::free(m_base); }
  CVMStack(const CVMStack&) = delete;
  CVMStack& operator=(const CVMStack&) = delete;

  int32_t Size() const { return int32_t(m_top - m_base); }
  int32_t Capacity() const { return int32_t(m_limit - m_base); }
  bool Valid() const { return m_base != nullptr; }

  // Room for n more cells with one to spare; false when the memory cannot be had.
  bool Ensure(int32_t n) {
    if (m_limit - m_top > n) return true;
    return Grow(n);
  }
  bool Push(int32_t cell) {
    if (!Ensure(1)) return false;
    *m_top++ = cell;
    return true;
  }
  int32_t Pop() { return *--m_top; }
  // The cell i places below the top (0 is the top).
  int32_t Peek(int32_t i = 0) const { return m_top[-1 - i]; }
  void Drop(int32_t n) { m_top -= n; }
  // n cells from an array, the last element pushed first: the first element ends on top.
  bool PushReversed(const int32_t* cells, int32_t n) {
    if (!Ensure(n)) return false;
    for (int32_t i = n - 1; i >= 0; --i) *m_top++ = cells[i];
    return true;
  }
  // n cells into an array, the top cell into element 0.
  void PopN(int32_t* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i) out[i] = *--m_top;
  }
  // All cells, bottom first.
  std::vector<int32_t> Save() const { return std::vector<int32_t>(m_base, m_top); }
  // Clears, then pushes the cells in order.
  bool Load(const int32_t* cells, int32_t n) {
    m_top = m_base;
    if (!Ensure(n)) return false;
    if (n > 0) std::memcpy(m_top, cells, size_t(n) * sizeof(int32_t));
    m_top += n;
    return true;
  }
  void Clear() { m_top = m_base; }

  int32_t* m_base = nullptr;
  int32_t* m_top = nullptr;
  int32_t* m_limit = nullptr;

 private:
  bool Reserve(int64_t capacity) {
    const int64_t used = m_top - m_base;
    if (capacity > INT32_MAX / int64_t(sizeof(int32_t))) return false;
    auto* cells = static_cast<int32_t*>(std::realloc(m_base, size_t(capacity) * sizeof(int32_t)));
    if (!cells) return false;
    m_base = cells;
    m_top = cells + used;
    m_limit = cells + capacity;
    return true;
  }
  bool Grow(int32_t n) {
    int64_t capacity = m_limit - m_base;
    if (capacity <= 0) capacity = kInitialCapacity;
    while (capacity - (m_top - m_base) <= n) capacity *= 2;
    return Reserve(capacity);
  }
};

// A frame stack: 256 int32 entries and a top index. The depth limit of the local-page stack keeps
// every frame stack within its entries; pushes past the end are refused all the same.
class CIntStack {
 public:
  static constexpr int32_t kCapacity = 256;

  bool Push(int32_t value) {
    if (m_count >= kCapacity) return false;
    m_values[m_count++] = value;
    return true;
  }
  bool Pop(int32_t& out) {
    if (m_count <= 0) return false;
    out = m_values[--m_count];
    return true;
  }
  // The caller has checked that there is room.
  void PushUnchecked(int32_t value) { m_values[m_count++] = value; }
  // The top entry goes; the caller has checked that there is one.
  void DropTop() { --m_count; }
  bool Empty() const { return m_count == 0; }
  int32_t Count() const { return m_count; }
  // The top entry; the fallback when empty.
  int32_t Top(int32_t fallback = -1) const { return m_count ? m_values[m_count - 1] : fallback; }
  // The entry at depth d (0 the top); the fallback beyond the bottom.
  int32_t At(int32_t depth, int32_t fallback = -1) const {
    return depth >= 0 && depth < m_count ? m_values[m_count - 1 - depth] : fallback;
  }
  void Clear() { m_count = 0; }
  // Entries bottom first (the image form of resume snapshots writes the count, then these).
  const int32_t* Values() const { return m_values; }
  // Replaces the entries; refuses more than the capacity.
  bool Assign(const int32_t* values, int32_t count) {
    if (count < 0 || count > kCapacity) return false;
    if (count) std::memcpy(m_values, values, size_t(count) * sizeof(int32_t));
    m_count = count;
    return true;
  }

 private:
  int32_t m_values[kCapacity] = {};
  int32_t m_count = 0;
};

}  // namespace halm3vm
