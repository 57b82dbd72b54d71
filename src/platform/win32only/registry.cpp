// The registry keys over the INI store.
#include "platform/win32only/registry.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/debug_output.h"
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

// How a store's file is encoded; a store is rewritten as it was read.
enum class StoreEncoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Says once per store and way, on standard error and in the log, why it cannot be read or
// written: every key in it is then missing, or a setting is lost, which nothing else would explain.
void SayOnce(const std::string& path, const char* what, const std::string& reason) {
  static std::mutex s_lock;
  static std::set<std::string> s_said;
  {
    std::lock_guard lock(s_lock);
    if (!s_said.insert(std::string(what) + path).second) return;
  }
  platform::WriteDebugNotice("レジストリの代わりのファイル【 " + path + " 】" + what + ": " +
                             reason);
}

void SayUnreadable(const std::string& path, const std::string& reason) {
  SayOnce(path, "を読めません", reason);
}

void SayUnwritable(const std::string& path, const std::string& reason) {
  SayOnce(path, "に書き込めません", reason);
}

constexpr const char* kTooManyLinks = "リンクが 40 を超えて続くか、循環しています";

/* The file the store's path ends at: the path itself, or, when it is a link (to a copy kept with
 * other settings files, say), the file its links end at, so that a write keeps the link and
 * changes what it leads to. Reads and writes both go by it, so both follow the same 40 links as
 * the kernel would. Empty when the links go on past that or loop. */
std::string FollowLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;
  std::string target = path;
  for (int followed = 0;; ++followed) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    if (followed == kMaxLinks) return {};
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link);
    if (length <= 0 || size_t(length) >= sizeof link) return {};
    const std::string_view leads(link, size_t(length));
    // A relative link leads from the folder that holds it.
    target = leads.front() == '/' ? std::string(leads)
                                  : target.substr(0, target.rfind('/') + 1) + std::string(leads);
  }
}

