#include "support/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Two libraries hold memory LeakSanitizer cannot see as theirs, nothing of ours:
// - SDL's X11 driver connects to the session bus (input methods, screen saver); libdbus keeps a
//   buffer of its own until the process ends;
// - fontconfig's configuration is reachable only through its mapped caches until FcFini, which
//   runs at exit, after the check.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace omrtest {

void CheckLeaksNow() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace omrtest
