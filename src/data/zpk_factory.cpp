// The archive factory and its component functions.
#include "data/zpk_factory.h"

#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/text_util.h"

namespace zpkfactory {

// The factory of the current run.
CZPKFactory* g_factory = nullptr;

namespace {

// Building a string_view from a null pointer is undefined, so null is read as an empty name.
std::string_view OrEmpty(const char* text) { return text ? std::string_view(text) : ""; }

}  // namespace

CZPKFactory::CZPKFactory(std::string baseFolder) : m_baseFolder(std::move(baseFolder)) {}

CZPKFactory::~CZPKFactory() {
  // Drops the one reference the map owns; a set that another holder has added a reference to lives
  // on.
  for (auto& [number, set] : m_sets) set->Release();
}

int CZPKFactory::AddRef() { return ++m_refCount; }

// The count starts at 1 for the creator, so the single Release in DestroyZPKFactory deletes the
// factory unless others still hold it.
int CZPKFactory::Release() {
  int n = --m_refCount;
  if (n <= 0) {
    delete this;
    return 0;
  }
  return n;
}

std::string CZPKFactory::ArchivePath(std::string_view name) const {
  std::string base = m_baseFolder.empty() ? filesystem::GetProcessBaseFolder() : m_baseFolder;
  // Base "C:\game\" and name "data.bin" give "C:\game\data.zpk"; the separator is cut first so
  // that it is not doubled.
  return PathRemoveSeparator(base) + "\\" + PathRemoveExtension(name) + ".zpk";
}

bool CZPKFactory::IsExist(const char* name) {
  return filesystem::FileExists(ArchivePath(OrEmpty(name)));
}

CZPKFile* CZPKFactory::GetSet(int32_t set) {
  auto it = m_sets.find(set);
  if (it != m_sets.end()) return it->second;
  // The new set's first reference belongs to the map, so callers get a pointer they must not
  // release.
  CZPKFile* file = new CZPKFile();
  m_sets.emplace(set, file);
  return file;
}

IZPKFile* CZPKFactory::GetFile(int32_t set) { return GetSet(set); }

bool CZPKFactory::Load(int32_t set, const char* name) {
  CZPKFile* file = GetSet(set);
  const std::string_view given = OrEmpty(name);
  // The names are compared exactly, so another spelling of the same archive may be read again.
  if (file->IsLoadedName(given)) return true;
  // A failed archive is not noted as loaded, so the next call tries it again. Records read before
  // the damage stay in the set.
  if (!file->ReadArchive(ArchivePath(given))) return false;
  file->AddLoadedName(given);
  return true;
}

bool CZPKFactory::AreAllRebuilt() const {
  // Each archive header read into a set overwrites its flag, so a set answers for the last one.
  for (const auto& [number, set] : m_sets)
    if (!set->IsRebuilt()) return false;
  return true;
}

CZPKFactory* GetZPKFactory() { return g_factory; }

IInterface* QueryZPKFactory(const GUID& guid) {
  return guid == kGuidZPKFactory ? static_cast<IZPKFactory*>(g_factory) : nullptr;
}

void DestroyZPKFactory() {
  if (g_factory) g_factory->Release();
  g_factory = nullptr;
}

}  // namespace zpkfactory

bool CreateZPKFactory() {
  zpkfactory::DestroyZPKFactory();
  zpkfactory::g_factory = new zpkfactory::CZPKFactory();
  return true;
}

bool AreAllZPKFilesRebuilt() {
  const zpkfactory::CZPKFactory* factory = zpkfactory::GetZPKFactory();
  return factory == nullptr || factory->AreAllRebuilt();
}
