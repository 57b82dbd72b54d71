// One archive set: reads ZPK archive files into a merged entry table and answers lookups,
// enumeration, searches and entry reads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/zpk_interface.h"

namespace filesystem {
class CFile;
}
namespace fileimage {
class CFileImageAnalyser;
}

namespace zpkfactory {

// The key every entry name and query is compared by: the extension of the file name cut, ASCII
// A-Z lowered and '/' turned into '\' (both double-byte aware).
std::string MakeNameKey(std::string_view name);

// Where one entry's bytes lie. The absolute offset is the archive's data base plus the
// record's offset, held in 64 bits.
struct CZPKEntry {
  int64_t offset = 0;
  int32_t size = 0;
  uint32_t unused1 = 0;
  uint32_t unused2 = 0;
  std::string archivePath;
  std::string storedName;
};

class CZPKFile : public IZPKFile {
 public:
  CZPKFile() = default;
  CZPKFile(const CZPKFile&) = delete;
  CZPKFile& operator=(const CZPKFile&) = delete;

  int AddRef() override;
  int Release() override;
  IMemory* Get(const char* name) override;
  bool IsExist(const char* name) override;
  int32_t GetNumof() override;
  const char* GetName(int32_t index) override;
  int32_t FindContains(const char* text) override;
  int32_t FindPrefix(const char* text) override;
  int32_t FindSuffix(const char* text) override;
  int32_t GetNumofFound() override;
  const char* GetFoundName(int32_t index) override;

  // Reads one archive file (a game path) into the set; reports failures on the debug output.
  // Records read before a failing one stay in the set.
  bool ReadArchive(const std::string& path);

  // The rebuilt flag of the last archive whose header passed; true before any.
  bool IsRebuilt() const { return m_rebuilt; }
  bool IsLoadedName(std::string_view name) const;
  void AddLoadedName(std::string_view name) { m_loadedNames.emplace_back(name); }
  const CZPKEntry* FindEntry(std::string_view name) const;

 protected:
  ~CZPKFile() override = default;

 private:
  enum class Match { kContains, kPrefix, kSuffix };

  bool ReadTable(filesystem::CFile& file, std::vector<uint8_t>& table, int32_t& entryCount,
                 int32_t& dataBase);
  bool ParseTable(const std::string& path, const std::vector<uint8_t>& table, int32_t entryCount,
                  int32_t dataBase);
  static bool ReadRecord(fileimage::CFileImageAnalyser& in, int32_t dataBase, CZPKEntry& entry);
  int32_t Find(const char* text, Match match);
  const std::vector<const std::string*>& KeysInOrder();

  int m_refCount = 1;
  bool m_rebuilt = true;
  std::map<std::string, CZPKEntry> m_entries;
  std::vector<std::string> m_loadedNames;
  std::vector<std::string> m_found;
  // Index -> key, rebuilt after the table changed so that GetName is not a walk of the map.
  std::vector<const std::string*> m_keyIndex;
  bool m_keyIndexValid = false;
};

}  // namespace zpkfactory
