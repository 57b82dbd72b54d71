// The user's runtime folder, where the single-instance locks and the IDE sockets live.
#pragma once

#include <string>

namespace platform {

// "$XDG_RUNTIME_DIR/omrelrun"; empty when XDG_RUNTIME_DIR is not set to an absolute path.
std::string UserRuntimeFolder();

// Makes the folder (and missing parents, each 0700) with mode 0700 whatever the umask, and
// tightens a folder of the user's that is already there to 0700: an IDE accepts only a folder
// nobody else may write to. False when the path is not a real folder of the user's afterwards (a
// link, another user's folder, or nothing could be made).
bool MakeUserRuntimeFolder(const std::string& folder);

// The same, answering a descriptor of the folder checked (O_DIRECTORY, close-on-exec; the
// caller closes it), so that files are made in it without following its path again; -1 when
// MakeUserRuntimeFolder would answer false.
int OpenUserRuntimeFolder(const std::string& folder);

}  // namespace platform
