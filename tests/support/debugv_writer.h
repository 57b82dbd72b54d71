// Writes variable-group files (".DebugV"): the tag, the version, the entry count and each entry's
// name, source path and 16-byte tail, with knobs for broken variants (another tag or version, a
// count that lies, a file cut short).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omrtest {

struct DebugVEntry {
  std::string name;  // global name, written with its zero byte
  std::string path;  // source path, written with its zero byte
};

struct DebugVFile {
  std::string tag = "QDG3";  // written as its first four bytes, zero-padded
  int32_t version = 1;
  std::optional<int32_t> count;  // the entry count; the number of entries when unset
  std::vector<DebugVEntry> entries;
  // Cuts the image to this many bytes when it is longer.
  std::optional<size_t> cutTo;
};

std::vector<uint8_t> WriteDebugV(const DebugVFile& file);
// Writes the image to a host path; false when it cannot be written.
bool SaveDebugV(const std::string& hostPath, const DebugVFile& file);

}  // namespace omrtest
