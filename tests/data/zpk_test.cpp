// Tests of the ZPK archive sets: name keys, lookups, searches, merging, and damaged archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "data/zpk_factory.h"
#include "data/zpk_file.h"
#include "platform/memory.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "support/zpk_writer.h"

namespace {

namespace fs = std::filesystem;
using omrtest::ZpkEntryKind;
using omrtest::ZpkWriter;
using zpkfactory::CZPKFactory;

std::string ToString(IMemory* m) {
  return m->GetSize() ? std::string(static_cast<const char*>(m->GetPtr()), m->GetSize()) : "";
}

// Reads an entry and frees the buffer; "<null>" when Get answers null.
std::string Read(IZPKFile* set, const char* name) {
  IMemory* m = set->Get(name);
  if (!m) return "<null>";
  std::string bytes = ToString(m);
  m->Release();
  return bytes;
}

std::vector<std::string> Found(IZPKFile* set) {
  std::vector<std::string> names;
  for (int i = 0; i < set->GetNumofFound(); ++i) names.emplace_back(set->GetFoundName(i));
  return names;
}

class ZpkTest : public ::testing::Test {
 protected:
  ZpkTest() : m_factory(new CZPKFactory(m_dir.Path().string())) {}
  ~ZpkTest() override { m_factory->Release(); }

  void Save(const ZpkWriter& writer, const std::string& file) {
    ASSERT_TRUE(writer.Save(m_dir.Path() / file));
  }
  std::string PathOf(const std::string& name) const { return m_factory->ArchivePath(name); }

  omrtest::TempDir m_dir;
  CZPKFactory* m_factory;
};

TEST(ZpkNameKey, CutsExtensionLowersAndTurnsSlashes) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"A/b.QNT", "a\\b"},
      {"BG\\SKY.qnt", "bg\\sky"},
      {"bg/sky.png", "bg\\sky"},
      {"noext", "noext"},
      {"dir.x\\file", "dir.x\\file"},  // the dot belongs to a folder
      {"a.b/c", "a"},                  // '/' is not a separator when the extension is cut
      {"ev.01.png", "ev.01"},          // only the last extension goes
      {"\x81\x41Z/\x81/x", "\x81\x41z\\\x81/x"},  // second bytes stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(zpkfactory::MakeNameKey(c.name), c.key) << c.name;
}

TEST_F(ZpkTest, LooksUpEntriesByKeyAndListsKeysInOrder) {
  ZpkWriter w;
  w.Add("A/b.QNT", "first");
  w.Add("BG\\SKY.qnt", std::string(5000, 's'), ZpkEntryKind::Compressed);
  w.Add("empty.txt", "");
  Save(w, "CG.zpk");

  ASSERT_TRUE(m_factory->Load(2, "cg.zpk"));
  IZPKFile* set = m_factory->GetFile(2);
  ASSERT_EQ(set->GetNumof(), 3);
  EXPECT_STREQ(set->GetName(0), "a\\b");
  EXPECT_STREQ(set->GetName(1), "bg\\sky");
  EXPECT_STREQ(set->GetName(2), "empty");
  EXPECT_EQ(set->GetName(-1), nullptr);
  EXPECT_EQ(set->GetName(3), nullptr);

  EXPECT_EQ(Read(set, "a\\B.png"), "first");
  EXPECT_TRUE(set->IsExist("bg/sky.png"));
  // A compressed entry comes back as the packed bytes it holds.
  const std::vector<uint8_t>& packed = w.Records()[1].data;
  EXPECT_EQ(Read(set, "bg/sky.png"), std::string(packed.begin(), packed.end()));
  EXPECT_EQ(Read(set, "EMPTY"), "");
  EXPECT_EQ(Read(set, "missing"), "<null>");
  EXPECT_FALSE(set->IsExist("bg/sky2"));
  EXPECT_FALSE(set->IsExist(nullptr));
}

