// The variable-group file ".DebugV", written by the compiler beside the program: which source
// folder each global comes from. Little-endian:
//
//   offset  size  field
//   0       4     tag "QDG3"
//   4       4     int32 version, 1
//   8       4     int32 entry count n
//   12      ...   n entries: global name (zero-ended), source path (zero-ended), 16 bytes the
//                 viewer does not read
//
// A global's group is the path component between the path's first and second backslash; a path
// with fewer than two belongs to the group "ルート".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dpvariable {

inline constexpr size_t kDebugVHeaderSize = 12;
inline constexpr size_t kDebugVEntryTailSize = 16;

// The groups of one file. The list always starts with "System" (0) and "ルート" (1); every other
// group follows in the order the entries first name it. A name listed twice keeps its later group.
struct VarGroups {
  std::vector<std::string> names;
  std::map<std::string, int32_t> groupOfName;  // global name -> index into names
};

// The group named by a source path (system code page, two-byte aware): the text between its first
// and second backslash; none when the path has fewer than two.
std::optional<std::string_view> PathGroupName(std::string_view path);

// Reads a whole file image. False when it is shorter than the header or the tag or version is
// wrong. An entry cut off by the end of the file ends the list: the complete entries before it
// are kept, whatever the count says (the count is never used to size anything).
bool ReadDebugVFile(const uint8_t* image, size_t size, VarGroups& out);
// Loads the file at a game path and reads it; false when it cannot be read.
bool LoadDebugVFile(std::string_view path, VarGroups& out);

}  // namespace dpvariable
