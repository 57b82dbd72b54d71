// The ZPK archive harness: the input (or an archive built around a given file table) is loaded
// into a set whose entries are then enumerated, searched and read.
#include <algorithm>

#include "data/zpk_factory.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/file_image.h"
#include "platform/memory.h"

namespace omrfuzz {

namespace {

// Turns one input into an archive file in the scratch folder, loads it through a factory and
// exercises the lookups of the resulting set. The low bit of the first byte picks the route:
// clear, the remaining bytes are the archive as they stand; set, they supply a plain file table
// and entry data, which are packed and wrapped here. The two input builders at the end write the
// forms the decoder reads, so both sides must change together.
constexpr char kArchiveName[] = "a.zpk";

// Header (8 unexamined bytes, signature, version 2, rebuilt flag, data base) and table block
// (tag, block size, table size, entry count, packed table) around the table, data behind them.
std::vector<uint8_t> BuildArchive(int32_t entryCount, const uint8_t* table, size_t tableSize,
                                  const uint8_t* data, size_t dataSize) {
  const std::vector<uint8_t> packed = Pack(table, tableSize);
  fileimage::CFileImageMaker out;
  out.WriteStringBytes(std::string_view("ZPK\0\0\0\0\0", 8));
  out.WriteStringBytes("OmreArch");
  out.WriteInt(2);
  out.WriteInt(1);
  // The data base is the offset of the first entry byte: 28 bytes of header, 16 of table block
  // fields, then the packed table, so 100 packed bytes give 144.
  out.WriteInt(static_cast<int32_t>(44 + packed.size()));
  out.WriteStringBytes("FTBL");
  out.WriteInt(static_cast<int32_t>(16 + packed.size()));
  out.WriteInt(static_cast<int32_t>(tableSize));
  out.WriteInt(entryCount);
  out.WriteBytes(packed.data(), static_cast<int64_t>(packed.size()));
  out.WriteBytes(data, static_cast<int64_t>(dataSize));
  return out.GetImage();
}

void ReadSet(IZPKFile* set) {
  const int32_t count = set->GetNumof();
  for (int32_t i = 0; i < count && i < 64; ++i) {
    const char* name = set->GetName(i);
    if (IMemory* m = set->Get(name)) m->Release();
    set->IsExist(name);
    set->FindPrefix(name);
    set->FindSuffix(name);
  }
  // These indexes sit at the edges: count is one past the last entry, and the found index is -1
  // when the search matched nothing.
  set->GetName(count);
  set->FindContains("a");
  set->GetFoundName(set->GetNumofFound() - 1);
}

}  // namespace

std::vector<uint8_t> ZpkArchiveOf(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  if ((data[0] & 1) == 0) return std::vector<uint8_t>(data + 1, data + size);
  if (size < 3) return {};
  // The stated size is cut to the bytes present: 0x10 0x01 states 272, but a 100-byte input yields
  // a 97-byte table and no entry data.
  const size_t tableSize = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
  const uint8_t* table = data + 3;
  return BuildArchive(data[0] >> 1, table, tableSize, table + tableSize, size - 3 - tableSize);
}

int RunZpk(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> archive = ZpkArchiveOf(data, size);
  if (!WriteScratchFile(kArchiveName, archive.data(), archive.size())) return 0;
  auto* factory = new zpkfactory::CZPKFactory(ScratchFolder());
  factory->Load(0, "a");
  ReadSet(factory->GetFile(0));
  factory->Release();
  return 0;
}

std::vector<uint8_t> ZpkTableInput(uint8_t entryCount, const std::vector<uint8_t>& table,
                                   const std::vector<uint8_t>& entryData) {
  // The count shares its byte with the route bit, so it must stay below 128: 3 entries are stored
  // as 7, and 7 >> 1 reads back 3.
  std::vector<uint8_t> input = {static_cast<uint8_t>(entryCount << 1 | 1),
                                static_cast<uint8_t>(table.size()),
                                static_cast<uint8_t>(table.size() >> 8)};
  input.insert(input.end(), table.begin(), table.end());
  input.insert(input.end(), entryData.begin(), entryData.end());
  return input;
}

std::vector<uint8_t> ZpkWholeInput(const std::vector<uint8_t>& archive) {
  std::vector<uint8_t> input = {0};
  input.insert(input.end(), archive.begin(), archive.end());
  return input;
}

}  // namespace omrfuzz
