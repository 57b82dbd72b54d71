// Saying a failed save when it fails: the script only gets false, and the player would otherwise
// learn of lost saves when it is too late.
#pragma once

#include <string_view>

namespace platform {

// The kinds of save that are said apart.
enum class SaveKind {
  kSnapshot,   // a resume snapshot (and its copies and comments)
  kGroupSave,  // a group of globals
  kStore,      // the save stores (common data, read messages, pass registers)
  kValueFile,  // a value file
  kTextFile,   // a text file the script writes (TextFile)
};

// Says on the debug output that a save of that kind failed, naming the file (a game path, shown
// as the host names it) and the reason (an errno; 0 when the data to save could not be made).
// Only the first failure of each kind and reason in the process is said, so a save that fails
// every frame says it once.
void SaySaveFailure(SaveKind kind, std::string_view path, int error);

}  // namespace platform
