// CFindFile, a folder search with Windows-style wildcards, and the sorted folder listings built
// on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace filesystem {

// Searches one folder for the names matching a pattern ("Data\*.txt"): '*' matches any run of
// characters, '?' one character, ASCII case is ignored, "*.*" matches every name. Names come
// back in the system code page, "." and ".." included, in ascending byte order.
class CFindFile {
 public:
  class CImpl;

  CFindFile();
  ~CFindFile();
  CFindFile(const CFindFile&) = delete;
  CFindFile& operator=(const CFindFile&) = delete;

  // Ends an open search, then starts a new one; false when nothing matches.
  bool FindFirst(std::string_view pattern, std::string& name);
  // The next entry of the open search; false at the end or when no search is open.
  bool FindNext(std::string& name);
  // Ends the search; true also when none is open.
  bool Close();

  // Attributes of the entry last found. Hidden: the name starts with a dot. There are no system
  // files on this platform.
  bool IsFolder() const;
  bool IsHidden() const;
  bool IsSystem() const { return false; }

 private:
  std::unique_ptr<CImpl> m_impl;
};

// Each listing clears its output first. Names compare as unsigned bytes, a prefix first.
// The names of the files directly in the folder, hidden ones left out.
void ListFiles(std::string_view folder, std::vector<std::string>& names);
// The names of the subfolders directly in the folder, hidden ones included.
void ListFolders(std::string_view folder, std::vector<std::string>& names);
// Every folder below, depth first, each parent before its children, as joined paths.
void ListFoldersRecursive(std::string_view folder, std::vector<std::string>& paths);
// Every file below and in the folder as joined paths; the folder's own files come last.
void ListFilesRecursive(std::string_view folder, std::vector<std::string>& paths);

}  // namespace filesystem
