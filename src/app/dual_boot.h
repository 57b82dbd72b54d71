// The single-instance lock named by the start-up ini's BootName.
#pragma once

#include <string>
#include <string_view>

namespace halm0 {

/*
 * The lock is an exclusive flock on a file named after the boot name, held while this object
 * keeps the file open; a crashed or killed holder's lock ends with its process.
 *
 * It lies first with what it protects: the game's save folder (the game folder where saves go
 * there), as the hidden file ".omrelrun-<name>.lock", which folder listings and the save stores
 * pass over. Two runs of one game meet there whatever their environment. A save folder that
 * cannot hold it (missing, read-only, the file a link or not the user's own plain file) is said
 * on the debug output, and the run goes on with the lock below alone.
 *
 * Then, as runs of the same boot name in one session always have, in $XDG_RUNTIME_DIR/omrelrun
 * (per user, cleared at logout; made and kept with mode 0700, missing parents made 0700 too, as
 * the IDE sockets beside the locks need). Without that variable, the fallback folder the main
 * system gives (the settings folder) holds it, unless the save folder already does. A runtime
 * folder that is a link or another user's, and a lock file there that is not the user's own
 * plain file, are refused as a folder that cannot be used: someone else could hold the lock (the
 * game would say it is already running) or read it.
 *
 * The boot name is game data: the file name keeps it readable where it can (every byte outside
 * [A-Za-z0-9_-] written as %XX, so the name can never leave the folder); a name whose encoded
 * form would be too long for a file name is cut and followed by a hash of the whole name.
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

  // The game's save folder (a game path), where the lock goes first; none when empty.
  void SetSaveFolder(std::string_view folder) { m_saveFolder = folder; }
  // Where the lock file goes when $XDG_RUNTIME_DIR is not set (a game path).
  void SetFallbackFolder(std::string_view folder) { m_fallbackFolder = folder; }
  // Releases a held lock, then takes the one of that name. False when another holder has it or
  // the lock file cannot be made (LastFailure tells which).
  bool Create(std::string_view name);
  void Close();
  bool IsHeld() const { return m_fd >= 0 || m_saveFd >= 0; }
  Failure LastFailure() const { return m_failure; }

  // The host folder the lock files go in besides the save folder; empty when there is none.
  std::string LockFolder() const;
  // The lock file's host path for a name there.
  std::string LockPath(std::string_view name) const;
  // The lock file's host path for a name in the save folder; empty without one.
  std::string SaveFolderLockPath(std::string_view name) const;
  // The lock file's name for a boot name, without the ".lock" extension.
  static std::string FileNameFor(std::string_view name);
  static std::string EncodeName(std::string_view name);

  // Name of the lock file in the save folder.
  static std::string SaveFolderFileNameFor(std::string_view name);

 private:
  enum class Outcome { kTaken, kHeld, kUnusable, kNoFolder };

  bool FolderUnusable(const std::string& folder);
  Outcome TakeInSaveFolder(std::string_view name);
  bool TakeInLockFolder(std::string_view name);

  int m_fd = -1;      // the lock in the runtime (or fallback) folder
  int m_saveFd = -1;  // the lock in the save folder
  Failure m_failure = Failure::kNone;
  std::string m_saveFolder;
  std::string m_fallbackFolder;
};

}  // namespace halm0
