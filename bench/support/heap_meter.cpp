// Replaced global operator new and delete that keep the bytes held and their peak.
#include "heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced operators go through Take and Give, which measure a block the same way, so freeing
// it takes off what allocating it added. The query functions read these counters.
std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};
std::atomic<uint64_t> g_allocations{0};

void* Take(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = g_inUse += int64_t(malloc_usable_size(p));
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once another thread has stored a value at
  // least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void Give(void* p) {
  if (!p) return;
  // The size must be read before the free, while the block is still valid.
  g_inUse -= int64_t(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace benchrig {

int64_t HeapBytesInUse() { return g_inUse.load(); }
int64_t HeapBytesPeak() { return g_peak.load(); }
void ResetHeapPeak() { g_peak.store(g_inUse.load()); }
uint64_t HeapAllocations() { return g_allocations.load(); }

}  // namespace benchrig
