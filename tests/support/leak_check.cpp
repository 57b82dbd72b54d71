#include "support/leak_check.h"

#include "app/leak_suppressions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The runtime's own list, which says why each library is left out.
extern "C" const char* __lsan_default_suppressions() { return omrtest::LeakSuppressions(); }

// LeakSanitizer's own record of dynamically loaded libraries' thread-local blocks goes bad once
// the GL stack is loaded and unloaded (a block at address 0x1ab1 "found"), and its scan then
// crashes on it ("Tracer caught signal 11"), depending only on the memory layout of the build.
// Without that record the blocks are still reached from the threads' own static TLS.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace omrtest {

const char* LeakSuppressions() { return halm0::LeakSuppressions(); }

void CheckLeaksNow() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace omrtest
