// Counts every global allocation of the bench program that links allocation_counter.cpp, so a
// bench can report whether its measured loop allocates.
#pragma once

#include <cstdint>

namespace benchrig {

uint64_t AllocationCount();
// Those of them of kLargeAllocation bytes or more: picture blocks rather than bookkeeping.
inline constexpr uint64_t kLargeAllocation = 4096;
uint64_t LargeAllocationCount();

}  // namespace benchrig
