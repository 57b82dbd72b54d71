// The standard descriptors of a process started with some of them closed.
#pragma once

namespace platform {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Called before anything else
// runs in the process: otherwise the first files the runtime opens (its lock, a settings file, a
// game's text file) would take those numbers, and whatever is written to standard output or error
// would land in them.
void OpenClosedStandardDescriptors();

}  // namespace platform
