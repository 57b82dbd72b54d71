// The start-up ini loader: keys, the LoadDLL list with its includes, and the volume groups.
#include "app/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/token_file.h"
#include "platform/codepage.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace startup {

namespace {

// A name for the file a game path reaches, the same however the path is spelt (letter case,
// "..", links), so that an include cycle is seen.
std::string FileIdentity(const std::string& path) {
  const std::string host = platform::ResolvePath(path);
  std::error_code ec;
  // The error_code overload does not report failure by throwing; a path that cannot be made
  // canonical is compared by its resolved host spelling instead.
  const std::filesystem::path canonical = std::filesystem::canonical(host, ec);
  return ec ? host : canonical.string();
}

// True when a path element of name is "..": such a DLL name would reach outside the folder the
// plug-ins are loaded from.
bool LeavesFolder(const std::string& name) {
  size_t start = 0;
  // The loop also runs at i == name.size(), so the last element, which no separator follows, is
  // tested too: for "a\.." the second element is compared when i reaches 4.
  for (size_t i = 0; i <= name.size();) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (name.compare(start, i - start, "..") == 0) return true;
      start = ++i;
      continue;
    }
    // The second byte of a double-byte character can have the value of a backslash, so both bytes
    // are skipped together. The clamp below keeps a lead byte at the very end from jumping past
    // the final test.
    i += IsLeadByte(name[i]) ? 2 : 1;
    if (i > name.size()) i = name.size();
  }
  return false;
}

}  // namespace

std::string StartIniPath(std::string_view baseFolder) {
  if (baseFolder.empty()) return kStartIniFileName;
  return PathAddSeparator(baseFolder) + kStartIniFileName;
}

CIniFile::CIniFile() = default;
CIniFile::~CIniFile() = default;

const char* CIniFile::GetLoadDLL(int32_t index) {
  // Null past the end lets a caller count up from 0 until the list runs out. The returned pointer
  // belongs to the stored string and lasts only while the list is unchanged.
  if (index < 0 || static_cast<size_t>(index) >= m_loadDLL.size()) return nullptr;
  return m_loadDLL[static_cast<size_t>(index)].c_str();
}

const char* CIniFile::GetVolumeGroupName(int32_t group) {
  if (group < 0 || static_cast<size_t>(group) >= m_volumeGroups.size()) return nullptr;
  return m_volumeGroups[static_cast<size_t>(group)].name.c_str();
}

int32_t CIniFile::GetVolumeGroupValue(int32_t group) {
  // The result -1 has two meanings: no such group, or a group whose entry gave no value.
  if (group < 0 || static_cast<size_t>(group) >= m_volumeGroups.size()) return -1;
  return m_volumeGroups[static_cast<size_t>(group)].value;
}

void CIniFile::AddVolumeGroup(int32_t number, const std::string& name, int32_t value) {
  if (number < 0 || number >= kMaxVolumeGroups) return;
  const auto index = static_cast<size_t>(number);
  // Groups may arrive in any order. Number 5 on an empty list grows it to 6, leaving 0 to 4 with
  // an empty name and value -1. A repeated number replaces both the name and the value.
  if (index >= m_volumeGroups.size()) m_volumeGroups.resize(index + 1);
  m_volumeGroups[index].name = name;
  m_volumeGroups[index].value = value;
}

bool CIniFile::Load(const char* path) {
  const std::string iniPath = path ? path : "";
  CTokenFile file;
  if (!file.Open(iniPath.c_str())) {
    return ErrorBox(platform::Sys("【 %s 】の読み込みに失敗しました"), iniPath.c_str());
  }
  // The start-up ini loads with the list empty and its first include with size 1, so the 64th
  // nested include (size 64) still passes and the 65th is refused.
  if (m_loading.size() > kMaxIncludeDepth) {
    // A chain this deep is no real game's; without a bound it would exhaust the native stack.
    return ErrorBox(platform::Sys("【 %s 】の読み込みに失敗しました"), iniPath.c_str());
  }
  const std::string identity = FileIdentity(iniPath);
  if (std::find(m_loading.begin(), m_loading.end(), identity) != m_loading.end()) {
    // The file includes itself, directly or through others.
    return ErrorBox(platform::Sys("【 %s 】の解析に失敗しました"), iniPath.c_str());
  }
  // Only files still being parsed are listed, and the entry is removed whether Parse succeeds or
  // not. The same file may therefore be included twice in a row, which adds its LoadDLL entries
  // twice; only a file inside its own chain is refused.
  m_loading.push_back(identity);
  const bool ok = Parse(file, iniPath);
  m_loading.pop_back();
  return ok;
}

bool CIniFile::Parse(CTokenFile& file, const std::string& path) {
  std::string key;
  for (;;) {
    if (!file.NextToken(key)) {
      // NextToken fails both at the end of the file and on text it cannot read; the end state
      // tells the two apart.
      if (file.GetEndState() == CTokenFile::kCleanEnd) return true;
      return ErrorBox(platform::Sys("【 %s 】の解析に失敗しました"), path.c_str());
    }
    switch (HandleKey(file, key, path)) {
      case KeyResult::kDone:
        break;
      case KeyResult::kUnknown:
        // Only the key itself has been consumed here, so parsing resumes at the very next token.
        ErrorBox(platform::Sys("ＩＮＩファイルに解析不能な記号【 %s 】が見つかりました"),
                 key.c_str());
        break;
      case KeyResult::kSyntaxError:
        return ErrorBox(platform::Sys("【 %s 】解析エラー"), path.c_str());
      case KeyResult::kFailed:
        // No message here: the failing step has shown one, and an error deep in an include would
        // otherwise raise another box at each level on the way out.
        return false;
    }
  }
}

