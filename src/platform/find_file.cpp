// Folder search and listings over opendir/readdir.
#include "platform/find_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace filesystem {

namespace {

// Searches a folder by reading it whole into a sorted snapshot, then handing the names out one at
// a time. FindFirst filters the directory's entries and ends by calling FindNext, which leaves the
// cursor one past the entry just returned; IsFolder and IsHidden look back at that entry. Patterns
// are compared with the host's names in UTF-8, while the stored and returned names are in the
// game's code page. The flat listings run such a search with "*", and the recursive ones are built
// from the flat ones.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Length of the UTF-8 character starting at s[i] (1 for a stray byte).
size_t Utf8CharLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // Capped at what is left, so a character cut short at the end of the name cannot carry the index
  // past it.
  return std::min(n, s.size() - i);
}

// Wildcard match on UTF-8 texts: '*' any run, '?' one character. Iterative with one
// backtracking point, so it never recurses deeply or runs for long.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // starP is the pattern position just after the last '*', starN the place in the name where the
  // rest is being tried. For "*ab" on "aab", the try at 0 fails on the second 'a', and the retry
  // at 1 matches.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, or a '*' in the name itself would use up the wildcard
    // as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += Utf8CharLength(name, n);
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Only the last '*' is retried: an earlier one already took the shortest run that fits,
      // which leaves the most name for the rest.
      p = starP;
      starN += Utf8CharLength(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Splits the pattern at its last backslash or slash (double-byte aware).
void SplitPattern(std::string_view pattern, std::string& folder, std::string& name) {
  int64_t last = -1;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The second byte of a double-byte character can equal a backslash, so both bytes are skipped.
    if (IsLeadByte(pattern[i])) {
      ++i;
    } else if (pattern[i] == '\\' || pattern[i] == '/') {
      last = static_cast<int64_t>(i);
    }
  }
  if (last < 0) {
    folder.clear();
    name = pattern;
  } else {
    folder = pattern.substr(0, static_cast<size_t>(last) + 1);
    name = pattern.substr(static_cast<size_t>(last) + 1);
  }
}

bool ByteLess(const std::string& a, const std::string& b) {
  // Plain char may be signed, which would sort bytes from 0x80 up before ASCII.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// folder + backslash + name; no backslash after an empty folder or one ending in a separator.
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !PathEndsWithAnySeparator(out)) out += '\\';
  out += name;
  return out;
}

}  // namespace

class CFindFile::CImpl {
 public:
  struct Entry {
    std::string name;  // system code page
    bool folder = false;
  };
  std::vector<Entry> m_entries;
  // Index of the next entry to return; 0 means none has been returned yet, so there are no
  // attributes to give.
  size_t m_next = 0;
  bool m_open = false;
};

CFindFile::CFindFile() : m_impl(std::make_unique<CImpl>()) {}
CFindFile::~CFindFile() = default;

bool CFindFile::Close() {
  m_impl->m_entries.clear();
  m_impl->m_next = 0;
  m_impl->m_open = false;
  return true;
}

bool CFindFile::FindFirst(std::string_view pattern, std::string& name) {
  // Closing first means that every failure below leaves no search open, and FindNext then answers
  // false.
  if (!Close()) return false;
  std::string folder, wanted;
  SplitPattern(pattern, folder, wanted);
  if (wanted.empty()) return false;
  std::string wantedUtf8 = platform::ToUtf8(wanted);
  // Taken literally, "*.*" would demand a dot and miss a name like "Makefile".
  if (wantedUtf8 == "*.*") wantedUtf8 = "*";
  std::string host = folder.empty() ? std::string(".") : platform::ResolvePath(folder);
  DIR* dir = opendir(host.c_str());
  if (dir == nullptr) return false;
  std::vector<CImpl::Entry> entries;
  while (dirent* e = readdir(dir)) {
    if (!WildcardMatch(wantedUtf8, e->d_name)) continue;
    CImpl::Entry entry;
    entry.name = platform::HostToGamePath(e->d_name);
    struct stat st;
    std::string full = host + (host.back() == '/' ? "" : "/") + e->d_name;
    // stat follows symbolic links, so a link to a folder counts as a folder; an entry it fails on,
    // such as a dangling link, counts as a file.
    entry.folder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (entries.empty()) return false;
  std::sort(entries.begin(), entries.end(),
            [](const CImpl::Entry& a, const CImpl::Entry& b) { return ByteLess(a.name, b.name); });
  m_impl->m_entries = std::move(entries);
  m_impl->m_open = true;
  m_impl->m_next = 0;
  return FindNext(name);
}

bool CFindFile::FindNext(std::string& name) {
  if (!m_impl->m_open || m_impl->m_next >= m_impl->m_entries.size()) return false;
  name = m_impl->m_entries[m_impl->m_next++].name;
  return true;
}

bool CFindFile::IsFolder() const {
  return m_impl->m_next > 0 && m_impl->m_entries[m_impl->m_next - 1].folder;
}

bool CFindFile::IsHidden() const {
  return m_impl->m_next > 0 && !m_impl->m_entries[m_impl->m_next - 1].name.empty() &&
         m_impl->m_entries[m_impl->m_next - 1].name[0] == '.';
}

namespace {

enum class Want { kFiles, kFolders };

void List(std::string_view folder, Want want, std::vector<std::string>& names) {
  names.clear();
  CFindFile find;
  std::string name;
  for (bool more = find.FindFirst(JoinPath(folder, "*"), name); more; more = find.FindNext(name)) {
    // The search returns these two as folders; kept, "." would make ListFoldersRecursive descend
    // into the same folder again.
    if (name == "." || name == "..") continue;
    if (want == Want::kFolders) {
      if (find.IsFolder()) names.push_back(name);
    } else if (!find.IsFolder() && !find.IsHidden() && !find.IsSystem()) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(), ByteLess);
}

}  // namespace

void ListFiles(std::string_view folder, std::vector<std::string>& names) {
  List(folder, Want::kFiles, names);
}

void ListFolders(std::string_view folder, std::vector<std::string>& names) {
  List(folder, Want::kFolders, names);
}

// The output is cleared before the folder is read, so `folder` must not view a string held in
// `paths`.
void ListFoldersRecursive(std::string_view folder, std::vector<std::string>& paths) {
  paths.clear();
  std::vector<std::string> names;
  ListFolders(folder, names);
  for (const std::string& name : names) {
    std::string path = JoinPath(folder, name);
    paths.push_back(path);
    // A symbolic link may point back up the tree: it is listed but not descended into.
    struct stat st;
    std::string host = platform::ResolvePath(path);
    if (lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) continue;
    // The recursive call clears its output, so each level gathers into its own vector and appends
    // it after the parent's path.
    std::vector<std::string> below;
    ListFoldersRecursive(path, below);
    paths.insert(paths.end(), below.begin(), below.end());
  }
}

void ListFilesRecursive(std::string_view folder, std::vector<std::string>& paths) {
  paths.clear();
  std::vector<std::string> folders;
  ListFoldersRecursive(folder, folders);
  folders.emplace_back(folder);
  std::vector<std::string> names;
  for (const std::string& f : folders) {
    // A linked folder is in the list too, so the files directly in it are found, but none from its
    // subfolders.
    ListFiles(f, names);
    for (const std::string& name : names) paths.push_back(JoinPath(f, name));
  }
}

}  // namespace filesystem
