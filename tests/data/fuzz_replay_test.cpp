// Replays every input a fuzzer crashed on in the data readers (tests/data/fuzz_cases/<target>/),
// and checks that the harness forms reach behind the packed tables.
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/common_system_data.h"
#include "data/debug_file.h"
#include "data/pass_register.h"
#include "data/zpk_factory.h"
#include "harness/harness.h"
#include "harness/replay.h"
#include "platform/file_image.h"
#include "platform/file_path.h"
#include "platform/memory.h"
#include "platform/path_resolver.h"
#include "store_fixture.h"
#include "support/debug_file_writer.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FuzzReplay, KeptDataCasesRunCleanly) {
  omrtest::ExpectKeptCasesRunCleanly(OMR_FUZZ_CASES_DIR);
}

TEST(FuzzReplay, CasesAreFoundByTargetFolderAndUnknownTargetsRefused) {
  omrtest::TempDir dir;
  fs::create_directories(dir.Path() / "zpk" / "deeper");
  fs::create_directories(dir.Path() / "nowhere");
  for (const char* name : {"zpk/b", "zpk/deeper/a", "nowhere/c", "loose"})
    std::ofstream(dir.Path() / name, std::ios::binary) << "\x01\x02";

  const std::vector<omrfuzz::KeptCase> cases = omrfuzz::KeptCases(dir.Path());
  ASSERT_EQ(cases.size(), 4u);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"", false}, {"nowhere", false}, {"zpk", true}, {"zpk", true}};  // sorted by path
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].file.string());
    EXPECT_EQ(cases[i].target, expected[i].first);
    EXPECT_EQ(omrfuzz::ReplayCase(cases[i]), expected[i].second);
  }
  EXPECT_TRUE(omrfuzz::KeptCases(dir.Path() / "missing").empty());
}

// The table form must give an archive whose entries read back, or the fuzzer never gets past
// the packed table.
TEST(FuzzReplay, ZpkTableFormBuildsAReadableArchive) {
  omrtest::ZpkWriter writer;
  writer.Add("cg/Title.png", "stored");
  writer.Add("voice.ogg", std::string(100, 'v'), omrtest::ZpkEntryKind::Compressed);
  std::vector<uint8_t> data;
  for (const omrtest::ZpkRecord& r : writer.Records())
    data.insert(data.end(), r.data.begin(), r.data.end());
  const std::vector<uint8_t> input = omrfuzz::ZpkTableInput(2, writer.BuildTable(), data);

  omrtest::TempDir dir;
  WriteBytes(dir.Path() / "a.zpk", omrfuzz::ZpkArchiveOf(input.data(), input.size()));
  auto* factory = new zpkfactory::CZPKFactory(dir.Path().string());
  ASSERT_TRUE(factory->Load(0, "a"));
  IZPKFile* set = factory->GetFile(0);
  EXPECT_EQ(set->GetNumof(), 2);
  for (const omrtest::ZpkRecord& r : writer.Records()) {
    IMemory* m = set->Get(r.name.c_str());
    ASSERT_NE(m, nullptr) << r.name;
    const auto* p = static_cast<const uint8_t*>(m->GetPtr());
    EXPECT_EQ(std::vector<uint8_t>(p, p + m->GetSize()), r.data) << r.name;
    m->Release();
  }
  factory->Release();
}

// The body forms of the packed stores must give files the stores load, for the same reason.
TEST(FuzzReplay, StoreBodyFormsGiveFilesTheStoresLoad) {
  using omrfuzz::StoreKind;
  omrtest::TempDir dir;
  const auto fileOf = [](const std::vector<uint8_t>& input) {
    return omrfuzz::StoreFileOf(input.data(), input.size());
  };

  fileimage::CFileImageMaker csd;  // count, then key, type and value
  csd.WriteInt(1);
  csd.WriteString("k");
  csd.WriteInt(commonsystemdata::kTypeInt);
  csd.WriteInt(5);
  WriteBytes(dir.Path() / "csd.bin",
             fileOf(omrfuzz::StoreInput(StoreKind::kCommonSystemDataBody, 0, csd.GetImage())));
  // The stores take names relative to the current folder only.
  storetest::ScopedCurrentFolder current(dir.Path());
  commonsystemdata::CCommonSystemData store;
  store.SetFileName("csd.bin");
  ASSERT_TRUE(store.Load());
  int32_t value = 0;
  EXPECT_TRUE(store.GetInt("k", value));
  EXPECT_EQ(value, 5);

  fileimage::CFileImageMaker psr;  // ints, then texts
  psr.WriteInt(1);
  psr.WriteInt(9);
  psr.WriteInt(1);
  psr.WriteString("a");
  WriteBytes(dir.Path() / "psr.bin",
             fileOf(omrfuzz::StoreInput(StoreKind::kPassRegisterBody, 0, psr.GetImage())));
  passregister::CPassRegister reg(dir.Path().string() + "/");
  reg.SetFileName("psr.bin");
  EXPECT_TRUE(reg.HasInt(9));
  EXPECT_TRUE(reg.HasString("a"));
  EXPECT_TRUE(reg.IsLoaded());

  // The other forms hand the rest over as the file.
  const std::vector<uint8_t> rest = {'M', 'S', 'K', 0};
  EXPECT_EQ(fileOf(omrfuzz::StoreInput(StoreKind::kMsgSkip, 3, rest)), rest);
}

// The body form must give a file the reader loads under the chosen version, zero tail included.
TEST(FuzzReplay, DebugABodyFormGivesAFileTheReaderLoads) {
  omrtest::DebugFileWriter w;
  w.functions.push_back({});
  w.consts.push_back({});
  for (int32_t version : {3, 4}) {
    omrtest::DebugFileWriter v = w;
    v.version = version;
    std::vector<uint8_t> cut = v.Body();
    cut.resize(cut.size() - 4);  // the group count, left to the zero tail
    const std::vector<uint8_t> input = omrfuzz::DebugABodyInput(version, true, cut);
    debugfile::CDebugFile file;
    ASSERT_TRUE(file.Parse(omrfuzz::DebugAFileOf(input.data(), input.size()))) << version;
    EXPECT_EQ(file.GetFunctionCount(), 1);
    EXPECT_EQ(file.GetConstCount(), version >= 4 ? 1 : 0);
  }
  const std::vector<uint8_t> whole = omrfuzz::DebugAWholeInput(w.File());
  EXPECT_EQ(omrfuzz::DebugAFileOf(whole.data(), whole.size()), w.File());
}

}  // namespace
