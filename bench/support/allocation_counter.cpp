#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_largeAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size >= benchrig::kLargeAllocation)
    g_largeAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace benchrig {

uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t LargeAllocationCount() { return g_largeAllocations.load(std::memory_order_relaxed); }

}  // namespace benchrig
