// ZPK archive images for tests and benchmarks.
#include "support/zpk_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>

namespace omrtest {

namespace {

// Appends the low 32 bits of v, least significant byte first on hosts of either byte order:
// 0x01020304 goes out as 04 03 02 01. The wide parameter takes int32_t and uint32_t fields alike,
// and -1 becomes four FF bytes.
void PutInt(std::vector<uint8_t>& out, int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Overwrites four bytes that must already be there: at + 4 may not pass out.size(), as nothing
// here checks or grows the vector.
void PutIntAt(std::vector<uint8_t>& out, size_t at, int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Rounds up to a multiple of 4: 9 gives 12, while 8 and 0 stay as they are.
size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

}  // namespace

std::vector<uint8_t> ZlibPack(std::span<const uint8_t> bytes, int level) {
  // compressBound is the worst case, so compress2 has room enough. packedSize goes in as the
  // capacity and comes back as the length written.
  uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()),
                level) != Z_OK)
    std::abort();  // only on out-of-memory; a test cannot go on
  packed.resize(packedSize);
  return packed;
}

ZpkRecord& ZpkWriter::Add(std::string_view name, std::span<const uint8_t> bytes,
                          ZpkEntryKind kind) {
  ZpkRecord r;
  r.name = std::string(name);
  if (kind == ZpkEntryKind::Compressed)
    r.data = ZlibPack(bytes);
  else
    r.data.assign(bytes.begin(), bytes.end());
  m_records.push_back(std::move(r));
  // The reference lasts only until the next Add, which may relocate the records.
  return m_records.back();
}

ZpkRecord& ZpkWriter::Add(std::string_view name, std::string_view text, ZpkEntryKind kind) {
  return Add(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), kind);
}

std::vector<uint8_t> ZpkWriter::BuildTable() const {
  std::vector<uint8_t> table;
  int64_t offset = 0;  // entries follow each other from the data base on
  for (const ZpkRecord& r : m_records) {
    size_t padded = Padded(r.name.size());
    // An override changes the number alone; the real name and its real padding still follow.
    PutInt(table, r.nameLength.value_or(static_cast<int32_t>(r.name.size())));
    PutInt(table, r.paddedLength.value_or(static_cast<int32_t>(padded)));
    table.insert(table.end(), r.name.begin(), r.name.end());
    // Adds 0 to 3 zero bytes; a name of 8 bytes gets none, so a zero after the name is not
    // certain.
    table.resize(table.size() + (padded - r.name.size()), 0);
    PutInt(table, r.unused1);
    PutInt(table, r.unused2);
    PutInt(table, r.offset.value_or(static_cast<int32_t>(offset)));
    PutInt(table, r.size.value_or(static_cast<int32_t>(r.data.size())));
    // Counts the real data even where offset or size is overridden, so one damaged record leaves
    // the offsets of the later ones right.
    offset += static_cast<int64_t>(r.data.size());
  }
  return table;
}

std::vector<uint8_t> ZpkWriter::Build() const {
  std::vector<uint8_t> table = BuildTable();
  std::vector<uint8_t> packed = ZlibPack(table, compressionLevel);

  std::vector<uint8_t> out;
  // Header: 8 unexamined bytes, the signature, version, rebuilt flag, data base.
  out.insert(out.end(), {'Z', 'P', 'K', 0, 0, 0, 0, 0});
  std::string sig = signature;
  // Cuts or zero-fills the signature to 8 bytes, which keeps the fields after it in place.
  sig.resize(8, '\0');
  out.insert(out.end(), sig.begin(), sig.end());
  PutInt(out, version);
  PutInt(out, rebuilt);
  size_t dataBaseAt = out.size();
  PutInt(out, 0);  // data base, patched below
  // Table block: tag, block size, table size, entry count, packed table.
  out.insert(out.end(), {'F', 'T', 'B', 'L'});
  // The 16 is the tag and the three ints of this block, 4 bytes each.
  PutInt(out, blockSize.value_or(static_cast<int32_t>(16 + packed.size())));
  PutInt(out, tableSize.value_or(static_cast<int32_t>(table.size())));
  PutInt(out, entryCount.value_or(static_cast<int32_t>(m_records.size())));
  out.insert(out.end(), packed.begin(), packed.end());
  // Must come after the table block and before the data: only now is out.size() the place of the
  // first entry, 44 + packed.size().
  PutIntAt(out, dataBaseAt, dataBase.value_or(static_cast<int32_t>(out.size())));
  for (const ZpkRecord& r : m_records) out.insert(out.end(), r.data.begin(), r.data.end());
  return out;
}

bool ZpkWriter::Save(const std::filesystem::path& path) const {
  std::vector<uint8_t> image = Build();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  // Missing folders are not created, so a path below one ends here.
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(f);
}

}  // namespace omrtest
