// OMR_CHECK: an always-on assertion for broken internal invariants (never for bad outside
// input, which returns false with its message). It stays in release builds: carrying on past a
// broken invariant would corrupt script data or saves.
#pragma once

namespace platform {

// Writes "file:line: invariant failed: expr" to standard error and aborts.
[[noreturn]] void CheckFailed(const char* file, int line, const char* expression);

}  // namespace platform

#define OMR_CHECK(expr) \
  ((expr) ? static_cast<void>(0) : ::platform::CheckFailed(__FILE__, __LINE__, #expr))
