// The largest single allocation a piece of work makes, seen through the sanitizer runtime's
// allocation hooks: only sanitizer builds see allocations (elsewhere the answer is 0).
#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace omrtest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSeesAllocations = true;

inline std::atomic<bool> g_allocationsWatched{false};
inline std::atomic<size_t> g_largestAllocation{0};

inline void NoteAllocation(const volatile void*, size_t size) {
  if (!g_allocationsWatched) return;
  size_t seen = g_largestAllocation;
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
}

inline void NoteFree(const volatile void*) {}

// Runs the work with allocations watched; answers the largest one.
template <typename F>
size_t LargestAllocationOf(F&& work) {
  static const bool s_installed =
      __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
  if (!s_installed) return 0;
  g_largestAllocation = 0;
  g_allocationsWatched = true;
  work();
  g_allocationsWatched = false;
  return g_largestAllocation;
}
#else
inline constexpr bool kSeesAllocations = false;

template <typename F>
size_t LargestAllocationOf(F&& work) {
  work();
  return 0;
}
#endif

}  // namespace omrtest
