// The registry keys over the INI store.
#include "platform/win32only/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"

namespace win32only {

namespace {

// A store bigger than this is not read: it is a hand-kept settings file.
constexpr uintmax_t kMaxStoreBytes = 1u << 20;
// The value buffer: 2,047 bytes and a NUL.
constexpr size_t kStringBuffer = 2048;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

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

// A key path in lower case with single backslashes and none at either end.
std::string NormalPath(std::string_view full) {
  std::string path;
  std::string part;
  auto flush = [&] {
    if (part.empty()) return;
    if (!path.empty()) path += '\\';
    path += part;
    part.clear();
  };
  for (char c : full) {
    if (c == '\\' || c == '/')
      flush();
    else
      part.push_back(c);
  }
  flush();
  return Lower(path);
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

bool CRegistry::Open(RegistryRoot root, std::string_view subKey) {
  Close();
  std::string path = StorePath();
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxStoreBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string wanted = NormalPath(std::string(RootName(root)) + "\\" + platform::ToUtf8(subKey));
  std::string line;
  bool inKey = false;
  Values values;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      if (inKey) break;  // the key's section has ended
      size_t close = text.find(']');
      if (close == std::string_view::npos) continue;
      std::string sectionPath = NormalPath(text.substr(1, close - 1));
      inKey = sectionPath == wanted;
      continue;
    }
    if (!inKey) continue;
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    values[Lower(Trim(text.substr(0, equals)))] = std::string(Trim(text.substr(equals + 1)));
  }
  if (!inKey) return false;
  m_key = std::move(values);
  return true;
}

bool CRegistry::ReadDword(std::string_view name, uint32_t* value) {
  if (!m_key || !value) return false;
  auto it = m_key->find(Lower(platform::ToUtf8(name)));
  if (it == m_key->end()) return false;
  std::string_view raw = it->second;
  constexpr std::string_view kDword = "dword:";
  if (raw.size() == kDword.size() + 8 && Lower(raw.substr(0, kDword.size())) == kDword) {
    uint32_t number = 0;
    for (char c : raw.substr(kDword.size())) {
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      number = number << 4 | uint32_t(digit);
    }
    *value = number;
    return true;
  }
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
  std::string value = platform::FromUtf8(it->second);
  if (value.size() >= kStringBuffer) return false;
  size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  *text = std::move(value);
  return true;
}

}  // namespace win32only
