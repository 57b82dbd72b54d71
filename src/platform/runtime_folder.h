// The user's runtime folder, where the single-instance locks and the IDE sockets live.
#pragma once

#include <string>

namespace platform {

// "$XDG_RUNTIME_DIR/omrelrun"; empty when XDG_RUNTIME_DIR is not set to an absolute path.
std::string UserRuntimeFolder();

// Makes the folder (and missing parents) with mode 0700 whatever the umask, and tightens a
// folder of the user's that is already there to 0700: an IDE accepts only a folder nobody else
// may write to. False when the path is not a real folder of the user's afterwards.
bool MakeUserRuntimeFolder(const std::string& folder);

}  // namespace platform
