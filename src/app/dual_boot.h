// The single-instance lock named by the start-up ini's BootName.
#pragma once

#include <string>
#include <string_view>

namespace halm0 {

/*
 * The lock is an exclusive flock on a file named after the boot name, held while this object
 * keeps the file open. The file lies in $XDG_RUNTIME_DIR/omrelrun (per user, cleared at logout;
 * made and kept with mode 0700, missing parents made 0700 too, as the IDE sockets beside the
 * locks need); without that variable, in the fallback folder the main system gives (the settings
 * folder). A runtime folder that is a link or another user's, and a lock file that is not the
 * user's own plain file, are refused as a folder that cannot be used: someone else could hold
 * the lock (the game would say it is already running) or read it.
 * The boot name is game data: the file name keeps it readable where it can (every byte outside
 * [A-Za-z0-9_-] written as %XX, so the name can never leave the folder); a name whose encoded
 * form would be too long for a file name is cut and followed by a hash of the whole name. A
 * crashed holder's lock ends with its process.
 */
class CDualBoot {
 public:
  // Why the last Create failed.
  enum class Failure {
    kNone,
    kHeldElsewhere,   // another holder has the lock: the game is already running
    kFolderUnusable,  // the lock file cannot be made or used; an error box named the folder
  };

  // Encoded names up to this length are used whole; longer ones are cut and hashed.
  static constexpr size_t kMaxReadableName = 100;

  CDualBoot() = default;
  ~CDualBoot() { Close(); }
  CDualBoot(const CDualBoot&) = delete;
  CDualBoot& operator=(const CDualBoot&) = delete;

  // Where the lock file goes when $XDG_RUNTIME_DIR is not set (a game path).
  void SetFallbackFolder(std::string_view folder) { m_fallbackFolder = folder; }
  // Releases a held lock, then takes the one of that name. False when another holder has it or
  // the lock file cannot be made (LastFailure tells which).
  bool Create(std::string_view name);
  void Close();
  bool IsHeld() const { return m_fd >= 0; }
  Failure LastFailure() const { return m_failure; }

  // The host folder the lock files go in; empty when there is none.
  std::string LockFolder() const;
  // The lock file's host path for a name.
  std::string LockPath(std::string_view name) const;
  // The lock file's name for a boot name, without the ".lock" extension.
  static std::string FileNameFor(std::string_view name);
  static std::string EncodeName(std::string_view name);

 private:
  bool FolderUnusable(const std::string& folder);

  int m_fd = -1;
  Failure m_failure = Failure::kNone;
  std::string m_fallbackFolder;
};

}  // namespace halm0
