// The file and folder operations of the FileOperation library: existence, copies, deletion,
// listings and file times. Paths are game paths (system code page), resolved like every other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fileoperation {

// A time split in local time; weekday 0 is Sunday.
struct LocalTime {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t weekday = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

enum class FileTime { kCreation, kLastAccess, kLastWrite };

// The time of an existing file that is not a folder. Creation is the birth time where the file
// system keeps one, else the write time. False (and the outputs zeroed) on any failure.
bool GetFileTime(std::string_view path, FileTime which, LocalTime& out);

// False with 0 for a missing path or a folder; true with the size (0 when unreadable) otherwise.
// Sizes beyond what a script int holds answer INT32_MAX.
bool GetFileByteSize(std::string_view path, int32_t& size);

// Copies the source file over the destination through one atomic write.
bool DuplicateFile(std::string_view destination, std::string_view source);

// Creates the folder and its missing parents (a trailing backslash is ignored).
bool MakeFolder(std::string_view path);

// Deletes the folder with everything in it: subfolders first, then files, then the folder; the
// first failure ends with false. A symbolic link is never followed: the link itself is removed,
// so whatever it points at stays.
class CDeleteFolder {
 public:
  virtual ~CDeleteFolder() = default;
  bool Delete(std::string_view path);

 private:
  bool DeleteHost(const std::string& hostPath);
};

}  // namespace fileoperation
