// Builds ZPK archive images for tests, benchmarks and sample data: stored and zlib-packed entries,
// names in any case, and knobs that damage the header, the table block or single records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace omrtest {

enum class ZpkEntryKind {
  Stored,      // the entry holds the bytes as given
  Compressed,  // the entry holds a zlib stream of the bytes (as packed pictures ship)
};

// One record of the file table. The optional fields replace the values the writer would compute,
// so that a test can build a record the reader must refuse.
struct ZpkRecord {
  std::string name;
  std::vector<uint8_t> data;  // the bytes as stored in the archive
  uint32_t unused1 = 0;
  uint32_t unused2 = 0;
  std::optional<int32_t> nameLength;    // n
  std::optional<int32_t> paddedLength;  // p (the writer still pads to the real padded size)
  std::optional<int32_t> offset;        // relative to the data base
  std::optional<int32_t> size;
};

class ZpkWriter {
 public:
  // Header and table-block fields; the defaults give a valid archive.
  std::string signature = "OmreArch";  // written as 8 bytes
  int32_t version = 2;
  int32_t rebuilt = 1;
  std::optional<int32_t> dataBase;    // default: right after the table block
  std::optional<int32_t> blockSize;   // default: 16 + packed table size
  std::optional<int32_t> tableSize;   // default: the real inflated size
  std::optional<int32_t> entryCount;  // default: the number of records
  int compressionLevel = 9;           // of the file table

  // Adds an entry; a Compressed entry stores zlib(bytes). Returns the record for tweaking.
  ZpkRecord& Add(std::string_view name, std::span<const uint8_t> bytes,
                 ZpkEntryKind kind = ZpkEntryKind::Stored);
  ZpkRecord& Add(std::string_view name, std::string_view text,
                 ZpkEntryKind kind = ZpkEntryKind::Stored);

  std::vector<ZpkRecord>& Records() { return m_records; }

  // The inflated file table as the records describe it.
  std::vector<uint8_t> BuildTable() const;
  // The whole archive image.
  std::vector<uint8_t> Build() const;
  // Writes Build() to the host path; false when the file cannot be written.
  bool Save(const std::filesystem::path& path) const;

 private:
  std::vector<ZpkRecord> m_records;
};

// zlib stream of the bytes at the given level (test-side helper, plain zlib).
std::vector<uint8_t> ZlibPack(std::span<const uint8_t> bytes, int level = 9);

}  // namespace omrtest
