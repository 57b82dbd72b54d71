// CActivityEngine: where ".pact" files are found (the development folders around archive set 4)
// and where development mode writes them.
#include "data/zpk_interface.h"
#include "parts/core/activity.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"

namespace partsengine {

using platform::Sys;

namespace {

enum class Folder { kFirst, kLast };
enum class NameCase { kLower, kAsGiven };

// The activity name without its extension; empty when the name could leave the activity folder
// (absolute, a drive, "." or ".." parts, a NUL), so that a script name never reaches elsewhere.
std::string ActivityKey(const std::string& name) {
  std::string key = PathRemoveExtension(name);
  return platform::IsPlainRelativeName(key) ? key : std::string();
}

// <base>\DebugData\01_First (or 02_Last)\Activity\<key>.pact. Only the key is lowered: the path
// resolver matches the folders without case.
std::string LoosePath(Folder folder, const std::string& key, NameCase nameCase) {
  filesystem::CFilePath path;
  if (folder == Folder::kFirst)
    path.SetDebugDataFirst();
  else
    path.SetDebugDataLast();
  path.AddSeparator();
  const std::string file = nameCase == NameCase::kLower ? PathToLower(key) : key;
  return path.Get() + "Activity\\" + file + ".pact";
}

// A loose file read whole; one larger than any activity is refused unread.
bool ReadLoose(const std::string& path, std::vector<uint8_t>& bytes) {
  if (filesystem::GetFileSizeOf(path) > CActivityEngine::kMaxFileSize) return false;
  return filesystem::LoadFileToVector(path, bytes);
}

}  // namespace

CActivityEngine::~CActivityEngine() { Release(); }

bool CActivityEngine::Init() {
  if (!m_binding.Bind()) return false;
  m_binding.LoadGameArchive(kArchiveSet, "Pact.zpk");
  return true;
}

void CActivityEngine::Release() { m_binding.Release(); }

IZPKFile* CActivityEngine::ArchiveSet() const {
  IZPKFactory* archives = m_binding.GetArchives();
  return archives ? archives->GetFile(kArchiveSet) : nullptr;
}

bool CActivityEngine::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const std::string key = ActivityKey(name);
  if (!key.empty()) {
    const bool development = m_binding.IsDevelopment();
    const std::string first = LoosePath(Folder::kFirst, key, NameCase::kLower);
    if (development && filesystem::FileExists(first)) return ReadLoose(first, bytes);
    IZPKFile* set = ArchiveSet();
    if (IMemory* entry = set ? set->Get(key.c_str()) : nullptr) {
      const auto* data = static_cast<const uint8_t*>(entry->GetPtr());
      const int size = entry->GetSize();
      if (data && size > 0) bytes.assign(data, data + size);
      entry->Release();
      return true;
    }
    const std::string last = LoosePath(Folder::kLast, key, NameCase::kLower);
    if (development && filesystem::FileExists(last)) return ReadLoose(last, bytes);
  }
  DebugPrint(Sys("アクティビティファイルが存在しません【%s】"), name.c_str());
  return false;
}

bool CActivityEngine::FileExists(const std::string& name) {
  const std::string key = ActivityKey(name);
  if (key.empty()) return false;
  if (m_binding.IsDevelopment() &&
      (filesystem::FileExists(LoosePath(Folder::kFirst, key, NameCase::kLower)) ||
       filesystem::FileExists(LoosePath(Folder::kLast, key, NameCase::kLower))))
    return true;
  IZPKFile* set = ArchiveSet();
  return set && set->IsExist(key.c_str());
}

bool CActivityEngine::WriteFile(const std::string& name, const std::string& text) {
  const std::string key = ActivityKey(name);
  if (!m_binding.IsDevelopment() || key.empty()) return false;
  return filesystem::SaveBufferToFile(LoosePath(Folder::kFirst, key, NameCase::kAsGiven),
                                      text.data(), int64_t(text.size()));
}

}  // namespace partsengine