TEST_F(ZpkTest, SearchesCompareReducedKeys) {
  ZpkWriter w;
  for (const char* name : {"ev01.qnt", "event.qnt", "bev.qnt", "EV\\Ev02.qnt", "x.y.z"})
    w.Add(name, name);
  Save(w, "Ev.zpk");
  ASSERT_TRUE(m_factory->Load(1, "Ev"));
  IZPKFile* set = m_factory->GetFile(1);

  EXPECT_EQ(set->FindPrefix("ev"), 3);
  EXPECT_EQ(Found(set), (std::vector<std::string>{"ev01", "ev\\ev02", "event"}));
  EXPECT_EQ(set->FindSuffix("01"), 1);
  EXPECT_EQ(Found(set), std::vector<std::string>{"ev01"});
  EXPECT_EQ(set->FindContains("V0"), 2);  // the text is lowered too
  EXPECT_EQ(Found(set), (std::vector<std::string>{"ev01", "ev\\ev02"}));
  EXPECT_EQ(set->FindContains(""), 5);
  EXPECT_EQ(set->GetNumofFound(), 5);
  // The key "x.y" is cut again to "x" when searching, but listed as stored.
  EXPECT_EQ(set->FindSuffix("x"), 1);
  EXPECT_EQ(Found(set), std::vector<std::string>{"x.y"});
  EXPECT_EQ(set->FindPrefix("event-long-text"), 0);  // longer than every key
  EXPECT_STREQ(set->GetFoundName(-1), "");
  EXPECT_STREQ(set->GetFoundName(0), "");
}

TEST_F(ZpkTest, LaterArchiveReplacesEntryAndNamesLoadOnce) {
  ZpkWriter first;
  first.Add("bg/Sky.png", "old");
  first.Add("only1", "1");
  Save(first, "a.zpk");
  ZpkWriter second;
  second.Add("BG\\sky.qnt", "new");
  Save(second, "b.zpk");

  ASSERT_TRUE(m_factory->Load(0, "a"));
  ASSERT_TRUE(m_factory->Load(0, "b"));
  IZPKFile* set = m_factory->GetFile(0);
  EXPECT_EQ(set->GetNumof(), 2);
  EXPECT_EQ(Read(set, "bg\\sky"), "new");
  EXPECT_EQ(Read(set, "only1"), "1");

  // A name loaded before is not read again; the same file under another spelling is.
  fs::remove(m_dir.Path() / "a.zpk");
  EXPECT_TRUE(m_factory->Load(0, "a"));
  EXPECT_FALSE(m_factory->Load(0, "a.zpk"));
  Save(first, "a.zpk");
  EXPECT_TRUE(m_factory->Load(0, "a.zpk"));
  EXPECT_EQ(Read(set, "bg\\sky"), "old");  // read last
}

// Look-ups fold the asked name as they compare it: every name finds its entry by itself and by
// other spellings of its key (with any extension), and lists as its key.
TEST_F(ZpkTest, LookupsFoldNamesAsTheKeyDoes) {
  const char* names[] = {"A/b.QNT",   "dir.x\\File",          "a.b/c",
                         "ev.01.png", "\x81\x41Z/\x81/x.png", "\x81\x30\x81\x31/Q"};
  ZpkWriter w;
  for (const char* name : names) w.Add(name, name);
  Save(w, "Fold.zpk");
  ASSERT_TRUE(m_factory->Load(0, "Fold"));
  IZPKFile* set = m_factory->GetFile(0);
  ASSERT_EQ(set->GetNumof(), int32_t(std::size(names)));
  std::vector<std::string> listed;
  for (int32_t i = 0; i < set->GetNumof(); ++i) listed.emplace_back(set->GetName(i));
  for (const char* name : names) {
    const std::string key = zpkfactory::MakeNameKey(name);
    EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << name;
    std::string upper = key;
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    for (const std::string& asked : {std::string(name), key + ".ogg", upper + ".X"})
      EXPECT_EQ(Read(set, asked.c_str()), name) << asked;
    // One byte more or less is another key.
    EXPECT_FALSE(set->IsExist((key + "_").c_str())) << name;
    EXPECT_FALSE(set->IsExist(key.substr(0, key.size() - 1).c_str())) << name;
  }
}

