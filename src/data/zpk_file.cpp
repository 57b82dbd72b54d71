// ZPK archive reading and the lookups of one archive set.
#include "data/zpk_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/codepage.h"
#include "platform/compression.h"
#include "platform/debug_output.h"
#include "platform/file.h"
#include "platform/file_image.h"
#include "platform/text_util.h"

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

}  // namespace

std::string MakeNameKey(std::string_view name) {
  std::string key = PathToLower(PathRemoveExtension(name));
  for (size_t i = 0; i < key.size(); ++i) {
    if (IsLeadByte(key[i])) {
      ++i;  // the second byte is never a slash
    } else if (key[i] == '/') {
      key[i] = '\\';
    }
  }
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
  std::vector<uint8_t> table;
  int32_t entryCount = 0;
  int32_t dataBase = 0;
  const bool read = ReadTable(file, table, entryCount, dataBase);
  file.Close();  // whatever the outcome
  if (!read) {
    DebugPrint(platform::Sys("ZPKファイルのヘッダ解析に失敗しました。【%s】\n"), path.c_str());
    return false;
  }
  return ParseTable(path, table, entryCount, dataBase);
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

bool CZPKFile::ParseTable(const std::string& path, const std::vector<uint8_t>& table,
                          int32_t entryCount, int32_t dataBase) {
  fileimage::CFileImageAnalyser in(table.data(), table.size());
  for (int32_t i = 0; i < entryCount; ++i) {
    CZPKEntry entry;
    if (!ReadRecord(in, dataBase, entry)) {
      DebugPrint(platform::Sys("ZPKファイルのファイルインフォ解析に失敗しました。【%s】\n"),
                 path.c_str());
      return false;
    }
    entry.archivePath = path;
    std::string key = MakeNameKey(entry.storedName);
    m_entries.insert_or_assign(std::move(key), std::move(entry));
    m_keyIndexValid = false;
  }
  return true;
}

// One record: n, p, the name padded to p bytes, two unused fields, the offset and the size.
// Every field must lie within the table.
bool CZPKFile::ReadRecord(fileimage::CFileImageAnalyser& in, int32_t dataBase, CZPKEntry& entry) {
  int32_t nameLength = 0;
  int32_t paddedLength = 0;
  if (!in.ReadInt(nameLength) || !in.ReadInt(paddedLength)) return false;
  // A name longer than its padding would run into the next fields.
  if (nameLength < 0 || paddedLength < 0 || nameLength > paddedLength) return false;
  if (nameLength > kMaxNameLength || paddedLength > kMaxPaddedLength) return false;
  if (static_cast<uint64_t>(paddedLength) + (kRecordFixedSize - 8) > in.GetRemaining())
    return false;
  entry.storedName.assign(reinterpret_cast<const char*>(in.GetPosition()),
                          static_cast<size_t>(nameLength));
  int32_t offset = 0;
  if (!in.Skip(paddedLength) || !in.ReadUInt(entry.unused1) || !in.ReadUInt(entry.unused2) ||
      !in.ReadInt(offset) || !in.ReadInt(entry.size))
    return false;
  entry.offset = int64_t(dataBase) + offset;
  // Offsets are added in 64 bits; an entry must lie within a 32-bit file.
  return entry.offset >= 0 && entry.size >= 0 && entry.offset + entry.size <= kMaxEntryEnd;
}

/* ===== lookups ===== */

bool CZPKFile::IsLoadedName(std::string_view name) const {
  for (const std::string& loaded : m_loadedNames)
    if (loaded == name) return true;
  return false;
}

const CZPKEntry* CZPKFile::FindEntry(std::string_view name) const {
  auto it = m_entries.find(MakeNameKey(name));
  return it == m_entries.end() ? nullptr : &it->second;
}

IMemory* CZPKFile::Get(const char* name) {
  const CZPKEntry* entry = FindEntry(OrEmpty(name));
  if (!entry) return nullptr;
  // The archive is opened anew for every read: no handle is kept between calls.
  filesystem::CFile file;
  if (!file.OpenRead(entry->archivePath)) return nullptr;
  if (file.GetSize() < entry->offset + entry->size) return nullptr;
  if (entry->offset < file.GetSize() && !file.Seek(entry->offset)) return nullptr;
  RefPtr<IMemory> memory = RefPtr<IMemory>::Adopt(new common::CIMemory());
  if (!memory->Alloc(entry->size)) return nullptr;
  if (entry->size > 0 && !file.Read(memory->GetPtr(), entry->size)) return nullptr;
  return memory.Detach();
}

bool CZPKFile::IsExist(const char* name) { return FindEntry(OrEmpty(name)) != nullptr; }

int32_t CZPKFile::GetNumof() { return static_cast<int32_t>(m_entries.size()); }

const std::vector<const std::string*>& CZPKFile::KeysInOrder() {
  if (!m_keyIndexValid) {
    m_keyIndex.clear();
    m_keyIndex.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries) m_keyIndex.push_back(&key);
    m_keyIndexValid = true;
  }
  return m_keyIndex;
}

const char* CZPKFile::GetName(int32_t index) {
  const auto& keys = KeysInOrder();
  if (index < 0 || static_cast<size_t>(index) >= keys.size()) return nullptr;
  return keys[static_cast<size_t>(index)]->c_str();
}

int32_t CZPKFile::Find(const char* text, Match match) {
  m_found.clear();
  const std::string_view given = OrEmpty(text);
  const std::string wanted = MakeNameKey(given);
  for (const auto& [key, entry] : m_entries) {
    bool hit = given.empty();
    if (!hit) {
      // Keys go through the name key again, which cuts a further dotted part.
      const std::string reduced = MakeNameKey(key);
      if (reduced.size() >= wanted.size()) {
        switch (match) {
          case Match::kContains:
            hit = reduced.find(wanted) != std::string::npos;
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
    if (hit) m_found.push_back(key);
  }
  return static_cast<int32_t>(m_found.size());
}

int32_t CZPKFile::FindContains(const char* text) { return Find(text, Match::kContains); }
int32_t CZPKFile::FindPrefix(const char* text) { return Find(text, Match::kPrefix); }
int32_t CZPKFile::FindSuffix(const char* text) { return Find(text, Match::kSuffix); }

int32_t CZPKFile::GetNumofFound() { return static_cast<int32_t>(m_found.size()); }

const char* CZPKFile::GetFoundName(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_found.size()) return "";
  return m_found[static_cast<size_t>(index)].c_str();
}

}  // namespace zpkfactory
