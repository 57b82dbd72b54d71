// The heap this test program uses, seen through its own replacement of the global operator new:
// the bytes live now, the most live since a mark, and the number of allocations; and large
// allocations refused on demand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace omrtest {

struct HeapWatch {
  // Starts a span: the peak restarts from the bytes live now.
  HeapWatch();
  // The most bytes live at once since the span began, above those live when it began.
  size_t PeakGrowth() const;
  // The bytes live now above those live when the span began.
  size_t LiveGrowth() const;
  // Allocations made since the span began.
  uint64_t Allocations() const;

 private:
  size_t m_startLive;
  uint64_t m_startCount;
};

// While it lives, every allocation of at least `bytes` fails (operator new throws, the nothrow
// forms answer null), as when memory has run out for a large buffer only.
class RefuseLargeAllocations {
 public:
  explicit RefuseLargeAllocations(size_t bytes);
  ~RefuseLargeAllocations();
  RefuseLargeAllocations(const RefuseLargeAllocations&) = delete;
  RefuseLargeAllocations& operator=(const RefuseLargeAllocations&) = delete;
};

}  // namespace omrtest
