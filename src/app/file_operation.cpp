// File times through statx, whole-file copies and the folder deletion that never follows links.
#include "app/file_operation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace fileoperation {

namespace {

bool SplitLocal(int64_t seconds, LocalTime& out) {
  time_t t = time_t(seconds);
  struct tm local {};
  if (!localtime_r(&t, &local)) return false;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.weekday = local.tm_wday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  return true;
}

// The entry's names without "." and "..", in ascending byte order; false when unreadable.
bool ListEntries(const std::string& hostPath, std::vector<std::string>& names) {
  DIR* dir = opendir(hostPath.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace

bool GetFileTime(std::string_view path, FileTime which, LocalTime& out) {
  out = LocalTime{};
  std::string host = platform::ResolvePath(path);
  if (host.empty()) return false;
  // Opened for reading like the file itself would be: a folder or a missing file fails.
  // Non-blocking, so that opening a FIFO cannot wait for a writer that never comes.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct statx st {};
  bool ok = statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) == 0 &&
            S_ISREG(st.stx_mode);
  int64_t seconds = 0;
  if (ok) {
    switch (which) {
      case FileTime::kCreation:
        seconds = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
        break;
      case FileTime::kLastAccess:
        seconds = st.stx_atime.tv_sec;
        break;
      case FileTime::kLastWrite:
        seconds = st.stx_mtime.tv_sec;
        break;
    }
  }
  LocalTime split;
  ok = ok && SplitLocal(seconds, split);
  if (close(fd) != 0) ok = false;
  if (ok) out = split;
  return ok;
}

bool GetFileByteSize(std::string_view path, int32_t& size) {
  size = 0;
  if (!filesystem::FileExists(path)) return false;
  size = int32_t(std::min<int64_t>(filesystem::GetFileSizeOf(path), INT32_MAX));
  return true;
}

bool DuplicateFile(std::string_view destination, std::string_view source) {
  std::vector<uint8_t> bytes;
  if (!filesystem::FileExists(source) || !filesystem::LoadFileToVector(source, bytes)) return false;
  return platform::WriteFileAtomic(destination, bytes.data(), bytes.size());
}

bool MakeFolder(std::string_view path) {
  return filesystem::CreateFolderTree(PathRemoveSeparator(path));
}

bool CDeleteFolder::Delete(std::string_view path) {
  std::string host = platform::ResolvePath(PathRemoveSeparator(path));
  return !host.empty() && DeleteHost(host);
}

bool CDeleteFolder::DeleteHost(const std::string& hostPath) {
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0) return false;
  // A link to a folder is removed as a link: the folder it names is not ours to empty.
  if (S_ISLNK(st.st_mode)) return unlink(hostPath.c_str()) == 0;
  if (!S_ISDIR(st.st_mode)) return false;
  std::vector<std::string> names;
  if (!ListEntries(hostPath, names)) return false;
  std::vector<std::string> files;
  for (const std::string& name : names) {
    std::string child = hostPath + "/" + name;
    struct stat childStat {};
    if (lstat(child.c_str(), &childStat) == 0 && S_ISDIR(childStat.st_mode)) {
      if (!DeleteHost(child)) return false;
    } else {
      files.push_back(std::move(child));
    }
  }
  for (const std::string& file : files)
    if (unlink(file.c_str()) != 0) return false;
  return rmdir(hostPath.c_str()) == 0;
}

}  // namespace fileoperation
