// SLK fixtures.
#include "support/slk_writer.h"

#include "platform/file_image.h"
#include "support/zpk_writer.h"

namespace omrtest {

// The reference returned points into entries, so a caller can still override offset or storedSize
// through it, but only until the next Add: push_back may move the vector's storage.
SlkEntry& SlkWriter::Add(uint32_t key, const std::vector<uint8_t>& bytes, bool compressed) {
  SlkEntry e;
  e.key = key;
  e.storage = compressed ? 1 : 0;
  e.data = compressed ? ZlibPack(bytes) : bytes;
  e.size = int32_t(bytes.size());
  entries.push_back(e);
  return entries.back();
}

std::vector<uint8_t> SlkWriter::Build() const {
  // Four bytes of entry count plus five 32-bit fields per entry. Two entries give 44, and with the
  // 12 bytes before the count the first block lands at 56.
  const int32_t table = int32_t(4 + 20 * entries.size());
  fileimage::CFileImageMaker out;
  out.WriteBytes(signature.data(), int64_t(signature.size()));
  out.WriteInt(version);
  out.WriteInt(tableSize.value_or(table));
  out.WriteInt(entryCount.value_or(int32_t(entries.size())));
  int32_t at = 12 + table;  // the blocks follow the real table
  for (const SlkEntry& e : entries) {
    out.WriteInt(e.storage);
    out.WriteInt(e.offset.value_or(at));
    out.WriteInt(e.storedSize.value_or(int32_t(e.data.size())));
    out.WriteInt(e.size);
    out.WriteUInt(e.key);
    // Advances by the real block length even when offset or storedSize is overridden, so damaging
    // one entry leaves the others' default offsets right.
    at += int32_t(e.data.size());
  }
  for (const SlkEntry& e : entries) out.WriteBytes(e.data.data(), int64_t(e.data.size()));
  return out.GetImage();
}

}  // namespace omrtest