/* Many entries over several archives: keys met again keep one entry (the later record wins),
 * the table grows past its first slots, a name block left mostly unused by repeated keys is
 * fitted without losing its new keys, and names handed out stay valid as the set grows. */
TEST_F(ZpkTest, ManyEntriesMergeAcrossArchives) {
  ZpkWriter first;
  for (int i = 0; i < 3000; ++i) first.Add("cg/E" + std::to_string(i) + ".png", "1");
  first.Add("cg/e7.qnt", "1 again");  // the same key later in the same table
  Save(first, "One.zpk");
  ZpkWriter second;
  for (int i = 0; i < 3000; i += 2) second.Add("CG\\e" + std::to_string(i) + ".qnt", "2");
  second.Add("new/one.png", "fresh");
  Save(second, "Two.zpk");

  ASSERT_TRUE(m_factory->Load(0, "One"));
  IZPKFile* set = m_factory->GetFile(0);
  ASSERT_EQ(set->GetNumof(), 3000);
  const char* firstName = set->GetName(0);
  ASSERT_STREQ(firstName, "cg\\e0");
  EXPECT_EQ(Read(set, "CG/E7.png"), "1 again");
  ASSERT_TRUE(m_factory->Load(0, "Two"));
  ASSERT_EQ(set->GetNumof(), 3001);
  EXPECT_STREQ(firstName, "cg\\e0");
  for (int i = 0; i < 3000; ++i) {
    const char* expected = i % 2 == 0 ? "2" : i == 7 ? "1 again" : "1";
    ASSERT_EQ(Read(set, ("cg/e" + std::to_string(i)).c_str()), expected) << i;
  }
  EXPECT_EQ(Read(set, "NEW\\ONE"), "fresh");
  EXPECT_STREQ(set->GetName(3000), "new\\one");
  EXPECT_EQ(set->FindPrefix("new"), 1);
  EXPECT_STREQ(set->GetFoundName(0), "new\\one");
}

TEST_F(ZpkTest, FactoryChecksFilesAndCreatesSets) {
  Save(ZpkWriter(), "Flat.zpk");
  fs::create_directory(m_dir.Path() / "Dir.zpk");
  EXPECT_TRUE(m_factory->IsExist("flat.png"));  // the extension is replaced by .zpk
  EXPECT_FALSE(m_factory->IsExist("dir"));
  EXPECT_FALSE(m_factory->IsExist("none"));
  IZPKFile* set = m_factory->GetFile(7);
  EXPECT_EQ(set, m_factory->GetFile(7));
  EXPECT_EQ(set->GetNumof(), 0);
  ASSERT_TRUE(m_factory->Load(7, "flat"));  // an archive without entries
  EXPECT_EQ(set->GetNumof(), 0);

  omrtest::DebugCapture debug;
  EXPECT_FALSE(m_factory->Load(7, "none"));
  EXPECT_EQ(debug.Text(), "ZPKファイルのオープンに失敗しました。【" + PathOf("none") + "】\n");
}

TEST_F(ZpkTest, EntryPastTheEndExistsButCannotBeRead) {
  ZpkWriter w;
  w.Add("inside", "abc");
  w.Add("outside", "def").size = 4;  // one byte more than the file holds
  w.Add("atend", "").offset = 6;     // size 0 right at the end of the file
  Save(w, "a.zpk");
  ASSERT_TRUE(m_factory->Load(0, "a"));
  IZPKFile* set = m_factory->GetFile(0);
  EXPECT_TRUE(set->IsExist("outside"));
  EXPECT_EQ(Read(set, "outside"), "<null>");
  EXPECT_EQ(Read(set, "inside"), "abc");
  EXPECT_EQ(Read(set, "atend"), "");
}

