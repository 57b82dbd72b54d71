// Files whose headers claim far more than their bytes hold: a debug-information body that does
// not inflate, a ZPK table of padding, a ZPK name of megabytes. Each is refused with the format's
// own failure, and (in sanitizer builds, which see allocations) before the claim is taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/debug_file.h"
#include "data/zpk_factory.h"
#include "support/largest_allocation.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

void AppendLittleEndian(std::vector<uint8_t>& out, int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

void AppendTag(std::vector<uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// A debug-information file whose header claims a body of `unpacked` bytes over `packed` bytes
// that are no zlib stream.
std::vector<uint8_t> DebugFileOverJunk(int32_t packed, int32_t unpacked) {
  std::vector<uint8_t> file;
  AppendTag(file, "QDBG");
  AppendLittleEndian(file, 4);  // version
  AppendTag(file, "KEYC");
  AppendLittleEndian(file, 0);  // not interpreted
  AppendLittleEndian(file, packed);
  AppendLittleEndian(file, unpacked);
  file.resize(file.size() + size_t(packed), 0xFF);
  return file;
}

// A ZPK archive around an inflated file table: header (8 unexamined bytes, signature, version 2,
// rebuilt flag, data base 0), then the table block (tag, block size, table size, entry count,
// the packed table).
std::vector<uint8_t> ArchiveAround(const std::vector<uint8_t>& table, int32_t entryCount) {
  const std::vector<uint8_t> packed = omrtest::ZlibPack(table);
  std::vector<uint8_t> file(8, 0);
  AppendTag(file, "OmreArch");
  AppendLittleEndian(file, 2);
  AppendLittleEndian(file, 1);
  AppendLittleEndian(file, 0);
  AppendTag(file, "FTBL");
  AppendLittleEndian(file, int32_t(16 + packed.size()));
  AppendLittleEndian(file, int32_t(table.size()));
  AppendLittleEndian(file, entryCount);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// One record whose name and padding are `length` bytes each.
std::vector<uint8_t> TableOfOneHugeName(int32_t length) {
  std::vector<uint8_t> table;
  AppendLittleEndian(table, length);  // n
  AppendLittleEndian(table, length);  // p
  table.resize(table.size() + size_t(length), 'n');
  for (int32_t field : {0, 0, 0, 0})
    AppendLittleEndian(table, field);  // unused, unused, offset, size
  return table;
}

constexpr size_t kLittleAllocation = size_t(1) << 20;

TEST(ClaimedSize, TheProbeSeesAnAllocationWhereItSeesAny) {
  if (!omrtest::kSeesAllocations) return;  // nothing to check the probe against
  std::vector<uint8_t> reserved;
  EXPECT_GE(omrtest::LargestAllocationOf([&] { reserved.reserve(size_t(2) << 20); }), size_t(2)
                                                                                          << 20);
}

TEST(ClaimedSize, ADebugBodyThatDoesNotInflateIsRefusedBeforeItsSizeIsTaken) {
  // 1 MiB of junk claiming a 1 GiB body: within the inflate ratio, so only inflating tells.
  const std::vector<uint8_t> image = DebugFileOverJunk(1 << 20, 1 << 30);
  debugfile::CDebugFile file;
  bool loaded = true;
  EXPECT_LT(omrtest::LargestAllocationOf([&] { loaded = file.Parse(image); }), kLittleAllocation);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(file.GetLastFault(), debugfile::CDebugFile::Fault::kDamaged);
  EXPECT_FALSE(file.IsDebugMode());
}

TEST(ClaimedSize, ZpkTablesOfPaddingOrOneHugeNameAreRefusedAtTheHeader) {
  const struct {
    const char* what;
    std::vector<uint8_t> archive;
  } cases[] = {
      {"16 MiB of zeros for one record", ArchiveAround(std::vector<uint8_t>(16 << 20, 0), 1)},
      {"one record with a 16 MiB name", ArchiveAround(TableOfOneHugeName(16 << 20), 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempDir dir;
    std::ofstream(dir.Path() / "big.zpk", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.archive.data()), std::streamsize(c.archive.size()));
    auto* factory = new zpkfactory::CZPKFactory(dir.Path().string());
    omrtest::DebugCapture debug;
    bool loaded = true;
    EXPECT_LT(omrtest::LargestAllocationOf([&] { loaded = factory->Load(0, "big"); }),
              kLittleAllocation);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(debug.Text(),
              "ZPKファイルのヘッダ解析に失敗しました。【" + factory->ArchivePath("big") + "】\n");
    EXPECT_EQ(factory->GetFile(0)->GetNumof(), 0);
    factory->Release();
  }
}

}  // namespace