CIniFile::KeyResult CIniFile::HandleKey(CTokenFile& file, const std::string& key,
                                        const std::string& path) {
  const auto readInt = [&file](int32_t& out) {
    return file.Expect("=") && file.ReadInt(out) ? KeyResult::kDone : KeyResult::kSyntaxError;
  };
  const auto readText = [&file](std::string& out) {
    std::string token;
    // The target is assigned only after both reads succeed, so a syntax error leaves the default
    // or earlier value in place.
    if (!file.Expect("=") || !file.NextToken(token)) return KeyResult::kSyntaxError;
    out = std::move(token);
    return KeyResult::kDone;
  };
  std::string ignoredText;
  int32_t ignoredInt = 0;

  if (key == "IniFileVersion") return readInt(m_iniFileVersion);
  if (key == "ViewWidth") {
    m_viewWidthSet = true;
    return readInt(m_viewWidth);
  }
  if (key == "ViewHeight") {
    m_viewHeightSet = true;
    return readInt(m_viewHeight);
  }
  // Both names become folders under the save folder: neither may lead outside it.
  const auto readFolderName = [&readText](std::string& out) {
    // The name is read into a local first, so a refused one never reaches the member.
    std::string name;
    const KeyResult result = readText(name);
    if (result != KeyResult::kDone) return result;
    if (!platform::StaysInsideFolder(name)) return KeyResult::kSyntaxError;
    out = std::move(name);
    return result;
  };
  if (key == "GameName") return readFolderName(m_gameName);
  if (key == "RegName") return readText(m_regName);
  if (key == "CodeName") return readText(m_codeName);
  if (key == "BootName") return readText(m_bootName);
  if (key == "DLL") return readText(m_dllFolder);
  // Values the runtime does not use are still read, so that their tokens are consumed and the key
  // is not reported as unknown.
  if (key == "MainVM") return readText(ignoredText);
  if (key == "LoadDLL") return ReadLoadDLL(file, path);
  if (key == "UseCD") return readText(ignoredText);
  if (key == "VolumeValancer") return ReadVolumeGroup(file);
  if (key == "SaveFolder") return readFolderName(m_saveFolder);
  if (key == "MsgSkipName") return readText(ignoredText);
  if (key == "UseJoypad") {
    const KeyResult result = readText(ignoredText);
    // Only the exact text "true" switches this on; any other value, such as "True" or "1",
    // switches it off.
    if (result == KeyResult::kDone) m_useJoypad = ignoredText == "true";
    return result;
  }
  if (key == "ShowSoundSettingMenu") return readText(ignoredText);
  if (key == "MainSurfaceBpp") return readInt(ignoredInt);
  if (key == "DefaultVolumeRate") return readInt(m_defaultVolumeRate);
  return KeyResult::kUnknown;
}

// VolumeValancer [ number ] = name [, value]
CIniFile::KeyResult CIniFile::ReadVolumeGroup(CTokenFile& file) {
  int32_t number = 0;
  std::string name;
  if (!file.Expect("[") || !file.ReadInt(number) || !file.Expect("]") || !file.Expect("=") ||
      !file.NextToken(name)) {
    return KeyResult::kSyntaxError;
  }
  int32_t value = -1;
  // The value is optional, so this needs Expect to leave a token other than the comma unread: it
  // is the next key. Once a comma is there, a number must follow.
  if (file.Expect(",") && !file.ReadInt(value)) return KeyResult::kSyntaxError;
  // A number outside 0 to 63 is dropped there without an error, and the line still counts as read.
  AddVolumeGroup(number, name, value);
  return KeyResult::kDone;
}

// LoadDLL = { entry, entry ... }: an entry with the extension "inc" is an ini file loaded into
// this object, "inn" the same when the file exists; anything else is a plug-in DLL name.
CIniFile::KeyResult CIniFile::ReadLoadDLL(CTokenFile& file, const std::string& path) {
  if (!file.Expect("=") || !file.Expect("{")) return KeyResult::kSyntaxError;
  // Includes are looked up relative to the file that names them, which for a nested include is not
  // necessarily the start-up ini's folder.
  const std::string folder = PathGetFolder(path);
  std::string entry;
  std::string next;
  for (;;) {
    // A closing brace is accepted here too, which allows an empty list and a comma after the last
    // entry.
    if (!file.NextToken(entry) || entry == "}") return KeyResult::kDone;
    const std::string extension = PathGetExtension(entry);
    if (extension == "inc" || extension == "inn") {
      const std::string included = folder + entry;
      const bool optional = extension == "inn";
      // Load runs again on this same object, so the included file's DLL names join the list at
      // this point, before the entries that follow. A missing "inn" file is skipped, but one that
      // exists and fails to load stops everything, just as "inc" does.
      if ((!optional || filesystem::FileExists(included)) && !Load(included.c_str())) {
        return KeyResult::kFailed;
      }
    } else if (LeavesFolder(entry)) {
      ErrorBox(platform::Sys("ＩＮＩファイル【 %s 】\nDLL【 %s 】のパスに【 .. 】は使えません"),
               path.c_str(), entry.c_str());
      return KeyResult::kFailed;
    } else {
      m_loadDLL.push_back(entry);
    }
    if (!file.NextToken(next) || next == "}") return KeyResult::kDone;
    if (next != ",") {
      ErrorBox(platform::Sys("ＩＮＩファイル【 %s 】\n【 %s 】の後に【 , 】がありません"),
               path.c_str(), next.c_str());
      return KeyResult::kFailed;
    }
  }
}

}  // namespace startup
