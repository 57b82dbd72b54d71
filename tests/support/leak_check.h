// The leak check of a sanitizer build, run at the end of a test process's main.
#pragma once

namespace omrtest {

// Runs LeakSanitizer's check now, while every thread the tests left (the software GL driver's
// workers, SDL's) is alive and idle, rather than at exit beside their winding down; the check at
// exit is then skipped. Leaks still end the process with the sanitizer's exit code. Linking this
// file also brings the test processes' sanitizer settings. Does nothing in other builds.
void CheckLeaksNow();

// The libraries whose memory LeakSanitizer reports though nothing of ours holds it, in the form
// of a suppressions file ("leak:<library>" a line): the runtime's own list. The test processes take
// them; a runtime the tests start carries them itself, and gets them through LSAN_OPTIONS too.
const char* LeakSuppressions();

}  // namespace omrtest
