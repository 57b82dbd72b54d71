// The leak suppressions of sanitizer builds.
#include "app/leak_suppressions.h"

namespace halm0 {

// Two libraries hold memory LeakSanitizer cannot see as theirs, nothing of ours:
// - SDL's X11 driver connects to the session bus (input methods, screen saver); libdbus keeps a
//   buffer of its own until the process ends;
// - fontconfig's configuration is reachable only through its mapped caches until FcFini, which
//   runs at exit, after the check.
// And one leaks a little on an error path of its own: vorbisfile's open of a damaged chained
// stream loses a list of serial numbers (a kept fuzz case shows it); its frames do not unwind, so
// only the library can be named.
const char* LeakSuppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libvorbisfile.so\n";
}

}  // namespace halm0
