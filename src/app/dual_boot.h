// The single-instance lock named by the start-up ini's BootName.
#pragma once

#include <string>
#include <string_view>

namespace halm0 {

/*
 * The lock is an exclusive flock on a file named after the boot name, held while this object
 * keeps the file open. The file lies in $XDG_RUNTIME_DIR/omrelrun (per user, cleared at logout);
 * without that variable, in the fallback folder the main system gives (the settings folder).
 * The boot name is game data: every byte outside [A-Za-z0-9_-] is written as %XX, so the name
 * can never leave the folder. A crashed holder's lock ends with its process.
 */
class CDualBoot {
 public:
  CDualBoot() = default;
  ~CDualBoot() { Close(); }
  CDualBoot(const CDualBoot&) = delete;
  CDualBoot& operator=(const CDualBoot&) = delete;

  // Where the lock file goes when $XDG_RUNTIME_DIR is not set (a game path).
  void SetFallbackFolder(std::string_view folder) { m_fallbackFolder = folder; }
  // Releases a held lock, then takes the one of that name. False when another holder has it or
  // the lock file cannot be made.
  bool Create(std::string_view name);
  void Close();
  bool IsHeld() const { return m_fd >= 0; }

  // The lock file's host path for a name.
  std::string LockPath(std::string_view name) const;
  static std::string EncodeName(std::string_view name);

 private:
  int m_fd = -1;
  std::string m_fallbackFolder;
};

}  // namespace halm0
