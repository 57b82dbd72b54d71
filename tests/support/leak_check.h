// The leak check of a sanitizer build, run at the end of a test process's main.
#pragma once

namespace omrtest {

// Runs LeakSanitizer's check now, while every thread the tests left (the software GL driver's
// workers, SDL's) is alive and idle; the check at exit is then skipped. At exit those threads
// wind down beside the scan, whose tracer now and then crashed reading a half-gone thread.
// Leaks still end the process with the sanitizer's exit code. Does nothing in other builds.
void CheckLeaksNow();

}  // namespace omrtest
