// Whole-file helpers over CFile, the atomic write, and folder creation.
#include "platform/file_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/file_path.h"
#include "platform/memory.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace platform {

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t r = write(fd, p, size);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    size -= static_cast<size_t>(r);
  }
  return true;
}

/* The temporary files of this process's saves in progress, by name in their folder: a file of
 * this process id not among them was left by an earlier process that had the same id (ids are
 * reused, in a container often at once). Guarded by s_savingLock. */
std::mutex s_savingLock;
std::vector<std::string> s_saving;

void NoteSaving(const std::string& tempPath, bool saving) {
  std::lock_guard<std::mutex> hold(s_savingLock);
  if (saving) {
    s_saving.push_back(tempPath);
    return;
  }
  auto it = std::find(s_saving.begin(), s_saving.end(), tempPath);
  if (it != s_saving.end()) s_saving.erase(it);
}

bool IsSaving(const std::string& tempPath) {
  std::lock_guard<std::mutex> hold(s_savingLock);
  return std::find(s_saving.begin(), s_saving.end(), tempPath) != s_saving.end();
}

// Opens a new temporary file beside the target: "." name "." pid "." counter ".tmp". The dot
// in front keeps it out of folder listings should a crash leave it behind; the process id lets
// a later start tell a leftover from the file of a save in progress.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& tempPath) {
  static std::atomic<unsigned> s_counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), ".%ld.%u.tmp", static_cast<long>(getpid()),
                  s_counter.fetch_add(1));
    tempPath = folder + "." + name + suffix;
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) NoteSaving(tempPath, true);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The process id of a temporary file's name, or 0 when the name is not of that pattern.
pid_t TemporaryOwner(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 1 + kSuffix.size() || name[0] != '.' || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  // Walk back over the counter, then the process id; each is digits after a dot.
  std::string_view fields[2];
  for (std::string_view& field : fields) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    field = name.substr(dot + 1);
    name = name.substr(0, dot);
    if (field.empty() || field.size() > 10) return 0;
    for (char c : field)
      if (c < '0' || c > '9') return 0;
  }
  if (name.size() < 2) return 0;  // "." and the target's name
  const long long pid = std::strtoll(std::string(fields[1]).c_str(), nullptr, 10);
  return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

bool RemoveIfFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0;
}

/* After a save: the temporary files of the same target that a killed run left behind (a kill
 * between opening and renaming leaves one), from a process that is gone or from an earlier
 * process with this one's id. A start removes those of the save folders it knows; this keeps
 * every other folder a game saves to from collecting them. */
void RemoveStaleTemporariesOf(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0) continue;
    // The target is what stands before ".<pid>.<counter>.tmp".
    std::string_view target(entry->d_name);
    target.remove_suffix(4);
    target = target.substr(0, target.rfind('.'));
    target = target.substr(0, target.rfind('.'));
    if (target.substr(1) != name) continue;
    const std::string path = folder + entry->d_name;
    if (owner == getpid() ? !IsSaving(path) : ProcessIsGone(owner)) RemoveIfFile(path);
  }
  closedir(dir);
}

}  // namespace

int RemoveStaleTemporaries(std::string_view folder) {
  const std::string host = ResolvePath(folder);
  if (host.empty()) return 0;
  DIR* dir = opendir(host.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == getpid() || !ProcessIsGone(owner)) continue;
    const std::string path = (host.back() == '/' ? host : host + "/") + entry->d_name;
    if (RemoveIfFile(path)) ++removed;
  }
  closedir(dir);
  return removed;
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size) {
  AtomicWriteOptions options;
  return WriteFileAtomic(path, data, size, options);
}

bool WriteFileAtomic(std::string_view path, const void* data, size_t size,
                     AtomicWriteOptions& options) {
  options.error = 0;
  if (data == nullptr && size > 0) {
    options.error = EINVAL;
    return false;
  }
  CAtomicFileWriter writer;
  const bool written = writer.Open(path) && writer.Write(data, size) && writer.Commit(options.mode);
  options.error = writer.Error();
  return written;
}

/* ===== CAtomicFileWriter ===== */

bool CAtomicFileWriter::Fail(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
  return false;
}

bool CAtomicFileWriter::Open(std::string_view path) {
  Abandon();
  m_error = 0;
  std::string host = ResolvePath(path);
  if (host.empty() || host.back() == '/') return Fail(ENOENT);
  const size_t slash = host.rfind('/');
  m_folder = slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
  m_name = slash == std::string::npos ? host : host.substr(slash + 1);
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(EISDIR);
  m_host = std::move(host);
  errno = 0;
  m_fd = CreateTemporary(m_folder, m_name, m_temp);
  if (m_fd < 0) return Fail(errno ? errno : EEXIST);
  return true;
}

bool CAtomicFileWriter::Write(const void* data, size_t size) {
  if (m_fd < 0) return Fail(EBADF);
  if (m_error != 0) return false;
  errno = 0;
  return WriteAll(m_fd, data, size) || Fail(errno);
}

