// Game path to host path: separators, code page and case-insensitive component matching.
#include "platform/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/text_util.h"

namespace platform {

namespace {

bool HostExists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Splits at backslashes and slashes; the byte after a lead byte is never a separator.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (IsLeadByte(c) && i + 1 < path.size()) {
      current += c;
      current += path[++i];
    } else if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// The name in the folder that equals the wanted one without case; empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& wanted) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!EqualsNoCase(name, wanted)) continue;
    if (best.empty() || name < best) best = name;
  }
  closedir(dir);
  return best;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::string ResolvePath(std::string_view gamePath) {
  if (gamePath.empty()) return {};
  const bool absolute = gamePath[0] == '\\' || gamePath[0] == '/';
  std::vector<std::string> parts = SplitComponents(gamePath);
  for (std::string& part : parts) part = ToUtf8(part);

  std::string exact = absolute ? "/" : "";
  std::vector<size_t> ends;  // where each leading run of components ends in exact
  for (const std::string& part : parts) {
    exact = Join(exact, part);
    ends.push_back(exact.size());
  }
  std::string result;
  if (HostExists(exact) || parts.empty()) {
    result = exact;
  } else {
    // When a longer run of leading components exists as given, every shorter one does: the
    // search up from the deepest spares a probe per component of a long base folder. The run
    // one longer than the kept one is known to be missing.
    size_t kept = parts.size() - 1;
    while (kept > 0 && !HostExists(exact.substr(0, ends[kept - 1]))) --kept;
    result = kept > 0 ? exact.substr(0, ends[kept - 1]) : absolute ? "/" : "";
    bool matching = true;
    for (size_t i = kept; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      std::string next = Join(result, part);
      if (matching && part != "." && part != ".." && (i == kept || !HostExists(next))) {
        std::string found = FindNoCase(result, part);
        if (found.empty()) {
          matching = false;  // nothing below a missing folder can be matched
        } else {
          next = Join(result, found);
        }
      }
      result = std::move(next);
    }
  }
  if (PathEndsWithAnySeparator(gamePath) && !result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string HostToGamePath(std::string_view hostPath) {
  std::string text(hostPath);
  for (char& c : text)
    if (c == '/') c = '\\';  // in UTF-8 a '/' byte is always the character itself
  return FromUtf8(text);
}

std::string HostPathText(std::string_view gamePath) { return FromUtf8(ResolvePath(gamePath)); }

bool StaysInsideFolder(std::string_view name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive
  for (const std::string& part : SplitComponents(name))
    if (part == "..") return false;
  return true;
}

bool IsPlainRelativeName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  if (!StaysInsideFolder(name)) return false;
  for (const std::string& part : SplitComponents(name))
    if (part == ".") return false;
  return true;
}

}  // namespace platform
