// The registry keys over the INI store.
#include "platform/win32only/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"
#include "platform/file_util.h"

namespace win32only {

namespace {

// A store bigger than this is not read: it is a hand-kept settings file.
constexpr uintmax_t kMaxStoreBytes = 1u << 20;
// The value buffer: 2,047 bytes and a NUL.
constexpr size_t kStringBuffer = 2048;

const char* RootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case RegistryRoot::kCurrentUser:
      return "HKEY_CURRENT_USER";
    case RegistryRoot::kLocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::kUsers:
      return "HKEY_USERS";
  }
  return "";
}

// The whole store at the path; an empty text when there is no file. False when it cannot be read
// or is too big to be a settings file.
bool LoadStore(const std::string& path, std::string* text) {
  text->clear();
  if (path.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return !error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxStoreBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && text->size() == size;
}

bool LoadStore(std::string* text) { return LoadStore(CRegistry::StorePath(), text); }

bool SaveStore(const std::string& text) {
  if (text.size() > kMaxStoreBytes) return false;
  std::filesystem::path path = CRegistry::StorePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  return platform::WriteFileAtomic(platform::FromUtf8(path.string()), text.data(), text.size());
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string CRegistry::StorePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    folder = std::string(home) + "/.config";
  }
  return folder + "/omrelrun/registry.ini";
}

std::vector<std::string> CRegistry::MachineStorePaths() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = dirs && dirs[0] ? dirs : "/etc/xdg";
  std::vector<std::string> paths;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    std::string_view folder = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    // Relative entries are not configuration folders: they would follow the current folder.
    if (folder.empty() || folder[0] != '/') continue;
    paths.push_back(std::string(folder) + "/omrelrun/registry.ini");
  }
  return paths;
}

bool CRegistry::Open(RegistryRoot root, std::string_view subKey) {
  Close();
  std::string path = std::string(RootName(root)) + "\\" + platform::ToUtf8(subKey);
  std::string store;
  if (LoadStore(&store)) m_key = FindRegistryKey(store, path);
  // Keys of the local machine may also come from the machine's stores, which an installer run
  // by the administrator writes; the user's own store comes first.
  if (!m_key && root == RegistryRoot::kLocalMachine) {
    for (const std::string& machineStore : MachineStorePaths()) {
      if (LoadStore(machineStore, &store)) m_key = FindRegistryKey(store, path);
      if (m_key) break;
    }
  }
  if (m_key) m_path = std::move(path);
  return m_key.has_value();
}

bool CRegistry::Create(RegistryRoot root, std::string_view subKey) {
  if (Open(root, subKey)) return true;
  std::string path = std::string(RootName(root)) + "\\" + platform::ToUtf8(subKey);
  std::string store;
  if (NormalRegistryPath(subKey).empty() || !IsWritableRegistryPath(path) || !LoadStore(&store))
    return false;
  if (!SaveStore(EditRegistryStore(store, path, {}))) return false;
  return Open(root, subKey);
}

bool CRegistry::WriteValue(std::string_view name, const RegistryValue& value) {
  if (!m_key) return false;
  std::string store;
  if (!LoadStore(&store)) return false;
  const std::string utf8Name = platform::ToUtf8(name);
  if (!SaveStore(EditRegistryStore(store, m_path, RegistryValueLine(utf8Name, value))))
    return false;
  (*m_key)[Lower(utf8Name)] = value;
  return true;
}

bool CRegistry::WriteDword(std::string_view name, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "dword:%08x", unsigned(value));
  return WriteValue(name, RegistryValue{text, false});
}

bool CRegistry::WriteString(std::string_view name, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  return WriteValue(name, RegistryValue{platform::ToUtf8(text), true});
}

bool CRegistry::ReadDword(std::string_view name, uint32_t* value) {
  if (!m_key || !value) return false;
  auto it = m_key->find(Lower(platform::ToUtf8(name)));
  if (it == m_key->end()) return false;
  const std::string_view kDword = "dword:";
  const std::string_view raw = it->second.text;
  if (std::optional<uint32_t> number = RegistryDword(it->second)) {
    *value = *number;
    return true;
  }
  // A malformed number reads as nothing, as it always has.
  if (!it->second.quoted && raw.size() == kDword.size() + 8 && Lower(raw.substr(0, 6)) == kDword)
    return false;
  // Any other value: its first four bytes, as a 4-byte read of it would give.
  std::string bytes = platform::FromUtf8(raw);
  uint8_t buffer[4] = {};
  std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size() + 1, 4));
  *value = uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 |
           uint32_t(buffer[3]) << 24;
  return true;
}

bool CRegistry::ReadString(std::string_view name, std::string* text) {
  if (!m_key || !text) return false;
  auto it = m_key->find(Lower(platform::ToUtf8(name)));
  if (it == m_key->end()) return false;
  std::string value = platform::FromUtf8(it->second.text);
  if (value.size() >= kStringBuffer) return false;
  size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  *text = std::move(value);
  return true;
}

}  // namespace win32only
