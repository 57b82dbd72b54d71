// The single-instance lock: flock on a per-name file in the user's runtime folder.
#include "app/dual_boot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/path_resolver.h"

namespace halm0 {

std::string CDualBoot::EncodeName(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    auto b = static_cast<unsigned char>(c);
    bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                 b == '_' || b == '-';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string CDualBoot::LockPath(std::string_view name) const {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    folder = std::string(runtime) + "/omrelrun";
  } else if (!m_fallbackFolder.empty()) {
    folder = platform::ResolvePath(m_fallbackFolder);
  } else {
    return {};
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + EncodeName(name) + ".lock";
}

bool CDualBoot::Create(std::string_view name) {
  Close();
  std::string path = LockPath(name);
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void CDualBoot::Close() {
  if (m_fd >= 0) close(m_fd);  // closing drops the lock; the file stays for the next holder
  m_fd = -1;
}

}  // namespace halm0
