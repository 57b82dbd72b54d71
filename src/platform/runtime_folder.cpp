// The user's runtime folder, kept private whatever the umask.
#include "platform/runtime_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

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
    // The umask may have taken bits away: set the mode through a handle of what was made.
    const int fd = open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fchmod(fd, 0700) == 0;
    close(fd);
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
  // Checked and changed through one handle, so a link put in its place is never followed.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && st.st_uid == geteuid();
  if (ok && (st.st_mode & 07777) != 0700) ok = fchmod(fd, 0700) == 0;
  if (ok) return fd;
  close(fd);
  return -1;
}

bool MakeUserRuntimeFolder(const std::string& folder) {
  const int fd = OpenUserRuntimeFolder(folder);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace platform
