// The user's runtime folder, kept private whatever the umask.
#include "platform/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Sets the mode of the folder held by a path-only handle, which fchmod cannot use: through the
// handle's own name under /proc, which names that folder and no other. True when the folder is
// 0700 afterwards.
bool SetMode0700(int held) {
  char name[32];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", held);
  struct stat st {};
  return chmod(name, 0700) == 0 && fstat(held, &st) == 0 && (st.st_mode & 07777) == 0700;
}

// Makes each missing folder of the path, 0700 whatever the umask; folders already there are
// left as they are. False when one cannot be made.
bool MakeMissingParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The umask may have taken bits away, the owner's read bit too: set the mode through a
    // handle of what was made that needs no permission on it.
    const int held = open(part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0) return false;
    const bool ok = SetMode0700(held);
    close(held);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string UserRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  std::string folder = runtime;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? "/omrelrun" : folder + "/omrelrun";
}

int OpenUserRuntimeFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return -1;
  if (!MakeMissingParents(folder)) return -1;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  // Checked and changed through one handle, so a link put in its place is never followed. The
  // handle needs no permission on the folder: a mode such as 0000 or 0300 is set like any other.
  const int held = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return -1;
  struct stat st {};
  bool ok = fstat(held, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  if (ok && (st.st_mode & 07777) != 0700) ok = SetMode0700(held);
  // "." of the held folder is that folder itself, whatever has happened to its path since.
  const int fd = ok ? openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  close(held);
  return fd;
}

bool MakeUserRuntimeFolder(const std::string& folder) {
  const int fd = OpenUserRuntimeFolder(folder);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace platform