// The file's bytes as UTF-8 text: a UTF-8 byte-order mark is dropped, a UTF-16 file that begins
// with its mark is converted. The reason (UTF-8) when the bytes are no text of those forms.
const char* DecodeStore(std::string& bytes, StoreEncoding& encoding) {
  const std::string_view view = bytes;
  encoding = StoreEncoding::kUtf8;
  if (view.starts_with(kUtf8Bom)) {
    encoding = StoreEncoding::kUtf8Bom;
    bytes.erase(0, kUtf8Bom.size());
  } else if (view.starts_with(kUtf16LeBom) || view.starts_with(kUtf16BeBom)) {
    const bool little = view.starts_with(kUtf16LeBom);
    encoding = little ? StoreEncoding::kUtf16Le : StoreEncoding::kUtf16Be;
    std::string text;
    if (!platform::Utf16ToUtf8(
            view.substr(2),
            little ? platform::Utf16Order::kLittleEndian : platform::Utf16Order::kBigEndian, text))
      return "UTF-16 として正しくありません（奇数のバイト数か、対のないサロゲートがあります）";
    if (text.find('\0') != std::string::npos)
      return "UTF-16 のテキストに U+0000（NUL 文字）があります";
    // A store's markup ([, ], =, line ends) is ASCII. UTF-8 text behind a UTF-16 mark pairs two
    // of its bytes into each character and so never gives one below U+0100.
    if (!text.empty() && std::none_of(text.begin(), text.end(),
                                      [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      return "UTF-16 のテキストに ASCII の文字がありません（バイト順マークの後が UTF-16 "
             "ではないようです）";
    bytes = std::move(text);
  }
  if (bytes.find('\0') != std::string::npos)
    return "NUL を含むため UTF-8 のテキストではありません（UTF-16 "
           "はバイト順マークから始めてください）";
  return nullptr;
}

// The offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms,
// surrogates or code points past U+10FFFF); npos when the text is UTF-8 throughout.
size_t FirstNonUtf8Byte(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() - i < length) return i;
    // The second byte's range narrows after E0, ED, F0 and F4; the rest are 80-BF.
    const auto second = static_cast<uint8_t>(text[i + 1]);
    const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return i;
    for (size_t k = 2; k < length; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::string_view::npos;
}

// The text in the store's encoding; false when it cannot be written so.
bool EncodeStore(const std::string& text, StoreEncoding encoding, std::string* bytes) {
  switch (encoding) {
    case StoreEncoding::kUtf8:
      *bytes = text;
      return true;
    case StoreEncoding::kUtf8Bom:
      *bytes = std::string(kUtf8Bom) + text;
      return true;
    case StoreEncoding::kUtf16Le:
    case StoreEncoding::kUtf16Be: {
      const bool little = encoding == StoreEncoding::kUtf16Le;
      std::string wide;
      if (!platform::Utf8ToUtf16(
              text, little ? platform::Utf16Order::kLittleEndian : platform::Utf16Order::kBigEndian,
              wide))
        return false;
      *bytes = std::string(little ? kUtf16LeBom : kUtf16BeBom) + wide;
      return true;
    }
  }
  return false;
}

// The whole store at the path as UTF-8 text, and how its file is encoded; an empty text when
// there is no file. False when it cannot be read or is too big to be a settings file (said once).
bool LoadStore(const std::string& path, std::string* text, StoreEncoding* encoding) {
  text->clear();
  *encoding = StoreEncoding::kUtf8;
  if (path.empty()) return false;
  constexpr const char* kUnreadable = "読み込みに失敗しました";
  const std::string target = FollowLinks(path);
  if (target.empty()) {
    SayUnreadable(path, kTooManyLinks);
    return false;
  }
  std::error_code error;
  if (!std::filesystem::exists(target, error)) {
    if (error) SayUnreadable(path, kUnreadable);
    return !error;
  }
  if (!std::filesystem::is_regular_file(target, error)) {
    SayUnreadable(path, "通常のファイルではありません");
    return false;
  }
  uintmax_t size = std::filesystem::file_size(target, error);
  if (error || size > kMaxStoreBytes) {
    SayUnreadable(path, error ? kUnreadable : "1 MB を超えています");
    return false;
  }
  std::ifstream in(target, std::ios::binary);
  if (in) text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad() || text->size() != size) {
    SayUnreadable(path, kUnreadable);
    return false;
  }
  if (const char* reason = DecodeStore(*text, *encoding)) {
    text->clear();
    SayUnreadable(path, reason);
    return false;
  }
  // Read all the same: the keys around such bytes still count, and the bytes read as "?".
  const size_t stray = FirstNonUtf8Byte(*text);
  if (stray != std::string::npos) {
    const size_t offset = stray + 1 + (*encoding == StoreEncoding::kUtf8Bom ? kUtf8Bom.size() : 0);
    SayOnce(path, "は UTF-8 のテキストではありません",
            std::to_string(offset) + " バイト目から。そうした文字は「?」として読みます");
  }
  return true;
}

bool LoadStore(std::string* text, StoreEncoding* encoding) {
  return LoadStore(CRegistry::StorePath(), text, encoding);
}

/* Writes the store through its links, beside the file they end at (a temporary file renamed over
 * it). The new file takes the old one's permission bits, so a private store stays private; a file
 * that is not the user's own is left alone, since the rename would make it the user's. A failure
 * is said once with its reason. */
bool SaveStore(const std::string& text, StoreEncoding encoding) {
  const std::string path = CRegistry::StorePath();
  std::string bytes;
  if (!EncodeStore(text, encoding, &bytes)) {
    SayUnwritable(path, "UTF-16 に変換できません");
    return false;
  }
  if (bytes.size() > kMaxStoreBytes) {
    SayUnwritable(path, "1 MB を超えます");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) {
    SayUnwritable(path, error.message());
    return false;
  }
  const std::string target = FollowLinks(path);
  if (target.empty()) {
    SayUnwritable(path, kTooManyLinks);
    return false;
  }
  platform::AtomicWriteOptions options;
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0) {
    if (st.st_uid != geteuid()) {
      SayUnwritable(path, "【 " + target + " 】はこのユーザーのファイルではありません");
      return false;
    }
    options.mode = int(st.st_mode & 0777);
  }
  if (!platform::WriteFileAtomic(platform::FromUtf8(target), bytes.data(), bytes.size(), options)) {
    SayUnwritable(path, std::strerror(options.error));
    return false;
  }
  return true;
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
  StoreEncoding encoding;
  if (LoadStore(&store, &encoding)) m_key = FindRegistryKey(store, path);
  // Keys of the local machine may also come from the machine's stores, which an installer run
  // by the administrator writes; the user's own store comes first.
  if (!m_key && root == RegistryRoot::kLocalMachine) {
    for (const std::string& machineStore : MachineStorePaths()) {
      if (LoadStore(machineStore, &store, &encoding)) m_key = FindRegistryKey(store, path);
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
  StoreEncoding encoding;
  if (NormalRegistryPath(subKey).empty() || !IsWritableRegistryPath(path) ||
      !LoadStore(&store, &encoding))
    return false;
  if (!SaveStore(EditRegistryStore(store, path, {}), encoding)) return false;
  return Open(root, subKey);
}

bool CRegistry::WriteValue(std::string_view name, const RegistryValue& value) {
  if (!m_key) return false;
  std::string store;
  StoreEncoding encoding;
  if (!LoadStore(&store, &encoding)) return false;
  const std::string utf8Name = platform::ToUtf8(name);
  if (!SaveStore(EditRegistryStore(store, m_path, RegistryValueLine(utf8Name, value)), encoding))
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