bool CAtomicFileWriter::Commit(int mode) {
  if (m_fd < 0) return Fail(EBADF);
  errno = 0;
  if (m_error == 0 && (fsync(m_fd) != 0 || (mode >= 0 && fchmod(m_fd, mode_t(mode)) != 0)))
    Fail(errno);
  const int fd = std::exchange(m_fd, -1);
  if (close(fd) != 0) Fail(errno);
  if (m_error == 0 && rename(m_temp.c_str(), m_host.c_str()) != 0) Fail(errno);
  if (m_error != 0) unlink(m_temp.c_str());
  NoteSaving(m_temp, false);
  if (m_error != 0) return false;
  // Make the rename itself durable.
  const int dir =
      open(m_folder.empty() ? "." : m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  RemoveStaleTemporariesOf(m_folder, m_name);
  return true;
}

void CAtomicFileWriter::Abandon() {
  if (m_fd < 0) return;
  close(std::exchange(m_fd, -1));
  unlink(m_temp.c_str());
  NoteSaving(m_temp, false);
}

}  // namespace platform

namespace filesystem {

namespace {

bool StatHost(std::string_view path, struct stat& st) {
  std::string host = platform::ResolvePath(path);
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

}  // namespace

bool LoadFileToVector(std::string_view path, std::vector<uint8_t>& out) {
  CFile file;
  if (!file.OpenRead(path) || file.GetSize() >= kMaxLoadSize) return false;
  try {
    out.resize(static_cast<size_t>(file.GetSize()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool ok = out.empty() || file.Read(out.data(), static_cast<int64_t>(out.size()));
  return file.Close() && ok;
}

IMemory* LoadFileToMemory(std::string_view path) {
  CFile file;
  if (!file.OpenRead(path) || file.GetSize() >= kMaxLoadSize) return nullptr;
  auto* memory = new (std::nothrow) common::CIMemory();
  if (memory == nullptr) return nullptr;
  const int size = static_cast<int>(file.GetSize());
  bool ok = true;
  if (size > 0) ok = memory->Alloc(size) && file.Read(memory->GetPtr(), size);
  ok = file.Close() && ok;
  if (!ok) {
    memory->Release();
    return nullptr;
  }
  return memory;
}

bool SaveBufferToFile(std::string_view path, const void* buffer, int64_t size, int* error) {
  platform::AtomicWriteOptions options;
  options.error = EINVAL;
  const bool saved = size >= 0 && platform::WriteFileAtomic(path, size > 0 ? buffer : "",
                                                            static_cast<size_t>(size), options);
  if (error) *error = saved ? 0 : options.error;
  return saved;
}

bool SaveVectorToFile(std::string_view path, const std::vector<uint8_t>& bytes, int* error) {
  return SaveBufferToFile(path, bytes.empty() ? static_cast<const void*>("") : bytes.data(),
                          static_cast<int64_t>(bytes.size()), error);
}

int64_t GetFileSizeOf(std::string_view path) {
  CFile file;
  if (!file.OpenRead(path)) return 0;
  return file.GetSize();
}

bool FileExists(std::string_view path) {
  struct stat st;
  return StatHost(path, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::string_view path) {
  struct stat st;
  return StatHost(path, st) && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view path) {
  std::string host = platform::ResolvePath(path);
  struct stat st;
  if (host.empty() || lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(host.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const std::string hostFrom = platform::ResolvePath(from);
  const std::string hostTo = platform::ResolvePath(to);
  struct stat st;
  if (hostFrom.empty() || hostTo.empty() || lstat(hostFrom.c_str(), &st) != 0 ||
      S_ISDIR(st.st_mode))
    return false;
  return rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

namespace {

// Index of the last separator (backslash, or the host's slash) outside two-byte characters.
int64_t LastSeparator(std::string_view path) {
  int64_t last = -1;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(path[i])) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      last = static_cast<int64_t>(i);
    }
  }
  return last;
}

std::string_view WithoutTrailingSeparators(std::string_view path) {
  while (path.size() > 1) {
    int64_t last = LastSeparator(path);
    if (last != static_cast<int64_t>(path.size()) - 1 || (path.size() == 3 && path[1] == ':'))
      break;
    path.remove_suffix(1);
  }
  return path;
}

// Each level is strictly shorter than the one before, so the recursion ends.
bool CreateTree(std::string_view path) {
  if (FolderExists(path)) return true;
  int64_t last = LastSeparator(path);
  std::string_view parent = last < 0 ? std::string_view() : path.substr(0, size_t(last));
  parent = WithoutTrailingSeparators(parent);
  if (parent.empty() && last == 0) parent = path.substr(0, 1);  // the host's root "/"
  if (!parent.empty() && !CreateTree(parent)) return false;
  if (IsDriveRoot(path)) return true;
  std::string host = platform::ResolvePath(path);
  if (host.empty()) return false;
  return mkdir(host.c_str(), 0777) == 0 || (errno == EEXIST && FolderExists(path));
}

}  // namespace

bool CreateFolderTree(std::string_view path) {
  // A trailing separator would otherwise ask mkdir for the folder twice and answer false
  // after creating it.
  path = WithoutTrailingSeparators(path);
  if (path.empty()) return false;
  return CreateTree(path);
}

}  // namespace filesystem
