// Writing the debug information's source texts into a folder the user picks.
#include "tools/debugger/source_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "iface/debug.h"
#include "platform/file_dialog.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"

namespace dpanalysis {

namespace {

// Writes the stored source texts below one folder and makes the subfolders their names call for.
// ExportSources gets the folder from a dialog, WriteSourcesBelow goes through the sources, and
// WriteOne splits a name, checks the path element by element with Inspect and writes once the
// whole path has passed. The lead-byte test keeps the splitter from taking the second byte of a
// two-byte character for a separator.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The elements of a name, two-byte aware; false for an empty one (a doubled or a leading or
// trailing separator, which also catches a UNC prefix).
bool SplitName(std::string_view name, std::vector<std::string>& parts) {
  parts.assign(1, std::string());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/') {
      if (parts.back().empty()) return false;
      parts.emplace_back();
    } else if (IsLeadByte(c) && i + 1 < name.size()) {
      // The second byte can have the value of a backslash, so both are taken together; i++ here
      // and the loop's own step move past them.
      parts.back() += name.substr(i++, 2);
    } else {
      parts.back() += char(c);
    }
  }
  return !parts.back().empty();
}

enum class Node { kMissing, kFolder, kFile, kOther };

Node Inspect(const std::string& gamePath) {
  struct stat st {};
  // lstat describes a link itself, not its target; with stat the link test below would never be
  // true.
  if (lstat(platform::ResolvePath(gamePath).c_str(), &st) != 0)
    return errno == ENOENT ? Node::kMissing : Node::kOther;
  if (S_ISLNK(st.st_mode)) return Node::kOther;
  return S_ISDIR(st.st_mode) ? Node::kFolder : S_ISREG(st.st_mode) ? Node::kFile : Node::kOther;
}

bool WriteOne(std::string_view folder, std::string_view name, IMemory* text) {
  std::vector<std::string> parts;
  if (!platform::IsPlainRelativeName(name) || !SplitName(name, parts)) return false;
  // Trailing separators come off, so the join below puts exactly one before the first element.
  std::string path(folder);
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  for (size_t i = 0; i < parts.size(); ++i) {
    path += '\\';
    path += parts[i];
    // The path is inspected as it grows: for sub\a.txt first the folder's sub, then the file in
    // it.
    const Node node = Inspect(path);
    if (i + 1 == parts.size()) {
      // A regular file already there is replaced; a folder, a link or a failed lookup ends the
      // export.
      if (node != Node::kMissing && node != Node::kFile) return false;
    } else if (node == Node::kMissing) {
      // One level is enough, since the elements before it were made or found to be folders in
      // earlier rounds.
      if (mkdir(platform::ResolvePath(path).c_str(), 0755) != 0) return false;
    } else if (node != Node::kFolder) {
      return false;
    }
  }
  const int size = text->GetSize();
  // A size of 6 writes 5 bytes; a size of 1 or less makes an empty file.
  const size_t bytes = size > 1 ? size_t(size - 1) : 0;  // the size counts the closing zero
  return platform::WriteFileAtomic(path, bytes ? text->GetPtr() : "", bytes);
}

}  // namespace

bool WriteSourcesBelow(IDebugFile* debugFile, std::string_view folder) {
  if (!debugFile || folder.empty()) return false;
  const int count = debugFile->GetSourceCount();
  for (int i = 0; i < count; ++i) {
    IMemory* text = debugFile->GetSourceText(i);
    // A source without a stored text is skipped and does not count as a failure.
    if (!text) continue;
    const char* name = debugFile->GetSourceName(i);
    if (!WriteOne(folder, name ? name : "", text)) return false;
  }
  return true;
}

bool ExportSources(IDebugFile* debugFile, platform::Window* owner) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kFolder;
  request.owner = owner;
  if (!platform::ShowFileDialog(&request)) return false;
  return WriteSourcesBelow(debugFile, request.name);
}

}  // namespace dpanalysis
