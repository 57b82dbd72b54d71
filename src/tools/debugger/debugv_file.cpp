// The ".DebugV" reader.
#include "tools/debugger/debugv_file.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/file_image.h"
#include "platform/file_util.h"
#include "platform/name_hash.h"
#include "platform/text_util.h"

namespace dpvariable {

namespace {

// The index of a group by name, added at the end when new. The index map keeps a file with many
// groups linear in its entries.
int32_t GroupIndex(VarGroups& groups, platform::NameMap<int32_t>& indexOf, std::string_view name) {
  auto [it, added] = indexOf.try_emplace(std::string(name), int32_t(groups.names.size()));
  if (added) groups.names.emplace_back(name);
  return it->second;
}

}  // namespace

std::optional<std::string_view> PathGroupName(std::string_view path) {
  size_t first = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(path[i])) {
      ++i;  // the trail byte may look like a backslash
      continue;
    }
    if (path[i] != '\\') continue;
    if (first == std::string_view::npos) {
      first = i;
      continue;
    }
    return path.substr(first + 1, i - first - 1);
  }
  return std::nullopt;
}

bool ReadDebugVFile(const uint8_t* image, size_t size, VarGroups& out) {
  fileimage::CFileImageAnalyser in(image, size);
  char tag[4] = {};
  int32_t version = 0, count = 0;
  if (size < kDebugVHeaderSize || !in.ReadBytes(tag, 4) || std::memcmp(tag, "QDG3", 4) != 0 ||
      !in.ReadInt(version) || version != 1 || !in.ReadInt(count))
    return false;

  const std::string root = platform::Sys("ルート");
  VarGroups groups;
  groups.names = {"System", root};
  platform::NameMap<int32_t> indexOf = {{"System", 0}, {root, 1}};
  std::string name, path;
  for (int32_t i = 0; i < count; ++i) {
    // Each entry takes at least its two zero bytes and its tail, so a count beyond the file
    // stops here after at most size / 18 entries.
    if (!in.ReadString(name) || !in.ReadString(path) || !in.Skip(kDebugVEntryTailSize)) break;
    int32_t group = 1;  // "ルート"
    if (const std::optional<std::string_view> folder = PathGroupName(path))
      group = GroupIndex(groups, indexOf, *folder);
    groups.groupOfName[name] = group;
  }
  out = std::move(groups);
  return true;
}

bool LoadDebugVFile(std::string_view path, VarGroups& out) {
  std::vector<uint8_t> image;
  if (!filesystem::FileExists(path) || !filesystem::LoadFileToVector(path, image)) return false;
  return ReadDebugVFile(image.data(), image.size(), out);
}

}  // namespace dpvariable
