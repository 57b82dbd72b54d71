// ZPK archive reading and the lookups of one archive set.
#include "data/zpk_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>

#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "platform/file_image.h"
#include "platform/name_hash.h"
#include "platform/text_util.h"
#include "platform/within_memory.h"

namespace zpkfactory {

namespace {

/* ===== archive layout ===== */

// Header: 8 unexamined bytes, the signature, version, rebuilt flag, data base.
constexpr int64_t kHeaderSize = 28;
constexpr int64_t kSignatureOffset = 8;
constexpr char kSignature[8] = {'O', 'm', 'r', 'e', 'A', 'r', 'c', 'h'};
constexpr int32_t kVersion = 2;
// The table block after it: tag, block size (with these 16 bytes), inflated table size, entry
// count, then the packed table.
constexpr int64_t kBlockHeaderSize = 16;
// Fixed part of a table record besides the name: n, p, two unused fields, offset, size.
constexpr int64_t kRecordFixedSize = 24;
// Deflate cannot expand a byte into more than 1,032 bytes, so a larger table size can only come
// from a damaged header; refusing it keeps the table buffer bounded by the file size.
constexpr int64_t kMaxInflateRatio = 1032;
// Entry offsets are 32-bit file offsets.
constexpr int64_t kMaxEntryEnd = 0xFFFFFFFFll;
/* A name is a path inside the game's folder, so no longer than a path may be (260 bytes); its
 * padding leaves room for any alignment beyond that. So a table can hold no more than its entry
 * count of the largest record, and a table size beyond that, or a longer name, is damage that
 * would otherwise take memory (and a name kept for the archive's life) of any size. */
constexpr int64_t kMaxNameLength = 260;
constexpr int64_t kMaxPaddedLength = 1024;
constexpr int64_t kMaxRecordSize = kRecordFixedSize + kMaxPaddedLength;

int32_t GetInt(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

std::string_view OrEmpty(const char* text) { return text ? std::string_view(text) : ""; }

/* Hands out the key bytes of a name whose extension is already cut, one at a time, until out
 * answers false: a single-byte character lowered (A-Z) and '/' turned into '\', a double-byte
 * character as it is. A key goes through unchanged, so a wanted name is folded as it is hashed
 * and compared, with nothing allocated. */
template <typename Out>
void FoldKey(std::string_view stem, Out&& out) {
  for (size_t i = 0; i < stem.size();) {
    const size_t length = IsLeadByte(stem[i]) ? CharLength(stem, i) : 1;
    if (length == 1) {
      char c = stem[i];
      if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
      else if (c == '/')
        c = '\\';
      if (!out(c)) return;
    } else {
      for (size_t k = 0; k < length; ++k)
        if (!out(stem[i + k])) return;
    }
    i += length;
  }
}

// The process-keyed name hash over the key bytes: archive names must not be able to choose
// keys that share a slot.
struct KeyHash {
  platform::CNameHash hash;
  void Add(char c) { hash.Add(uint8_t(c)); }
  uint64_t Value() const { return hash.Finish(); }
};

uint64_t HashOfKey(std::string_view key) { return platform::HashName(key); }

size_t SlotStart(uint64_t hash, size_t slots) { return size_t(hash) & (slots - 1); }

// One record of the table as read: the name as stored and where the bytes lie.
struct Record {
  std::string_view name;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// One record: n, p, the name padded to p bytes, two unused fields (never read back), the offset
// and the size. Every field must lie within the table.
bool ReadRecord(fileimage::CFileImageAnalyser& in, int32_t dataBase, Record& record) {
  int32_t nameLength = 0;
  int32_t paddedLength = 0;
  if (!in.ReadInt(nameLength) || !in.ReadInt(paddedLength)) return false;
  // A name longer than its padding would run into the next fields.
  if (nameLength < 0 || paddedLength < 0 || nameLength > paddedLength) return false;
  if (nameLength > kMaxNameLength || paddedLength > kMaxPaddedLength) return false;
  if (static_cast<uint64_t>(paddedLength) + (kRecordFixedSize - 8) > in.GetRemaining())
    return false;
  record.name = std::string_view(reinterpret_cast<const char*>(in.GetPosition()),
                                 static_cast<size_t>(nameLength));
  uint32_t unused = 0;
  int32_t offset = 0, size = 0;
  if (!in.Skip(paddedLength) || !in.ReadUInt(unused) || !in.ReadUInt(unused) ||
      !in.ReadInt(offset) || !in.ReadInt(size))
    return false;
  // Offsets are added in 64 bits; an entry must lie within a 32-bit file.
  const int64_t absolute = int64_t(dataBase) + offset;
  if (absolute < 0 || size < 0 || absolute + size > kMaxEntryEnd) return false;
  record.offset = uint32_t(absolute);
  record.size = uint32_t(size);
  return true;
}

// Calls each(record) for the table's records in order; answers how many were read before the
// first that fails (all of them when none does).
template <typename Each>
int32_t ForEachRecord(const std::vector<uint8_t>& table, int32_t entryCount, int32_t dataBase,
                      Each&& each) {
  fileimage::CFileImageAnalyser in(table.data(), table.size());
  Record record;
  for (int32_t i = 0; i < entryCount; ++i) {
    if (!ReadRecord(in, dataBase, record)) return i;
    each(record);
  }
  return std::max(entryCount, 0);
}

// Vectors grow by half again when a read needs more, so many small archives copy little.
template <typename T>
void ReserveFor(std::vector<T>& vector, size_t needed) {
  if (needed > vector.capacity()) vector.reserve(std::max(needed, vector.capacity() * 3 / 2));
}

}  // namespace

std::string MakeNameKey(std::string_view name) {
  const std::string_view stem = PathStem(name);
  std::string key(stem.size(), '\0');
  size_t at = 0;
  FoldKey(stem, [&](char c) {
    key[at++] = c;
    return true;
  });
  return key;
}

/* ===== reference count ===== */

int CZPKFile::AddRef() { return ++m_refCount; }

int CZPKFile::Release() {
  int n = --m_refCount;
  if (n <= 0) {
    delete this;
    return 0;
  }
  return n;
}

/* ===== reading an archive ===== */

bool CZPKFile::ReadArchive(const std::string& path) {
  filesystem::CFile file;
  if (!file.OpenRead(path)) {
    DebugPrint(platform::Sys("ZPKファイルのオープンに失敗しました。【%s】\n"), path.c_str());
    return false;
  }
  // An archive whose table needs more memory than is left fails as a damaged one does: what its
  // records had entered stays, as after a damaged record, and the game goes on.
  const auto outOfMemory = [&] {
    constexpr char kText[] = "ZPKファイルを読み込むメモリが足りません。【%s】\n";
    platform::SayEvenWithoutMemory(kText, path,
                                   [&] { DebugPrint(platform::Sys(kText), path.c_str()); });
  };
  std::vector<uint8_t> table;
  int32_t entryCount = 0;
  int32_t dataBase = 0;
  bool noMemory = false;
  const bool read = platform::WithinMemory(
      [&] { return ReadTable(file, table, entryCount, dataBase); }, [&] { noMemory = true; });
  file.Close();  // whatever the outcome
  if (noMemory) {
    outOfMemory();
    return false;
  }
  if (!read) {
    DebugPrint(platform::Sys("ZPKファイルのヘッダ解析に失敗しました。【%s】\n"), path.c_str());
    return false;
  }
  return platform::WithinMemory([&] { return ParseTable(path, table, entryCount, dataBase); },
                                outOfMemory);
}

bool CZPKFile::ReadTable(filesystem::CFile& file, std::vector<uint8_t>& table, int32_t& entryCount,
                         int32_t& dataBase) {
  uint8_t header[kHeaderSize];
  if (!file.Read(header, kHeaderSize)) return false;
  if (std::memcmp(header + kSignatureOffset, kSignature, sizeof(kSignature)) != 0) return false;
  if (GetInt(header + 16) != kVersion) return false;
  m_rebuilt = GetInt(header + 20) == 1;
  dataBase = GetInt(header + 24);

  uint8_t block[kBlockHeaderSize];
  if (!file.Read(block, kBlockHeaderSize)) return false;
  const int64_t blockSize = GetInt(block + 4);
  const int64_t tableSize = GetInt(block + 8);
  entryCount = GetInt(block + 12);
  // Both sizes are checked against the file before anything is allocated.
  const int64_t packedSize = blockSize - kBlockHeaderSize;
  if (packedSize < 0 || packedSize > file.GetSize() - file.GetPosition()) return false;
  if (tableSize < 0 || tableSize > packedSize * kMaxInflateRatio) return false;
  if (tableSize > std::max<int64_t>(entryCount, 0) * kMaxRecordSize) return false;

  std::vector<uint8_t> packed(static_cast<size_t>(packedSize));
  if (!file.Read(packed.data(), packedSize)) return false;
  RefPtr<IDecompressor> inflater = RefPtr<IDecompressor>::Adopt(CreateZlibDecompressor());
  if (!inflater) return false;
  table.assign(static_cast<size_t>(tableSize), 0);
  // zlib wants somewhere to write even for an empty table.
  uint8_t none = 0;
  if (!inflater->Decompress(table.empty() ? &none : table.data(), table.size(), packed.data(),
                            packed.size()))
    return false;
  // The stream must fill the table: one that also fits in a byte less is short, and its
  // missing tail would read as records of zeros. The trial writes the same bytes again.
  return table.empty() ||
         !inflater->Decompress(table.data(), table.size() - 1, packed.data(), packed.size());
}

uint32_t CZPKFile::ArchiveIndex(const std::string& path) {
  for (size_t i = 0; i < m_archives.size(); ++i)
    if (m_archives[i] == path) return uint32_t(i);
  m_archives.push_back(path);
  return uint32_t(m_archives.size() - 1);
}

/* Two passes over the table: the first finds how many records read and how much room their keys
 * take (a key is as long as its name without the extension), so the entries, the slots and one
 * name block are sized once; the second enters them. A key met again (in this archive or an earlier
 * one) keeps its entry and its place in the name block, and the later record replaces where the
 * bytes lie. */
bool CZPKFile::ParseTable(const std::string& path, const std::vector<uint8_t>& table,
                          int32_t entryCount, int32_t dataBase) {
  size_t nameBytes = 0;
  const int32_t records = ForEachRecord(table, entryCount, dataBase, [&](const Record& record) {
    nameBytes += PathStem(record.name).size() + 1;
  });
  if (records > 0) {
    const uint32_t archive = ArchiveIndex(path);
    const size_t firstNew = m_entries.size();
    ReserveFor(m_entries, firstNew + size_t(records));
    Rehash(firstNew + size_t(records));
    std::unique_ptr<char[]> block(new char[nameBytes]);
    // Nothing below may fail once keys point into the block: the list that keeps it has room.
    m_nameBlocks.reserve(m_nameBlocks.size() + 1);
    size_t used = 0;
    ForEachRecord(table, records, dataBase, [&](const Record& record) {
      char* key = block.get() + used;
      size_t length = 0;
      KeyHash hash;
      FoldKey(PathStem(record.name), [&](char c) {
        key[length++] = c;
        hash.Add(c);
        return true;
      });
      key[length] = '\0';
      uint32_t& slot = m_slots[Probe(hash.Value(), length, [&](const CZPKEntry& entry) {
        return std::memcmp(entry.key, key, length) == 0;
      })];
      if (slot == 0) {
        m_entries.push_back({key, uint32_t(length), archive, record.offset, record.size});
        slot = uint32_t(m_entries.size());
        used += length + 1;
      } else {
        CZPKEntry& entry = m_entries[slot - 1];
        entry.archive = archive;
        entry.offset = record.offset;
        entry.size = record.size;
      }
    });
    // Keys met before leave room unused: a block a quarter empty is copied to its size, when
    // there is memory for the copy.
    std::unique_ptr<char[]> fitted;
    if (used > 0 && used < nameBytes - nameBytes / 4) fitted.reset(new (std::nothrow) char[used]);
    if (fitted || used == 0) {
      if (used > 0) std::memcpy(fitted.get(), block.get(), used);
      for (size_t i = firstNew; i < m_entries.size(); ++i)
        m_entries[i].key = fitted.get() + (m_entries[i].key - block.get());
      block = std::move(fitted);
    }
    if (block) m_nameBlocks.push_back(std::move(block));
    m_keyOrderValid = false;
  }
  if (records < entryCount) {
    DebugPrint(platform::Sys("ZPKファイルのファイルインフォ解析に失敗しました。【%s】\n"),
               path.c_str());
    return false;
  }
  return true;
}

/* ===== the entry table ===== */

// Linear probing from the hash's start; the table is never more than half full, so a probe meets
// an empty slot soon.
template <typename Same>
size_t CZPKFile::Probe(uint64_t hash, size_t length, Same&& same) const {
  const size_t mask = m_slots.size() - 1;
  for (size_t at = SlotStart(hash, m_slots.size());; at = (at + 1) & mask) {
    const uint32_t slot = m_slots[at];
    if (slot == 0) return at;
    const CZPKEntry& entry = m_entries[slot - 1];
    if (entry.keyLength == length && same(entry)) return at;
  }
}

void CZPKFile::Rehash(size_t entries) {
  size_t size = 16;
  while (size < entries * 2) size *= 2;
  if (size <= m_slots.size()) return;
  m_slots.assign(size, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const CZPKEntry& entry = m_entries[i];
    const uint64_t hash = HashOfKey(std::string_view(entry.key, entry.keyLength));
    size_t at = SlotStart(hash, size);
    while (m_slots[at] != 0) at = (at + 1) & (size - 1);
    m_slots[at] = uint32_t(i + 1);
  }
}

size_t CZPKFile::LongestProbeRun() const { return platform::LongestFilledRun(m_slots); }

/* ===== lookups ===== */

bool CZPKFile::IsLoadedName(std::string_view name) const {
  for (const std::string& loaded : m_loadedNames)
    if (loaded == name) return true;
  return false;
}

const CZPKEntry* CZPKFile::FindEntry(std::string_view name) const {
  if (m_slots.empty()) return nullptr;
  const std::string_view stem = PathStem(name);
  KeyHash hash;
  FoldKey(stem, [&](char c) {
    hash.Add(c);
    return true;
  });
  // A fold keeps the length, so only keys as long as the stem are compared, byte by byte.
  const uint32_t slot = m_slots[Probe(hash.Value(), stem.size(), [&](const CZPKEntry& entry) {
    size_t at = 0;
    FoldKey(stem, [&](char c) { return entry.key[at] == c && ++at; });
    return at == stem.size();
  })];
  return slot == 0 ? nullptr : &m_entries[slot - 1];
}

IMemory* CZPKFile::Get(const char* name) {
  const CZPKEntry* entry = FindEntry(OrEmpty(name));
  if (!entry) return nullptr;
  const int64_t offset = entry->offset;
  const int64_t size = entry->size;
  // The archive is opened anew for every read: no handle is kept between calls.
  filesystem::CFile file;
  if (!file.OpenRead(m_archives[entry->archive])) return nullptr;
  if (file.GetSize() < offset + size) return nullptr;
  if (offset < file.GetSize() && !file.Seek(offset)) return nullptr;
  RefPtr<IMemory> memory = RefPtr<IMemory>::Adopt(new common::CIMemory());
  if (!memory->Alloc(size)) return nullptr;
  if (size > 0 && !file.Read(memory->GetPtr(), size)) return nullptr;
  return memory.Detach();
}

bool CZPKFile::IsExist(const char* name) { return FindEntry(OrEmpty(name)) != nullptr; }

int32_t CZPKFile::GetNumof() { return static_cast<int32_t>(m_entries.size()); }

const std::vector<uint32_t>& CZPKFile::EntriesInKeyOrder() {
  if (!m_keyOrderValid) {
    m_keyOrder.resize(m_entries.size());
    std::iota(m_keyOrder.begin(), m_keyOrder.end(), 0u);
    const auto keyOf = [this](uint32_t i) {
      return std::string_view(m_entries[i].key, m_entries[i].keyLength);
    };
    std::sort(m_keyOrder.begin(), m_keyOrder.end(),
              [&](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); });
    m_keyOrderValid = true;
  }
  return m_keyOrder;
}

const char* CZPKFile::GetName(int32_t index) {
  const auto& order = EntriesInKeyOrder();
  if (index < 0 || static_cast<size_t>(index) >= order.size()) return nullptr;
  return m_entries[order[static_cast<size_t>(index)]].key;
}

int32_t CZPKFile::Find(const char* text, Match match) {
  m_found.clear();
  const std::string_view given = OrEmpty(text);
  const std::string wanted = MakeNameKey(given);
  for (uint32_t index : EntriesInKeyOrder()) {
    bool hit = given.empty();
    if (!hit) {
      // Keys go through the name key again, which cuts a further dotted part (a key folds to
      // itself, so only the cut is left to do).
      const std::string_view reduced =
          PathStem(std::string_view(m_entries[index].key, m_entries[index].keyLength));
      if (reduced.size() >= wanted.size()) {
        switch (match) {
          case Match::kContains:
            hit = reduced.find(wanted) != std::string_view::npos;
            break;
          case Match::kPrefix:
            hit = reduced.compare(0, wanted.size(), wanted) == 0;
            break;
          case Match::kSuffix:
            hit = reduced.compare(reduced.size() - wanted.size(), wanted.size(), wanted) == 0;
            break;
        }
      }
    }
    if (hit) m_found.push_back(index);
  }
  return static_cast<int32_t>(m_found.size());
}

int32_t CZPKFile::FindContains(const char* text) { return Find(text, Match::kContains); }
int32_t CZPKFile::FindPrefix(const char* text) { return Find(text, Match::kPrefix); }
int32_t CZPKFile::FindSuffix(const char* text) { return Find(text, Match::kSuffix); }

int32_t CZPKFile::GetNumofFound() { return static_cast<int32_t>(m_found.size()); }

const char* CZPKFile::GetFoundName(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_found.size()) return "";
  return m_entries[m_found[static_cast<size_t>(index)]].key;
}

}  // namespace zpkfactory
