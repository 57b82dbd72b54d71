// Counts every global allocation of the bench program that links allocation_counter.cpp, so a
// bench can report whether its measured loop allocates.
#pragma once

#include <cstdint>

namespace benchrig {

uint64_t AllocationCount();

}  // namespace benchrig
