// SLK archive reading from a file or an in-memory image.
#include "graphics/shader_archive.h"

#include <new>

#include "platform/file.h"
#include "platform/file_image.h"

namespace graphengine {

namespace {

// Opens an indexed archive and hands out its blocks by key, inflating those stored compressed.
// Both open calls start from Reset, check the header, load the table into m_entries and set m_mode
// last, so a failed or empty open leaves kNone and Read refuses every key. Read then looks up the
// entry and gets its bytes through ReadStored, from the file or the kept image.
constexpr int32_t kVersion = 2;
// Signature with its zero byte, version and table size, 4 bytes each.
constexpr int64_t kHeaderSize = 12;
// zlib never inflates one byte to more than 1032: a larger size field is a lie, refused before
// anything is allocated for it.
constexpr int64_t kMaxInflateRatio = 1032;

bool ReadHeader(fileimage::CFileImageAnalyser& reader, int32_t& tableSize) {
  std::string signature;
  int32_t version = 0;
  return reader.ReadString(signature) && signature == "SLK" && reader.ReadInt(version) &&
         version == kVersion && reader.ReadInt(tableSize);
}

}  // namespace

CShaderArchive::~CShaderArchive() { Reset(); }

void CShaderArchive::Reset() {
  m_image.clear();
  m_path.clear();
  m_entries.clear();
  // The archive owns one reference to the decompressor, so it is released before the pointer is
  // cleared.
  if (m_decompressor) m_decompressor->Release();
  m_decompressor = nullptr;
  m_mode = Mode::kNone;
}

bool CShaderArchive::ParseTable(const uint8_t* table, size_t size) {
  fileimage::CFileImageAnalyser reader(table, size);
  int32_t count = 0;
  if (!reader.ReadInt(count)) return false;
  // A count of 0 or less skips the loop and succeeds with no entries. A larger count is not
  // trusted for any allocation; the first failed read ends the parse.
  for (int32_t i = 0; i < count; ++i) {
    Entry entry{};
    uint32_t key = 0;
    // The reads must keep this order, which is the field order of the 20-byte entry.
    if (!reader.ReadInt(entry.storage) || !reader.ReadInt(entry.offset) ||
        !reader.ReadInt(entry.storedSize) || !reader.ReadInt(entry.size) || !reader.ReadUInt(key))
      return false;
    m_entries[key] = entry;
  }
  return true;
}

bool CShaderArchive::OpenFile(const std::string& path) {
  Reset();
  filesystem::CFile file;
  if (!file.OpenRead(path)) return false;
  uint8_t header[kHeaderSize];
  if (!file.Read(header, kHeaderSize)) return false;
  fileimage::CFileImageAnalyser reader(header, kHeaderSize);
  int32_t tableSize = 0;
  if (!ReadHeader(reader, tableSize)) return false;
  // Succeeds with the mode still kNone, so later reads find nothing.
  if (tableSize <= 0) return true;
  // The table must fit in the file before anything is allocated for it.
  if (tableSize > file.GetSize() - file.GetPosition()) return false;
  std::vector<uint8_t> table(size_t(tableSize), 0);
  if (!file.Read(table.data(), tableSize) || !ParseTable(table.data(), table.size())) return false;
  m_decompressor = CreateZlibDecompressor();
  if (!m_decompressor) return false;
  m_path = path;
  m_mode = Mode::kFile;
  return true;
}

bool CShaderArchive::OpenMemory(const std::vector<uint8_t>& image) {
  Reset();
  if (image.empty()) return true;
  fileimage::CFileImageAnalyser reader(image.data(), image.size());
  int32_t tableSize = 0;
  if (!ReadHeader(reader, tableSize)) return false;
  if (tableSize <= 0) return true;
  if (size_t(tableSize) > reader.GetRemaining()) return false;
  if (!ParseTable(reader.GetPosition(), size_t(tableSize))) return false;
  m_decompressor = CreateZlibDecompressor();
  if (!m_decompressor) return false;
  try {
    // The copy frees the archive from the caller's buffer, which may change or go away afterwards.
    m_image = image;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_mode = Mode::kMemory;
  return true;
}

// The stored block of an entry, from the file or the image; 64-bit bounds, negative offsets and
// sizes refused.
bool CShaderArchive::ReadStored(const Entry& entry, std::vector<uint8_t>& out) const {
  if (entry.offset < 0 || entry.storedSize <= 0) return false;
  // Widened before adding: offset 2147483000 with stored size 1000 ends at 2147484000, which does
  // not fit in 32 bits.
  const int64_t end = int64_t(entry.offset) + entry.storedSize;
  if (m_mode == Mode::kMemory) {
    if (m_image.empty() || end > int64_t(m_image.size())) return false;
    out.assign(m_image.begin() + entry.offset, m_image.begin() + end);
    return true;
  }
  filesystem::CFile file;
  if (!file.OpenRead(m_path)) return false;
  if (entry.offset >= file.GetSize() || end > file.GetSize()) return false;
  if (!file.Seek(entry.offset)) return false;
  // Sized before the read, so out may hold partial data when this fails; callers must go by the
  // result.
  out.resize(size_t(entry.storedSize));
  return file.Read(out.data(), entry.storedSize);
}

bool CShaderArchive::Read(uint32_t key, std::vector<uint8_t>& out) {
  if (m_mode == Mode::kNone) return false;
  const auto found = m_entries.find(key);
  if (found == m_entries.end()) return false;
  const Entry& entry = found->second;
  if (entry.storedSize == 0) return false;
  try {
    // Blocks stored as is take their length from storedSize; the size field is ignored.
    if (entry.storage == 0) return ReadStored(entry, out);
    if (entry.storage != 1) return false;
    if (entry.size <= 0 || !m_decompressor) return false;
    // Ten stored bytes may claim at most 10320. A negative storedSize makes the product negative,
    // so it is refused here as well.
    if (entry.size > kMaxInflateRatio * entry.storedSize) return false;
    std::vector<uint8_t> block;
    if (!ReadStored(entry, block)) return false;
    out.resize(size_t(entry.size));
    return m_decompressor->Decompress(out.data(), out.size(), block.data(), block.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace graphengine
