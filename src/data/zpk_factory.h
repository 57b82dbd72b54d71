// The archive factory component: numbered archive sets loaded from ZPK files of the base folder,
// its creation step and the rebuilt check of start-up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/zpk_file.h"
#include "data/zpk_interface.h"

namespace zpkfactory {

class CZPKFactory : public IZPKFactory {
 public:
  // An empty base folder means the process's base folder at the time of each call.
  explicit CZPKFactory(std::string baseFolder = {});
  CZPKFactory(const CZPKFactory&) = delete;
  CZPKFactory& operator=(const CZPKFactory&) = delete;

  int AddRef() override;
  int Release() override;
  bool IsExist(const char* name) override;
  bool Load(int32_t set, const char* name) override;
  IZPKFile* GetFile(int32_t set) override;

  // The game path "<base folder>\<name without extension>.zpk".
  std::string ArchivePath(std::string_view name) const;
  // True when every set's rebuilt flag is set (also with no sets).
  bool AreAllRebuilt() const;
  CZPKFile* GetSet(int32_t set);

 protected:
  ~CZPKFactory() override;

 private:
  int m_refCount = 1;
  std::string m_baseFolder;
  std::map<int32_t, CZPKFile*> m_sets;  // one reference each
};

// The factory of the current run, or null; no reference is added.
CZPKFactory* GetZPKFactory();
// The answer to a component query: the factory for its GUID, null otherwise. The caller adds a
// reference to what it keeps.
IInterface* QueryZPKFactory(const GUID& guid);
// Releases the factory of the run, if any (component teardown).
void DestroyZPKFactory();

}  // namespace zpkfactory

// Component-creation step: replaces the run's factory with a new, empty one; answers true.
bool CreateZPKFactory();
// True when every set of the run's factory has its rebuilt flag set; true without a factory.
bool AreAllZPKFilesRebuilt();
