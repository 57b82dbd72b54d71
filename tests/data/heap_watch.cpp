// Replaces the global operator new and delete of the data tests with malloc-based ones that keep
// the live bytes, their peak and the allocation count (see heap_watch.h).
#include "data/heap_watch.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized atomics, so allocations made during static initialization or from several
// threads are counted correctly.
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};
std::atomic<uint64_t> g_count{0};
std::atomic<size_t> g_refusedFrom{SIZE_MAX};

void* Noted(void* p) {
  if (!p) return nullptr;
  // `fetch_add` answers the total before the addition, so the size is added again. The usable
  // size, which may exceed the request, is what `Free` subtracts, keeping both sides balanced.
  const size_t live = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = g_peak.load();
  // A failed exchange reloads `peak`, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  g_count.fetch_add(1);
  return p;
}

void* Allocate(size_t n, size_t align) {
  if (n >= g_refusedFrom.load(std::memory_order_relaxed)) return nullptr;
  // `malloc(0)` may answer null, which `OrThrow` would turn into a false out-of-memory error.
  if (n == 0) n = 1;
  void* p = nullptr;
  // The plain forms pass alignment 0 and land here, as `malloc` already satisfies `max_align_t`.
  if (align <= alignof(std::max_align_t)) {
    p = std::malloc(n);
  } else if (posix_memalign(&p, align, n) != 0) {
    p = nullptr;
  }
  return Noted(p);
}

void Free(void* p) {
  if (!p) return;
  // The size has to be read while the block is still allocated.
  g_live.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace omrtest {

HeapWatch::HeapWatch() : m_startLive(g_live.load()), m_startCount(g_count.load()) {
  // The peak is shared by all watches: starting a second one discards the peak an earlier one was
  // measuring.
  g_peak.store(m_startLive);
}

size_t HeapWatch::PeakGrowth() const {
  const size_t peak = g_peak.load();
  return peak > m_startLive ? peak - m_startLive : 0;
}

size_t HeapWatch::LiveGrowth() const {
  const size_t live = g_live.load();
  // Freeing blocks older than the span can bring the total below its start; 0 is answered instead
  // of an unsigned wrap.
  return live > m_startLive ? live - m_startLive : 0;
}

uint64_t HeapWatch::Allocations() const { return g_count.load() - m_startCount; }

RefuseLargeAllocations::RefuseLargeAllocations(size_t bytes) { g_refusedFrom.store(bytes); }

// Lifts the limit entirely instead of restoring an earlier one, so these objects do not nest.
RefuseLargeAllocations::~RefuseLargeAllocations() { g_refusedFrom.store(SIZE_MAX); }

}  // namespace omrtest

void* operator new(size_t n) { return OrThrow(Allocate(n, 0)); }
void* operator new[](size_t n) { return OrThrow(Allocate(n, 0)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return OrThrow(Allocate(n, size_t(a))); }
void* operator new[](size_t n, std::align_val_t a) { return OrThrow(Allocate(n, size_t(a))); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, size_t(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, size_t(a));
}
// `free` accepts blocks from both `malloc` and `posix_memalign`, so every delete form can ignore
// its size and alignment.
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
