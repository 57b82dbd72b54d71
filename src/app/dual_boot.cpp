// The single-instance lock: flock on a per-name file in the user's runtime folder.
#include "app/dual_boot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/runtime_folder.h"

namespace halm0 {

namespace {

// FNV-1a, 64 bits: stable across runs and builds, so every instance derives the same name.
uint64_t HashName(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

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

std::string CDualBoot::FileNameFor(std::string_view name) {
  std::string encoded = EncodeName(name);
  if (encoded.size() <= kMaxReadableName) return encoded;
  // Cut without splitting a %XX group; '+' never occurs in an encoded name, so a hashed name
  // cannot equal a readable one.
  size_t cut = kMaxReadableName - 17;
  if (encoded[cut - 1] == '%')
    cut -= 1;
  else if (encoded[cut - 2] == '%')
    cut -= 2;
  char hash[24];
  std::snprintf(hash, sizeof(hash), "+%016" PRIx64, HashName(name));
  encoded.resize(cut);
  return encoded + hash;
}

std::string CDualBoot::LockFolder() const {
  std::string folder = platform::UserRuntimeFolder();
  if (folder.empty() && !m_fallbackFolder.empty()) folder = platform::ResolvePath(m_fallbackFolder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string CDualBoot::LockPath(std::string_view name) const {
  const std::string folder = LockFolder();
  if (folder.empty()) return {};
  return folder + "/" + FileNameFor(name) + ".lock";
}

bool CDualBoot::FolderUnusable(const std::string& folder) {
  m_failure = Failure::kFolderUnusable;
  return ErrorBox(platform::Sys("多重起動防止用のフォルダ【 %s 】にファイルを作成できません"),
                  platform::FromUtf8(folder).c_str());
}

bool CDualBoot::Create(std::string_view name) {
  Close();
  m_failure = Failure::kNone;
  const std::string folder = LockFolder();
  if (folder.empty()) return FolderUnusable(folder);
  int folderFd = -1;
  if (folder == platform::UserRuntimeFolder()) {
    // Only the user's own real folder, private whatever the umask (the IDE sockets go there
    // too): through a link or in another user's folder, someone else could hold or read the lock.
    folderFd = platform::OpenUserRuntimeFolder(folder);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (folderFd < 0) return FolderUnusable(folder);
  const std::string leaf = FileNameFor(name) + ".lock";
  // Never blocks, whatever is in the file's place (a FIFO is refused below).
  int fd = openat(folderFd, leaf.c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  close(folderFd);
  if (fd < 0) return FolderUnusable(folder);
  // A lock file someone else owns, or that is no plain file, is not ours to hold.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return FolderUnusable(folder);
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    if (!held) return FolderUnusable(folder);
    m_failure = Failure::kHeldElsewhere;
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
