// The libraries whose memory LeakSanitizer reports though nothing of the runtime holds it.
#pragma once

namespace halm0 {

// In the form of a suppressions file ("leak:<library>" a line): what a sanitizer build of the
// runtime, and of its tests, tells LeakSanitizer to leave out.
const char* LeakSuppressions();

}  // namespace halm0
