// The single-instance lock: flock on a per-name file in the save folder and the user's runtime
// folder.
#include "app/dual_boot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/debug_output.h"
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

int OpenLockFile(int folderFd, const std::string& leaf) {
  // Never blocks, whatever is in the file's place (a FIFO is refused by the caller); a lock needs
  // no write access, so a file already there is used in a folder that has become read-only.
  return openat(folderFd, leaf.c_str(),
                O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
}

/* Gives a lock file that is the user's own plain file but that the user may not read (0000, 0200)
 * its mode 0600 back, as the runtime folder's mode is mended: else the run would lock elsewhere
 * and a second run could share its saves. Checked and changed through one path-only handle, which
 * needs no permission on the file and never follows a link; changing a mode needs no write access
 * to the folder. True when the mode was set. */
bool MendLockFileMode(int folderFd, const std::string& leaf) {
  const int held = openat(folderFd, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (held < 0) return false;
  struct stat st {};
  bool ok = fstat(held, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
  if (ok) {
    // fchmod takes no path-only handle: its own name under /proc names this file and no other.
    char name[32];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", held);
    ok = chmod(name, 0600) == 0;
  }
  close(held);
  return ok;
}

// Opens the lock file in the folder and takes its lock without waiting: kTaken with `fd` set,
// kHeld when another holder has it, else kUnusable with `reason` (system code page).
enum class Take { kTaken, kHeld, kUnusable };
Take TakeLockFile(int folderFd, const std::string& leaf, int& fd, std::string& reason) {
  fd = OpenLockFile(folderFd, leaf);
  if (fd < 0 && errno == EACCES) {
    if (MendLockFileMode(folderFd, leaf))
      fd = OpenLockFile(folderFd, leaf);
    else
      errno = EACCES;  // the reason is the refused open, not the mending
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    return Take::kUnusable;
  }
  // A lock file someone else owns, or that is no plain file, is not ours to hold.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    fd = -1;
    reason = platform::Sys("このユーザーの通常のファイルではありません");
    return Take::kUnusable;
  }
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Take::kTaken;
  const int error = errno;
  close(fd);
  fd = -1;
  if (error == EWOULDBLOCK) return Take::kHeld;
  reason = std::strerror(error);
  return Take::kUnusable;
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

std::string CDualBoot::SaveFolderFileNameFor(std::string_view name) {
  return ".omrelrun-" + FileNameFor(name) + ".lock";
}

std::string CDualBoot::SaveFolderLockPath(std::string_view name) const {
  if (m_saveFolder.empty()) return {};
  std::string folder = platform::ResolvePath(m_saveFolder);
  if (folder.empty()) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + SaveFolderFileNameFor(name);
}

bool CDualBoot::FolderUnusable(const std::string& folder) {
  m_failure = Failure::kFolderUnusable;
  return ErrorBox(platform::Sys("多重起動防止用のフォルダ【 %s 】にファイルを作成できません"),
                  platform::FromUtf8(folder).c_str());
}

CDualBoot::Outcome CDualBoot::TakeInSaveFolder(std::string_view name) {
  const std::string path = SaveFolderLockPath(name);
  if (path.empty()) return Outcome::kNoFolder;
  const std::string folder = path.substr(0, path.rfind('/'));
  std::string reason;
  Take taken = Take::kUnusable;
  // The save folder may be a link (to a folder kept elsewhere); its lock file may not.
  const int folderFd =
      open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    reason = std::strerror(errno);
  } else {
    taken = TakeLockFile(folderFd, SaveFolderFileNameFor(name), m_saveFd, reason);
    close(folderFd);
  }
  if (taken == Take::kTaken) return Outcome::kTaken;
  if (taken == Take::kHeld) return Outcome::kHeld;
  // A run that cannot lock there still keeps out a second run of its session (the lock below).
  DebugPrintLine(platform::Sys("多重起動防止用のファイル【 %s 】を使えません: %s"),
                 platform::FromUtf8(path).c_str(), reason.c_str());
  return Outcome::kUnusable;
}

bool CDualBoot::TakeInLockFolder(std::string_view name) {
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
  std::string reason;
  const Take taken = TakeLockFile(folderFd, FileNameFor(name) + ".lock", m_fd, reason);
  close(folderFd);
  if (taken == Take::kTaken) return true;
  if (taken == Take::kUnusable) return FolderUnusable(folder);
  m_failure = Failure::kHeldElsewhere;
  return false;
}

bool CDualBoot::Create(std::string_view name) {
  Close();
  m_failure = Failure::kNone;
  const Outcome inSaveFolder = TakeInSaveFolder(name);
  if (inSaveFolder == Outcome::kHeld) {
    m_failure = Failure::kHeldElsewhere;
    return false;
  }
  // Without a runtime folder, the save folder's lock is the one that counts.
  if (inSaveFolder == Outcome::kTaken && platform::UserRuntimeFolder().empty()) return true;
  if (TakeInLockFolder(name)) return true;
  Close();
  return false;
}

void CDualBoot::Close() {
  // Closing drops the lock; the file stays for the next holder.
  for (int* fd : {&m_fd, &m_saveFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace halm0