TEST_F(ZpkTest, RebuiltFlagFollowsTheLastHeaderRead) {
  ZpkWriter notRebuilt;
  notRebuilt.rebuilt = 0;
  Save(notRebuilt, "n.zpk");
  ZpkWriter rebuilt;
  Save(rebuilt, "r.zpk");
  ZpkWriter oldVersion;
  oldVersion.version = 1;
  oldVersion.rebuilt = 0;
  Save(oldVersion, "v1.zpk");
  ZpkWriter badTable;
  badTable.rebuilt = 0;
  badTable.blockSize = 8;  // the header passes, the table block does not
  Save(badTable, "t.zpk");

  auto* set = m_factory->GetSet(0);
  EXPECT_TRUE(set->IsRebuilt());
  ASSERT_TRUE(m_factory->Load(0, "n"));
  EXPECT_FALSE(set->IsRebuilt());
  EXPECT_FALSE(m_factory->AreAllRebuilt());
  ASSERT_TRUE(m_factory->Load(0, "r"));
  EXPECT_TRUE(set->IsRebuilt());
  EXPECT_FALSE(m_factory->Load(0, "v1"));
  EXPECT_TRUE(set->IsRebuilt());  // a refused header changes nothing
  EXPECT_FALSE(m_factory->Load(0, "t"));
  EXPECT_FALSE(set->IsRebuilt());
}

TEST(ZpkComponent, AreAllRebuiltOverTheRunsFactory) {
  zpkfactory::DestroyZPKFactory();
  EXPECT_TRUE(AreAllZPKFilesRebuilt());  // no factory
  ASSERT_TRUE(CreateZPKFactory());
  CZPKFactory* factory = zpkfactory::GetZPKFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(AreAllZPKFilesRebuilt());  // no sets
  factory->GetFile(3);
  EXPECT_TRUE(AreAllZPKFilesRebuilt());  // a set without archives
  EXPECT_EQ(zpkfactory::QueryZPKFactory(kGuidZPKFactory), static_cast<IZPKFactory*>(factory));
  EXPECT_EQ(zpkfactory::QueryZPKFactory(MakeGUID("{00000000-0000-0000-0000-000000000001}")),
            nullptr);
  ASSERT_TRUE(CreateZPKFactory());  // replaces the factory with an empty one
  EXPECT_EQ(zpkfactory::GetZPKFactory()->GetSet(3)->GetNumof(), 0);
  zpkfactory::DestroyZPKFactory();
  EXPECT_EQ(zpkfactory::GetZPKFactory(), nullptr);
}

