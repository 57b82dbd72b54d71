// CFilePath, the base folder and the XDG folders that stand in for the shell's special folders.
#include "platform/file_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace filesystem {

namespace {

// Guards both the folder and the flag. The flag is separate so that an empty folder, once set,
// still counts as set.
std::mutex g_baseLock;
std::string g_baseFolder;
bool g_baseSet = false;

std::string CurrentFolder() {
  std::string buf(4096, '\0');
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  // getcwd ends the path with a NUL inside the larger buffer; cut there, or the padding would stay
  // in the string.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// Creates a host folder and its missing parents.
bool MakeHostFolders(const std::string& host) {
  if (host.empty()) return false;
  // Starts at 1 so that a leading slash does not ask for an empty name. For "/a/b" the prefixes
  // made are "/a" and then "/a/b", the last one when i reaches the size.
  for (size_t i = 1; i <= host.size(); ++i) {
    if (i != host.size() && host[i] != '/') continue;
    std::string part = host.substr(0, i);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported when a plain file has the name, so only this check tells that the
  // result is a folder.
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative or empty value counts as unset, so callers get either an absolute path or an empty
// string.
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && v[0] == '/') ? std::string(v) : std::string();
}

// The documents entry of $XDG_CONFIG_HOME/user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string UserDirsDocuments(const std::string& home) {
  std::string config = EnvFolder("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (config.empty()) return {};
  FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
  if (f == nullptr) return {};
  std::string found;
  char line[1024];
  // Reading goes on after a match, so the last usable entry wins.
  while (std::fgets(line, sizeof(line), f) != nullptr) {
    std::string_view s = line;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    if (s.substr(0, kKey.size()) != kKey) continue;
    s.remove_prefix(kKey.size());
    size_t end = s.find('"');
    if (end == std::string_view::npos) continue;
    s = s.substr(0, end);
    // With the home "/home/a", the entry "$HOME/Documents" becomes "/home/a/Documents". Values
    // that start with neither $HOME nor a slash are passed over.
    if (s.substr(0, 5) == "$HOME") {
      if (home.empty()) continue;
      found = home + std::string(s.substr(5));
    } else if (!s.empty() && s[0] == '/') {
      found = s;
    }
  }
  std::fclose(f);
  return found;
}

// Only picks the path; HostFolderOrBase creates the folder. The result is empty when no source
// gives one, which leads to the base folder there.
std::string HostDocuments() {
  if (std::string env = EnvFolder("XDG_DOCUMENTS_DIR"); !env.empty()) return env;
  std::string home = EnvFolder("HOME");
  if (std::string dirs = UserDirsDocuments(home); !dirs.empty()) return dirs;
  return home.empty() ? std::string() : home + "/Documents";
}

std::string HostAppData() {
  if (std::string env = EnvFolder("XDG_DATA_HOME"); !env.empty()) return env;
  std::string home = EnvFolder("HOME");
  return home.empty() ? std::string() : home + "/.local/share";
}

// The game path of a host folder, made if missing; the process base folder when there is no such
// folder or it cannot be made.
std::string HostFolderOrBase(const std::string& host) {
  if (!host.empty() && MakeHostFolders(host)) return platform::HostToGamePath(host);
  return GetProcessBaseFolder();
}

// AddSeparator keeps a separator already present from being doubled: "C:\" and "x" give "C:\x". An
// empty first part gives the second alone, without a leading backslash.
std::string JoinBackslash(std::string a, std::string_view b) {
  CFilePath p(a);
  p.AddSeparator();
  return p.Get() + std::string(b);
}

}  // namespace

void SetProcessBaseFolder(std::string_view folder) {
  // The text is trimmed before the lock is taken, so the lock covers only the two assignments.
  CFilePath p(folder);
  p.RemoveSeparator();
  std::lock_guard<std::mutex> lock(g_baseLock);
  g_baseFolder = p.Get();
  g_baseSet = true;
}

std::string GetProcessBaseFolder() {
  std::lock_guard<std::mutex> lock(g_baseLock);
  // The current folder is not stored, so until the base is set each call follows a change of the
  // working directory.
  if (!g_baseSet) return platform::HostToGamePath(CurrentFolder());
  return g_baseFolder;
}

bool IsDriveRoot(std::string_view path) {
  return path.size() == 3 &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && path[2] == '\\';
}

void CFilePath::SetBaseFolder() {
  m_path = GetProcessBaseFolder();
  RemoveSeparator();
}

void CFilePath::SetModulePath() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink writes no NUL and returns the length, so the count sets the size; a failure leaves an
  // empty string.
  buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
  m_path = platform::HostToGamePath(buf);
  RemoveSeparator();
}

void CFilePath::SetMyDocuments() {
  m_path = HostFolderOrBase(HostDocuments());
  RemoveSeparator();
}

void CFilePath::SetAppData() {
  m_path = HostFolderOrBase(HostAppData());
  RemoveSeparator();
}

// Builds the path text only: the base "\home\a\game" gives "\home\a\game\DebugData\01_First".
// Unlike the documents and application-data folders, nothing is created on disk.
void CFilePath::SetDebugDataFirst() {
  m_path = JoinBackslash(JoinBackslash(GetProcessBaseFolder(), "DebugData"), "01_First");
}

void CFilePath::SetDebugDataLast() {
  m_path = JoinBackslash(JoinBackslash(GetProcessBaseFolder(), "DebugData"), "02_Last");
}

int CFilePath::FindLastSeparator() const {
  int last = -1;
  for (size_t i = 0; i < m_path.size(); ++i) {
    // The second byte of a two-byte character can have the value of a backslash, so it is skipped
    // together with its lead byte. This is why the scan runs from the front: from the back, a
    // trail byte could not be told from a separator.
    if (IsLeadByte(m_path[i])) {
      ++i;
    } else if (m_path[i] == '\\') {
      last = static_cast<int>(i);
    }
  }
  return last;
}

// The separator itself is dropped, so "C:\a.txt" gives "C:", which is no longer a drive root, and
// "\a" gives an empty text.
std::string CFilePath::GetFolder() const {
  int i = FindLastSeparator();
  return i < 0 ? std::string() : m_path.substr(0, static_cast<size_t>(i));
}

// A path that ends in a separator has an empty file name.
std::string CFilePath::GetFileName() const {
  int i = FindLastSeparator();
  return i < 0 ? m_path : m_path.substr(static_cast<size_t>(i) + 1);
}

void CFilePath::AddSeparator() {
  if (m_path.empty()) return;
  int i = FindLastSeparator();
  // Comparing the index with the last position, instead of the last byte with a backslash, keeps a
  // two-byte character at the end from passing for a separator.
  if (i >= 0 && static_cast<size_t>(i) + 1 == m_path.size()) return;
  m_path += '\\';
}

// Takes off one separator at most. A drive root keeps its own, because "C:" without it would no
// longer name the root; a lone "\" becomes empty.
void CFilePath::RemoveSeparator() {
  if (m_path.empty() || IsDriveRoot(m_path)) return;
  int i = FindLastSeparator();
  if (i >= 0 && static_cast<size_t>(i) + 1 == m_path.size()) m_path.pop_back();
}

}  // namespace filesystem
