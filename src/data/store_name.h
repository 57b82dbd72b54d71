// The check every store applies to a file name that comes from a script or from define data.
#pragma once

#include <string_view>

namespace storefile {

// True when the name stays inside the folder it is used in (not absolute, no ".." component).
// A refused name writes one debug line naming the caller and the name; the caller then acts as
// for a missing file.
bool AcceptStoreName(const char* caller, std::string_view name);

// Keeps a store file that could not be read, or was damaged, as "<path>.bad" before a new one
// is written over it, with a debug line naming the kept file. True when there was nothing to
// keep or it was kept; false when it is still in the way (the new file must not be written),
// with the errno of the failed rename in `error` when given.
bool KeepDamagedFile(std::string_view path, int* error = nullptr);

// A store's save failed: said once on the debug output (an errno, or 0 when the image could not
// be made), and the store's box shown. Answers false.
bool StoreSaveFailed(std::string_view path, int error);

}  // namespace storefile
