// CFlatEngine: finds FLAT files in the development folders and the FLAT archive, reads each once
// with its sound-effect file and caches it while anything holds it.
#include "parts/sprites/flat/flat_engine.h"

#include <vector>

#include "data/zpk_interface.h"
#include "iface/component_registry.h"
#include "iface/halm0_ini.h"
#include "parts/sprites/flat/flat_data.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"

namespace partsengine {

namespace {

// kNone means no sound file exists here and the search may go on. kEmpty means one exists but
// could not be loaded or was not accepted by the data, which ReadSoundEffect turns into a failed
// load.
enum class Found { kNone, kStored, kEmpty };

// A loose sound-effect file beside the FLAT: ".wav", else ".ogg".
Found AddLooseSoundEffect(const std::string& path, CFlatData& data) {
  for (const char* extension : {".wav", ".ogg"}) {
    if (!filesystem::FileExists(path + extension)) continue;
    std::vector<uint8_t> bytes;
    const bool stored = filesystem::LoadFileToVector(path + extension, bytes) &&
                        data.AddSoundEntry("", bytes.data(), int64_t(bytes.size()));
    // The first extension that exists decides the result: when both files are there and the ".wav"
    // cannot be used, the ".ogg" is not tried.
    return stored ? Found::kStored : Found::kEmpty;
  }
  return Found::kNone;
}

// The debug line of a read refused by a budget bound; null for a read that failed otherwise.
const char* RefusalText(CFlatReadBudget::Bound bound) {
  switch (bound) {
    case CFlatReadBudget::Bound::kLayers:
      return "フラットファイルのレイヤー数が上限（%lld）を超えています。【%s】\n";
    case CFlatReadBudget::Bound::kRecords:
      return "フラットファイルのレイヤーとキーの数が上限（%lld）を超えています。【%s】\n";
    case CFlatReadBudget::Bound::kUnpacked:
      return "フラットファイルの展開サイズが上限（%lldバイト）を超えています。【%s】\n";
    case CFlatReadBudget::Bound::kNone:
      break;
  }
  return nullptr;
}

// Returns long long because the refusal texts print it with %lld, ahead of the place for %s. The 0
// for kNone is not printed, since RefusalText gives null for that bound.
long long BoundValue(CFlatReadBudget::Bound bound) {
  switch (bound) {
    case CFlatReadBudget::Bound::kLayers:
      return CFlatReadBudget::kMaxLayers;
    case CFlatReadBudget::Bound::kRecords:
      return CFlatReadBudget::kMaxRecords;
    case CFlatReadBudget::Bound::kUnpacked:
      return CFlatReadBudget::kMaxUnpacked;
    case CFlatReadBudget::Bound::kNone:
      break;
  }
  return 0;
}

}  // namespace

// On success the caller owns the one reference to the new data; on failure the result is null and
// nothing is left to release. The place names the source in debug lines and becomes the data's
// file name.
CFlatData* CFlatEngine::Parse(const void* bytes, int64_t size, const std::string& place) {
  auto* data = new CFlatData();
  // A file that needs more memory than is left fails as a damaged one does, told as the bounds
  // are; releasing the data frees what the read had made.
  bool outOfMemory = false;
  if (platform::WithinMemory([&] { return data->Read(bytes, size); },
                             [&] { outOfMemory = true; })) {
    data->SetFileName(place);
    return data;
  }
  // The bound has to be read before the Release below, which may destroy the data that holds it.
  const CFlatReadBudget::Bound bound = data->GetRefusedBound();
  data->Release();
  if (outOfMemory) {
    constexpr char kText[] = "フラットファイルを読み込むメモリが足りません。【%s】\n";
    platform::SayEvenWithoutMemory(kText, place, [&] {
      if (m_toldRefusals.insert(place).second) DebugPrint(platform::Sys(kText), place.c_str());
    });
  } else if (const char* text = RefusalText(bound); text && m_toldRefusals.insert(place).second) {
    // Each place is told once until Release clears the set. The text is tested before the insert,
    // so a read that failed without hitting a bound prints nothing and does not use up the place's
    // one message.
    DebugPrint(platform::Sys(text), BoundValue(bound), place.c_str());
  }
  return nullptr;
}

// The size is checked before loading, so an oversized file never reaches memory. Missing,
// oversized, unreadable and unparsable files all give null, which lets ReadFlat go on to its next
// place.
CFlatData* CFlatEngine::ParseLoose(const std::string& path) {
  if (!filesystem::FileExists(path) ||
      filesystem::GetFileSizeOf(path) > CFlatEngine::kMaxLooseFileSize)
    return nullptr;
  std::vector<uint8_t> bytes;
  if (!filesystem::LoadFileToVector(path, bytes)) return nullptr;
  return Parse(bytes.data(), int64_t(bytes.size()), path);
}

CFlatEngine::CFlatEngine() = default;

CFlatEngine::~CFlatEngine() { Release(); }

// Releasing first makes a repeated call start afresh. Only a failed bind fails the call; a missing
// archive just leaves m_archiveLoaded false.
bool CFlatEngine::Init() {
  Release();
  if (!m_binding.Bind()) return false;
  IMainSystem* mainSystem = GetMainSystem();
  auto* ini = Lookup<IHalm0Ini>(mainSystem);
  const char* codeName = ini->GetCodeName();
  // With no code name the archive is "codeFlat.zpk", made from "code.zub".
  const std::string archive =
      PathRemoveExtension(codeName && *codeName ? codeName : "code.zub") + "Flat.zpk";
  IZPKFactory* archives = m_binding.GetArchives();
  m_archiveLoaded =
      archives->IsExist(archive.c_str()) && archives->Load(kArchiveSet, archive.c_str());
  m_archiveName = archive;
  return true;
}

// Gives up only the cache's own references, so data still held elsewhere lives on after the engine
// lets go.
void CFlatEngine::Release() {
  for (auto& [key, data] : m_cache) data->Release();
  m_cache.clear();
  m_binding.Release();
  m_archiveLoaded = false;
  m_archiveName.clear();
  m_toldRefusals.clear();
}

// Names differing only in case or extension share one cache entry: "Foo.flat" and "foo" both give
// "foo".
std::string CFlatEngine::MakeKey(std::string_view name) {
  return PathToLower(PathRemoveExtension(name));
}

// Only the key is lowered: the resolver matches the folders without regard to case.
std::string CFlatEngine::GetFirstFolderPath(const std::string& key) const {
  return GetGameFolder() + "\\DebugData\\01_First\\Flat\\" + key;
}

std::string CFlatEngine::GetLastFolderPath(const std::string& key) const {
  return GetGameFolder() + "\\DebugData\\02_Last\\Flat\\" + key;
}

// The key becomes part of a disk path, so both folders are used only for a plain relative name,
// and only in development.
bool CFlatEngine::HasLoosePlaces(const std::string& key) const {
  return IsDevelopment() && platform::IsPlainRelativeName(key);
}

IZPKFile* CFlatEngine::GetArchive() const {
  IZPKFactory* archives = m_binding.GetArchives();
  return m_archiveLoaded && archives ? archives->GetFile(kArchiveSet) : nullptr;
}

// The caller receives its own reference, whether the data was cached or newly read. Data enters
// the cache only once its sound effect has been settled too, so a failed load is read again at the
// next request.
CFlatData* CFlatEngine::Load(const std::string& name) {
  const std::string key = MakeKey(name);
  if (CFlatData* cached = FindCached(key)) return cached;
  CFlatData* data = ReadFlat(key);
  if (!data) return nullptr;
  if (!ReadSoundEffect(key, *data)) {
    data->Release();
    return nullptr;
  }
  data->AddRef();  // the cache's
  m_cache.emplace(key, data);
  return data;
}

bool CFlatEngine::ExistsFlat(const std::string& name) {
  const std::string key = MakeKey(name);
  if (HasLoosePlaces(key) && (filesystem::FileExists(GetFirstFolderPath(key) + ".flat") ||
                              filesystem::FileExists(GetLastFolderPath(key) + ".flat")))
    return true;
  IZPKFile* archive = GetArchive();
  return archive && archive->IsExist(name.c_str());
}

// A count of 1 means the cache is the sole holder. Newly loaded data stands at 2, one for the
// caller and one for the cache, and becomes removable when the caller releases its own.
void CFlatEngine::PurgeCache() {
  for (auto at = m_cache.begin(); at != m_cache.end();) {
    if (at->second->GetRefCount() == 1) {
      at->second->Release();
      at = m_cache.erase(at);
    } else {
      ++at;
    }
  }
}

// Purging comes before the lookup, so an entry nobody holds any more is dropped even when it is
// the one asked for, and Load then reads it again.
CFlatData* CFlatEngine::FindCached(const std::string& key) {
  PurgeCache();
  auto at = m_cache.find(key);
  if (at == m_cache.end()) return nullptr;
  at->second->AddRef();
  return at->second;
}

// Places are tried in order: first folder, archive, last folder. Data that fails to parse in one
// place does not end the search.
CFlatData* CFlatEngine::ReadFlat(const std::string& key) {
  const bool loose = HasLoosePlaces(key);
  if (loose)
    if (CFlatData* data = ParseLoose(GetFirstFolderPath(key) + ".flat")) return data;
  if (IZPKFile* archive = GetArchive()) {
    auto bytes = RefPtr<IMemory>::Adopt(archive->Get(key.c_str()));
    if (bytes)
      if (CFlatData* data = Parse(bytes->GetPtr(), bytes->GetSize(), m_archiveName + "\\" + key))
        return data;
  }
  if (loose) return ParseLoose(GetLastFolderPath(key) + ".flat");
  return nullptr;
}

// Follows the same order as ReadFlat but stops at the first sound effect found, and one that
// cannot be used fails the whole load. Having none at all is a success.
bool CFlatEngine::ReadSoundEffect(const std::string& key, CFlatData& data) {
  const bool loose = HasLoosePlaces(key);
  if (loose) {
    if (Found found = AddLooseSoundEffect(GetFirstFolderPath(key), data); found != Found::kNone)
      return found == Found::kStored;
  }
  if (IZPKFile* archive = GetArchive()) {
    const std::string entry = key + platform::Sys("／効果音");
    auto bytes = RefPtr<IMemory>::Adopt(archive->Get(entry.c_str()));
    if (bytes) return data.AddSoundEntry("", bytes->GetPtr(), bytes->GetSize());
  }
  // Both kNone and kStored pass here; only a file that exists but cannot be used fails.
  if (loose) return AddLooseSoundEffect(GetLastFolderPath(key), data) != Found::kEmpty;
  return true;
}

}  // namespace partsengine
