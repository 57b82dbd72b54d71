// Counts the heap bytes a bench program holds through operator new, and their peak, for benches
// that report what a structure costs in memory (link heap_meter.cpp to replace operator new).
#pragma once

#include <cstdint>

namespace benchrig {

// Bytes held now (as the allocator sizes the blocks).
int64_t HeapBytesInUse();
// The most held since the last ResetHeapPeak.
int64_t HeapBytesPeak();
void ResetHeapPeak();
uint64_t HeapAllocations();

}  // namespace benchrig