// Damaged archives: each must fail with the right debug line and keep earlier records.
TEST_F(ZpkTest, DamagedArchivesFailCleanly) {
  enum Stage { kHeader, kRecord };
  struct Case {
    const char* what;
    void (*damage)(ZpkWriter&);
    Stage stage;
    int kept = 1;  // records read before the bad one, which stay in the set
  };
  const Case cases[] = {
      {"signature", [](ZpkWriter& w) { w.signature = "OmreArcX"; }, kHeader},
      {"version 1", [](ZpkWriter& w) { w.version = 1; }, kHeader},
      {"block below 16", [](ZpkWriter& w) { w.blockSize = 15; }, kHeader},
      {"block past the file", [](ZpkWriter& w) { w.blockSize = 0x7FFFFFFF; }, kHeader},
      {"negative table size", [](ZpkWriter& w) { w.tableSize = -1; }, kHeader},
      {"table size beyond any inflate", [](ZpkWriter& w) { w.tableSize = 0x7FFFFFFF; }, kHeader},
      {"table bigger than its data", [](ZpkWriter& w) { w.tableSize = 1; }, kHeader},
      {"more records than the table", [](ZpkWriter& w) { w.entryCount = 3; }, kRecord, 2},
      // The packed table inflates to less than its size: the missing tail must not be read as
      // a third record of zeros.
      {"table inflating short",
       [](ZpkWriter& w) {
         w.tableSize = static_cast<int32_t>(w.BuildTable().size()) + 24;
         w.entryCount = 3;
       },
       kHeader},
      // A table can hold no more than its count of the largest records: names no longer than a
      // path, padding within 1,024 bytes.
      {"table larger than its records can be",
       [](ZpkWriter& w) {
         w.Records()[1].name = std::string(1100, 'n');
         w.entryCount = 1;
       },
       kHeader},
      {"records but a count of 0", [](ZpkWriter& w) { w.entryCount = 0; }, kHeader},
      {"name longer than a path", [](ZpkWriter& w) { w.Records()[1].name = std::string(261, 'n'); },
       kRecord},
      {"name longer than padding", [](ZpkWriter& w) { w.Records()[1].nameLength = 9; }, kRecord},
      {"name beyond the table", [](ZpkWriter& w) { w.Records()[1].nameLength = 0x7FFFFFF0; },
       kRecord},
      {"padding beyond the table", [](ZpkWriter& w) { w.Records()[1].paddedLength = 0x10000; },
       kRecord},
      {"negative padding", [](ZpkWriter& w) { w.Records()[1].paddedLength = -8; }, kRecord},
      {"negative size", [](ZpkWriter& w) { w.Records()[1].size = -1; }, kRecord},
      {"negative offset", [](ZpkWriter& w) { w.Records()[1].offset = -1000; }, kRecord},
      {"offset plus size past 32 bits",
       [](ZpkWriter& w) {
         w.dataBase = 0x7FFFFFF0;
         w.Records()[0].offset = 0;
         w.Records()[1].offset = 0x7FFFFFF0;
         w.Records()[1].size = 0x7FFFFFF0;
       },
       kRecord},
  };
  for (const Case& c : cases) {
    ZpkWriter w;
    w.Add("keep.txt", "kept");
    w.Add("second", "2");
    c.damage(w);
    Save(w, "bad.zpk");
    CZPKFactory* factory = new CZPKFactory(m_dir.Path().string());
    omrtest::DebugCapture debug;
    EXPECT_FALSE(factory->Load(0, "bad")) << c.what;
    const std::string path = factory->ArchivePath("bad");
    const std::string message = c.stage == kHeader
                                    ? "ZPKファイルのヘッダ解析に失敗しました。【"
                                    : "ZPKファイルのファイルインフォ解析に失敗しました。【";
    EXPECT_EQ(debug.Text(), message + path + "】\n") << c.what;
    IZPKFile* set = factory->GetFile(0);
    EXPECT_EQ(set->GetNumof(), c.stage == kRecord ? c.kept : 0) << c.what;
    if (c.stage == kRecord) {
      EXPECT_TRUE(set->IsExist("keep")) << c.what;
    }
    factory->Release();
  }
}

// The longest name a path allows loads whole.
TEST_F(ZpkTest, NamesAsLongAsAPathLoad) {
  ZpkWriter w;
  const std::string name = std::string(256, 'n') + ".qnt";  // 260 bytes
  w.Add(name, "long");
  Save(w, "long.zpk");
  omrtest::DebugCapture debug;
  ASSERT_TRUE(m_factory->Load(0, "long")) << debug.Text();
  EXPECT_EQ(Read(m_factory->GetFile(0), name.c_str()), "long");
}

TEST_F(ZpkTest, ShortFilesFailAtTheHeader) {
  std::vector<uint8_t> image = ZpkWriter().Build();
  for (size_t cut : {size_t(0), size_t(10), size_t(27), size_t(30), image.size() - 1}) {
    {
      std::FILE* f = std::fopen((m_dir.Path() / "cut.zpk").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(image.data(), 1, cut, f);
      std::fclose(f);
    }
    omrtest::DebugCapture debug;
    EXPECT_FALSE(m_factory->Load(0, "cut")) << cut;
    EXPECT_TRUE(debug.Contains("ヘッダ解析")) << cut;
  }
}

}  // namespace
