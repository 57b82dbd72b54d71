#include "support/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Two libraries hold memory LeakSanitizer cannot see as theirs, nothing of ours:
// - SDL's X11 driver connects to the session bus (input methods, screen saver); libdbus keeps a
//   buffer of its own until the process ends;
// - fontconfig's configuration is reachable only through its mapped caches until FcFini, which
//   runs at exit, after the check.
// And one leaks a little on an error path of its own: vorbisfile's open of a damaged chained
// stream loses a list of serial numbers (a kept fuzz case shows it); its frames do not unwind, so
// only the library can be named.
extern "C" const char* __lsan_default_suppressions() { return omrtest::LeakSuppressions(); }

// LeakSanitizer's own record of dynamically loaded libraries' thread-local blocks goes bad once
// the GL stack is loaded and unloaded (a block at address 0x1ab1 "found"), and its scan then
// crashes on it ("Tracer caught signal 11"), depending only on the memory layout of the build.
// Without that record the blocks are still reached from the threads' own static TLS.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace omrtest {

const char* LeakSuppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libvorbisfile.so\n";
}

void CheckLeaksNow() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace omrtest
