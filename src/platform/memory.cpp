// The reference-counted byte buffer and the heap containers of the VM.
#include "platform/memory.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

/* ===== common::CIMemory ===== */

namespace common {

namespace {
// Counts only heap refusals caught in CIMemory::Alloc and Realloc on this thread; a negative size
// returns false without being counted. It is not reset, so a caller has to compare two readings.
thread_local uint64_t t_refusedAllocations = 0;
}  // namespace

uint64_t RefusedAllocations() { return t_refusedAllocations; }

int CIMemory::AddRef() { return m_refCounter.IncrementRef(); }

// The count comes back as a local value, so nothing in the object is read once another thread may
// have released it. With the creator's reference and one AddRef, the first Release answers 1 and
// the second destroys the object and answers 0.
int CIMemory::Release() {
  int remaining = m_refCounter.DecrementRef();
  if (remaining > 0) return remaining;
  delete this;  // the counter has left its lock: the lock dies with the object
  return 0;
}

bool CIMemory::Alloc(int size) {
  if (size < 0) return false;
  try {
    // The zeroed block is built beside the old one and swapped in only when complete, so a refused
    // allocation leaves the old bytes in place. Both blocks exist for a moment, and the old one is
    // freed when this scope ends.
    std::vector<uint8_t> bytes(size_t(size), 0);
    m_bytes.swap(bytes);
  } catch (const std::bad_alloc&) {
    ++t_refusedAllocations;
    return false;
  }
  return true;
}

bool CIMemory::Realloc(int size) {
  if (size < 0) return false;
  try {
    // Growth may move the bytes, so a pointer taken from GetPtr earlier must be fetched again.
    m_bytes.resize(size_t(size), 0);  // strong guarantee: unchanged on failure
  } catch (const std::bad_alloc&) {
    ++t_refusedAllocations;
    return false;
  }
  return true;
}

void CIMemory::Free() { m_bytes.clear(); }

int CIMemory::GetSize() { return int(m_bytes.size()); }

// A vector emptied by Free keeps its storage and may still give a non-null data(), hence the
// explicit test for size 0.
void* CIMemory::GetPtr() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

}  // namespace common

/* ===== memory::CFastIntVector ===== */

namespace memory {

CFastIntVector::CFastIntVector(const CFastIntVector& other) {
  // An empty source leaves the member defaults: no block, count 0, capacity 0.
  if (other.m_count <= 0) return;
  m_buffer = static_cast<int32_t*>(std::malloc(size_t(other.m_count) * sizeof(int32_t)));
  if (!m_buffer) throw std::bad_alloc();  // a copy that cannot be made must not look made
  std::memcpy(m_buffer, other.m_buffer, size_t(other.m_count) * sizeof(int32_t));
  m_count = m_capacity = other.m_count;
}

CFastIntVector& CFastIntVector::operator=(const CFastIntVector& other) {
  if (this != &other) {
    // The copy is made before this object is touched, so a bad_alloc leaves the old contents
    // whole. The move then swaps the blocks, and the old one is freed with the temporary.
    CFastIntVector copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CFastIntVector::CFastIntVector(CFastIntVector&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_count(std::exchange(other.m_count, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

// Swapping hands the old block to other, whose destructor frees it later; nothing is freed here,
// and moving an object onto itself changes nothing.
CFastIntVector& CFastIntVector::operator=(CFastIntVector&& other) noexcept {
  std::swap(m_buffer, other.m_buffer);
  std::swap(m_count, other.m_count);
  std::swap(m_capacity, other.m_capacity);
  return *this;
}

CFastIntVector::~CFastIntVector() { std::free(m_buffer); }

// Reallocates to the given capacity in elements; false, with nothing changed, when the capacity
// does not fit an int or the heap refuses.
bool CFastIntVector::Grow(int64_t capacity) {
  if (capacity > INT_MAX) return false;
  // The result goes to a separate pointer because a failed realloc leaves the old block allocated;
  // assigning it straight to m_buffer would lose that block.
  void* block = std::realloc(m_buffer, size_t(capacity) * sizeof(int32_t));
  if (!block) return false;
  m_buffer = static_cast<int32_t*>(block);
  m_capacity = int(capacity);
  return true;
}

bool CFastIntVector::Resize(int count) {
  if (count < 0) return false;
  // The sum is taken in 64 bits, since two ints can exceed INT_MAX; Grow then refuses it. With
  // capacity 10, Resize(12) gives capacity 22 and count 12.
  if (count > m_capacity && !Grow(int64_t(m_capacity) + count)) return false;
  m_count = count;
  return true;
}

bool CFastIntVector::PushBack(int32_t value) {
  int64_t needed = int64_t(m_count) + 1;
  // Pushing one value at a time from empty gives capacities 1, 3, 7, 15: each growth adds count +
  // 1 to a full buffer.
  if (needed > m_capacity && !Grow(m_capacity + needed)) return false;
  m_buffer[m_count++] = value;
  return true;
}

/* ===== memory::CFastMemory ===== */

CFastMemory::CFastMemory(const CFastMemory& other) {
  if (other.m_size <= 0) return;
  m_buffer = static_cast<uint8_t*>(std::malloc(size_t(other.m_size)));
  if (!m_buffer) throw std::bad_alloc();
  std::memcpy(m_buffer, other.m_buffer, size_t(other.m_size));
  m_size = m_capacity = other.m_size;
}

CFastMemory& CFastMemory::operator=(const CFastMemory& other) {
  if (this != &other) {
    CFastMemory copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CFastMemory::CFastMemory(CFastMemory&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CFastMemory& CFastMemory::operator=(CFastMemory&& other) noexcept {
  std::swap(m_buffer, other.m_buffer);
  std::swap(m_size, other.m_size);
  std::swap(m_capacity, other.m_capacity);
  return *this;
}

CFastMemory::~CFastMemory() { std::free(m_buffer); }

bool CFastMemory::Resize(int size) {
  if (size < 0) return false;
  // Unlike CFastIntVector::Resize, a size equal to the capacity also grows the block: with
  // capacity 8, Resize(8) makes it 16.
  if (size >= m_capacity) {
    int64_t capacity = int64_t(m_capacity) + size;
    if (capacity > INT_MAX) return false;
    // Only Resize(0) on a buffer without a block gets a capacity of 0. It skips realloc, whose
    // answer for zero bytes may be null and would be taken for a failure.
    if (capacity != 0) {
      void* block = std::realloc(m_buffer, size_t(capacity));
      if (!block) return false;
      m_buffer = static_cast<uint8_t*>(block);
      m_capacity = int(capacity);
    }
  }
  m_size = size;
  return true;
}

}  // namespace memory
