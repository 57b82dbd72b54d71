// CFilePath: one path text with the special folders (base, module, documents, application data,
// debug data) and double-byte aware separator handling; and the process's base folder.
#pragma once

#include <string>
#include <string_view>

namespace filesystem {

// The base folder of the process as runtime text (system code page, backslashes: the host folder
// "/home/a/game" is "\home\a\game"), without a trailing separator. Until start-up sets it, the
// current folder.
void SetProcessBaseFolder(std::string_view folder);
std::string GetProcessBaseFolder();

class CFilePath {
 public:
  CFilePath() = default;
  explicit CFilePath(std::string_view path) : m_path(path) {}

  void SetBaseFolder();
  // The running program's full file name.
  void SetModulePath();
  // The documents folder: $XDG_DOCUMENTS_DIR, else the user-dirs.dirs entry, else ~/Documents;
  // created when missing. The base folder when none can be had.
  void SetMyDocuments();
  // The application-data folder: $XDG_DATA_HOME, else ~/.local/share; created when missing.
  // The base folder when none can be had.
  void SetAppData();
  void SetDebugDataFirst();
  void SetDebugDataLast();

  // Byte index of the last backslash that is not the second byte of a two-byte character; -1
  // when there is none.
  int FindLastSeparator() const;
  // The path before its last backslash; empty when there is none.
  std::string GetFolder() const;
  // The path after its last backslash; the whole path when there is none.
  std::string GetFileName() const;
  // Appends a backslash unless the path is empty or already ends in one (as a character).
  void AddSeparator();
  // Removes a final backslash, except from a drive root ("C:\").
  void RemoveSeparator();

  const std::string& Get() const { return m_path; }
  void Set(std::string_view path) { m_path = path; }

 private:
  std::string m_path;
};

// True for exactly three bytes: a letter A-Z or a-z, ':' and a backslash.
bool IsDriveRoot(std::string_view path);

}  // namespace filesystem
