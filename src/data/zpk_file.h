// One archive set: reads ZPK archive files into a merged entry table and answers lookups,
// enumeration, searches and entry reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/zpk_interface.h"

namespace filesystem {
class CFile;
}

namespace zpkfactory {

// The key every entry name and query is compared by: the extension of the file name cut, ASCII
// A-Z lowered and '/' turned into '\' (both double-byte aware).
std::string MakeNameKey(std::string_view name);

// One entry, 24 bytes: its key (NUL-terminated, in one of the set's name blocks) and where its
// bytes lie. Offsets are 32-bit file offsets: the archive's data base plus the record's offset.
struct CZPKEntry {
  const char* key = nullptr;
  uint32_t keyLength = 0;
  uint32_t archive = 0;  // index into the set's archive paths
  uint32_t offset = 0;
  uint32_t size = 0;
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
  // The entry of the name's key; folds the name as it goes, so nothing is allocated.
  const CZPKEntry* FindEntry(std::string_view name) const;
  // The longest run of filled slots in the entry table: what one look-up may have to walk. For
  // checks of the table's spread.
  size_t LongestProbeRun() const;

 protected:
  ~CZPKFile() override = default;

 private:
  enum class Match { kContains, kPrefix, kSuffix };

  bool ReadTable(filesystem::CFile& file, std::vector<uint8_t>& table, int32_t& entryCount,
                 int32_t& dataBase);
  bool ParseTable(const std::string& path, const std::vector<uint8_t>& table, int32_t entryCount,
                  int32_t dataBase);
  uint32_t ArchiveIndex(const std::string& path);
  // The slot of the entry whose key has the hash and length and satisfies same(entry), or the
  // empty slot where it would go.
  template <typename Same>
  size_t Probe(uint64_t hash, size_t length, Same&& same) const;
  // Slots for this many entries at most half full.
  void Rehash(size_t entries);
  int32_t Find(const char* text, Match match);
  const std::vector<uint32_t>& EntriesInKeyOrder();

  int m_refCount = 1;
  bool m_rebuilt = true;
  /* Each key is kept once: in a name block that never moves (GetName's answers stay valid while
   * the set lives), one block per archive read. Entries are found through an open-addressing
   * table of entry index + 1 (0 for an empty slot), at most half full. */
  std::vector<CZPKEntry> m_entries;
  std::vector<std::unique_ptr<char[]>> m_nameBlocks;
  std::vector<uint32_t> m_slots;
  std::vector<std::string> m_archives;
  std::vector<std::string> m_loadedNames;
  std::vector<uint32_t> m_found;  // entry indices, in key order
  // Entry indices in key order, made again after the table changed (GetName and the searches).
  std::vector<uint32_t> m_keyOrder;
  bool m_keyOrderValid = false;
};

}  // namespace zpkfactory
