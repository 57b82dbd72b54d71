// The 3-D archive: opening, lookups in any letter case, links, stored and inflated reads, and
// damaged indexes, blocks and streams that must fail cleanly.
#include "engine3d/core/vqr_loader.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_resolver.h"
#include "support/engine3d/vqr_writer.h"
#include "support/memory_limited_child.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using murlengine::CVQRLoader;
using omrtest::VqrArchive;
using omrtest::VqrEntry;
using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A run of bytes that deflates well but not to nothing.
Bytes Pattern(size_t n) {
  Bytes out(n);
  // Multiples of 7 repeat every 256 bytes, and the shifted index changes the pattern every 32:
  // byte 31 is 217 ^ 0 = 217, byte 32 is 224 ^ 1 = 225.
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t((i * 7) ^ (i >> 5));
  return out;
}

// The bytes of a read, or nullopt for null; the buffer is released.
std::optional<Bytes> Take(IMemory* memory) {
  // Null and an empty buffer stay apart here: null gives nullopt, while a buffer of size 0 gives
  // an empty vector. The damaged-entry cases below depend on that difference.
  if (!memory) return std::nullopt;
  const auto* p = static_cast<const uint8_t*>(memory->GetPtr());
  Bytes bytes(p, p + memory->GetSize());
  memory->Release();
  return bytes;
}

class VqrLoaderTest : public ::testing::Test {
 protected:
  // Writes the archive into the test's folder and answers its game path.
  std::string Save(const Bytes& bytes, const std::string& name = "3DData.qzr") {
    // Saves under the default name overwrite each other, so a test that needs two archives at once
    // passes a name for one of them.
    EXPECT_TRUE(omrtest::SaveVqr(m_dir.Path() / name, bytes));
    return platform::HostToGamePath((m_dir.Path() / name).string());
  }
  std::string Save(const VqrArchive& archive) { return Save(omrtest::MakeVqr(archive)); }

  omrtest::TempDir m_dir;
  CVQRLoader m_loader;
};

TEST_F(VqrLoaderTest, EveryVersionReadsStoredAndInflatedEntriesInAnyCase) {
  for (int32_t version : {0, 1, 2}) {
    SCOPED_TRACE(version);
    VqrArchive a;
    a.version = version;
    a.entries = {VqrEntry::Stored("Model\\A.pol", Text("stored bytes")),
                 VqrEntry::Zlb("Model\\B.mot", Pattern(5000))};
    a.entries[1].type = omrtest::kVqrZlb;
    a.entries.push_back(VqrEntry::Stored("Tex\\C.png", Text("other stored kind")));
    a.entries.back().type = omrtest::kVqrStoredOther;
    const std::string path = Save(a);
    ASSERT_TRUE(m_loader.Open(path));
    EXPECT_EQ(m_loader.GetPath(), path);
    for (const char* name : {"Model\\A.pol", "model\\a.POL", "MODEL\\A.POL"}) {
      EXPECT_TRUE(m_loader.Exists(name)) << name;
      EXPECT_EQ(Take(m_loader.Read(name)), Text("stored bytes")) << name;
    }
    EXPECT_EQ(Take(m_loader.Read("model\\b.mot")), Pattern(5000));
    EXPECT_EQ(Take(m_loader.Read("TEX\\c.PNG")), Text("other stored kind"));
    EXPECT_FALSE(m_loader.Exists("Model\\A.po"));
    EXPECT_FALSE(m_loader.HasLink("Model\\A.pol"));
    EXPECT_EQ(m_loader.GetLink("Model\\A.pol"), "");
  }
}

TEST_F(VqrLoaderTest, LinksTakeOneStepToTheEntryTheyName) {
  VqrArchive a;
  a.version = 2;
  a.entries = {VqrEntry::Zlb("Tex\\Base.png", Pattern(300)),
               VqrEntry::Link("Model\\Copy.png", "TEX\\base.PNG"),
               VqrEntry::Link("Model\\Lost.png", "Tex\\Nothing.png"),
               // Holds bytes of its own and links on: reading through it must stop there.
               VqrEntry::Stored("Tex\\Middle.png", Text("middle")),
               VqrEntry::Link("Model\\Chain.png", "Tex\\Middle.png")};
  a.entries[3].link = "Tex\\Base.png";
  ASSERT_TRUE(m_loader.Open(Save(a)));
  EXPECT_TRUE(m_loader.HasLink("model\\copy.png"));
  EXPECT_EQ(m_loader.GetLink("model\\copy.png"), "TEX\\base.PNG");  // as stored
  EXPECT_EQ(Take(m_loader.Read("Model\\Copy.png")), Pattern(300));
  // HasLink tells only that the entry names a target. The target's absence shows up at Read, which
  // gives null.
  EXPECT_TRUE(m_loader.HasLink("Model\\Lost.png"));
  EXPECT_EQ(Take(m_loader.Read("Model\\Lost.png")), std::nullopt);
  // Chain leads to Middle and takes Middle's own bytes. Read directly, Middle follows its link
  // instead and gives the 300 bytes of Base, so a link goes before the entry's own data, but only
  // for the name that was asked for.
  EXPECT_EQ(Take(m_loader.Read("Model\\Chain.png")), Text("middle"));
  EXPECT_EQ(Take(m_loader.Read("Tex\\Middle.png")), Pattern(300));
  EXPECT_FALSE(m_loader.HasLink("Tex\\Base.png"));
  EXPECT_EQ(m_loader.GetLink("Tex\\Missing.png"), "");
}

TEST_F(VqrLoaderTest, DamagedEntriesReadAsNullAndEmptyOnesAsEmpty) {
  struct Case {
    const char* name;
    VqrEntry entry;
    std::optional<Bytes> expected;
  };
  // Starts from a sound entry that packs 100 bytes and lets the case spoil just what its name
  // says, so a null result can be put down to that change.
  auto zlb = [](const char* name, auto change) {
    VqrEntry e = VqrEntry::Zlb(name, Pattern(100));
    change(e);
    return e;
  };
  auto stored = [](const char* name, auto change) {
    VqrEntry e = VqrEntry::Stored(name, Text("0123456789"));
    change(e);
    return e;
  };
  // Packed sizes 0 and -1 read as empty and not as damaged, whereas a stored size is empty at 0
  // and fails at -5. The unpacked size must match the stream exactly: for 100 bytes, both 99 and
  // 101 fail.
  std::vector<Case> cases = {
      {"packed size 0 is empty", zlb("a", [](VqrEntry& e) { e.packedSize = 0; }), Bytes{}},
      {"packed size -1 is empty", zlb("b", [](VqrEntry& e) { e.packedSize = -1; }), Bytes{}},
      {"stored size 0 is empty", stored("c", [](VqrEntry& e) { e.size = 0; }), Bytes{}},
      {"empty stream of nothing", zlb("d", [](VqrEntry& e) { e.data.clear(); }), Bytes{}},
      {"block version 1", zlb("e", [](VqrEntry& e) { e.blockVersion = 1; }), std::nullopt},
      {"tag ZLX", zlb("f", [](VqrEntry& e) { e.zlbTag = "ZLX"; }), std::nullopt},
      {"type 3", stored("g", [](VqrEntry& e) { e.type = 3; }), std::nullopt},
      {"unpacked size -1", zlb("h", [](VqrEntry& e) { e.unpackedSize = -1; }), std::nullopt},
      {"stream one byte short", zlb("i", [](VqrEntry& e) { e.unpackedSize = 101; }), std::nullopt},
      {"stream one byte long", zlb("j", [](VqrEntry& e) { e.unpackedSize = 99; }), std::nullopt},
      {"2^31-1 from 10 packed bytes",
       zlb("k",
           [](VqrEntry& e) {
             e.stream = Bytes(10, 0x78);
             // Deflate expands by about 1032 to 1 at most, so ten bytes can never fill the
             // 2147483647 claimed here.
             e.unpackedSize = INT_MAX;
           }),
       std::nullopt},
      {"damaged stream",
       zlb("l", [](VqrEntry& e) { e.stream = Bytes{0x78, 0x9C, 0xFF, 0xFF, 0x00, 0x01, 0x02}; }),
       std::nullopt},
      {"packed size past the end", zlb("m", [](VqrEntry& e) { e.packedSize = 1 << 20; }),
       std::nullopt},
      {"stored size -5", stored("n", [](VqrEntry& e) { e.size = -5; }), std::nullopt},
      {"stored size past the end", stored("o", [](VqrEntry& e) { e.size = 1 << 20; }),
       std::nullopt},
      {"negative offset", stored("p", [](VqrEntry& e) { e.offset = -4; }), std::nullopt},
      {"whole stored", stored("r", [](VqrEntry&) {}), Text("0123456789")},
  };
  // All cases share one archive, so the damaged entries must neither stop it from opening nor
  // spoil the whole entry at the end of the list.
  VqrArchive a;
  for (const Case& c : cases) a.entries.push_back(c.entry);
  // The last entry points exactly at the end of the file; its place is known once written.
  a.entries.push_back(VqrEntry::Stored("at-end", Text("xyz")));
  // The first pass only measures the file. The second leaves out the three data bytes and uses the
  // shortened length as the offset: if the first file had 1000 bytes, the second has 997 and the
  // offset is 997.
  a.entries.back().offset = 0;
  const Bytes first = omrtest::MakeVqr(a);
  a.entries.back().writeData = false;
  a.entries.back().offset = int32_t(first.size() - 3);
  const Bytes bytes = omrtest::MakeVqr(a);
  ASSERT_EQ(bytes.size(), first.size() - 3);
  ASSERT_TRUE(m_loader.Open(Save(bytes)));
  for (const Case& c : cases) EXPECT_EQ(Take(m_loader.Read(c.entry.name)), c.expected) << c.name;
  // Exists answers true for an entry whose data cannot be read, so it is no promise that Read will
  // succeed.
  EXPECT_TRUE(m_loader.Exists("at-end"));
  EXPECT_EQ(Take(m_loader.Read("at-end")), std::nullopt) << "offset = file size";
}

// Each refusal also names the archive and the step that failed in one debug line.
TEST_F(VqrLoaderTest, BadHeadersAreRefusedAndLeaveNoArchive) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* step;  // the debug line's words before the archive's name
  };
  auto with = [](auto change) {
    VqrArchive a;
    a.entries = {VqrEntry::Stored("x", Text("x"))};
    change(a);
    return omrtest::MakeVqr(a);
  };
  const char* header = "VQRファイルのヘッダ解析に失敗しました。";
  const char* index = "VQRファイルのインデックス解析に失敗しました。";
  // The header takes 12 bytes, so a file of 10 fails as a header, while one of 14 has a whole
  // header and two bytes of its first entry and fails as an index. A count of INT_MAX passes the
  // header step and fails in the index too.
  const std::vector<Case> cases = {
      {"version 3", with([](VqrArchive& a) { a.version = 3; }), header},
      {"version -1", with([](VqrArchive& a) { a.version = -1; }), header},
      {"signature VQRX", with([](VqrArchive& a) { a.signature = "VQRX"; }), header},
      {"signature VQ", with([](VqrArchive& a) { a.signature = "VQ"; }), header},
      {"cut in the signature", with([](VqrArchive& a) { a.keepBytes = 3; }), header},
      {"cut before the count", with([](VqrArchive& a) { a.keepBytes = 10; }), header},
      {"absurd count", with([](VqrArchive& a) { a.count = INT_MAX; }), index},
      {"cut in the entry", with([](VqrArchive& a) { a.keepBytes = 14; }), index},
      {"empty file", Bytes{}, header},
  };
  const std::string good = Save(with([](VqrArchive&) {}), "good.qzr");
  for (const Case& c : cases) {
    // A sound archive is opened before each bad one, so the empty path and the null read prove
    // that a failed Open drops the earlier archive.
    ASSERT_TRUE(m_loader.Open(good)) << c.name;
    const std::string path = Save(c.bytes);
    // Capture begins after the sound Open, so that just the refusal's output is compared. The
    // comparison also fails on a second message.
    omrtest::DebugCapture debug;
    EXPECT_FALSE(m_loader.Open(path)) << c.name;
    EXPECT_EQ(m_loader.GetPath(), "") << c.name;
    EXPECT_EQ(Take(m_loader.Read("x")), std::nullopt) << c.name;
    EXPECT_EQ(debug.Pieces(), std::vector<std::string>{std::string(c.step) + "【" + path + "】\n"})
        << c.name;
  }
  omrtest::DebugCapture debug;
  const std::string none = platform::HostToGamePath((m_dir.Path() / "none.qzr").string());
  EXPECT_FALSE(m_loader.Open(none));
  EXPECT_FALSE(m_loader.Open(""));
  EXPECT_EQ(debug.Pieces(),
            (std::vector<std::string>{"VQRファイルのオープンに失敗しました。【" + none + "】\n",
                                      "VQRファイルのオープンに失敗しました。【】\n"}));
}

TEST_F(VqrLoaderTest, AnIndexCutInTheThirdEntryKeepsTheFirstTwoButReadsNothing) {
  VqrArchive a;
  a.entries = {VqrEntry::Stored("One.pol", Text("1")), VqrEntry::Stored("Two.pol", Text("2")),
               VqrEntry::Stored("Three.pol", Text("3"))};
  // Built before keepBytes is set, so the same entries can be reopened uncut at the end.
  const Bytes whole = omrtest::MakeVqr(a);
  // Header 12 bytes; entries 1 and 2 take 12 + 8 bytes each; cut after entry 3's offset field.
  a.keepBytes = 12 + 20 + 20 + 4;
  ASSERT_FALSE(m_loader.Open(Save(omrtest::MakeVqr(a))));
  // Lookups are answered from the entries read before the cut, yet Read gives null. The later Open
  // replaces this partial index with the full one.
  EXPECT_TRUE(m_loader.Exists("one.pol"));
  EXPECT_TRUE(m_loader.Exists("TWO.POL"));
  EXPECT_FALSE(m_loader.Exists("Three.pol"));
  EXPECT_EQ(Take(m_loader.Read("One.pol")), std::nullopt);
  ASSERT_TRUE(m_loader.Open(Save(whole)));
  EXPECT_EQ(Take(m_loader.Read("Three.pol")), Text("3"));
}

#if !defined(__SANITIZE_ADDRESS__)
/* A child process opens, under an address-space limit, an archive whose index needs far more
   than the limit leaves: the open fails with the index message naming the archive, as for a
   damaged index, drops what it had read, and the process goes on (exit 0). */
TEST_F(VqrLoaderTest, AnIndexLargerThanTheMemoryLeftFailsWithItsMessage) {
  // 700 entries named by 64 KiB each (45 MB of index), written a piece at a time.
  const int32_t count = 700;
  VqrArchive header;
  header.count = count;
  const std::string path = Save(omrtest::MakeVqr(header));
  {
    std::ofstream file(m_dir.Path() / "3DData.qzr", std::ios::binary | std::ios::app);
    const char fields[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};  // offset 0, size 0, stored
    for (int32_t i = 0; i < count; ++i) {
      // The number in front keeps the names different. Equal names would be dropped as duplicates
      // and the index would not grow. Each entry takes 12 + 65537 bytes, so 700 make 45884300
      // bytes against the 16777216 passed for the child.
      std::string name = std::to_string(i);
      name.resize(65536, 'n');
      file.write(fields, sizeof fields);
      file.write(name.c_str(), std::streamsize(name.size() + 1));  // with its NUL
    }
    ASSERT_TRUE(file.good());
  }
  const std::string end = omrtest::RunWithLittleMemory(size_t(16) << 20, [&] {
    omrtest::DebugCapture debug;
    if (m_loader.Open(path)) return 1;
    const std::vector<std::string> told{"VQRファイルのインデックス解析に失敗しました。【" + path +
                                        "】\n"};
    // The index must be empty here, unlike after a cut archive, where the entries already read
    // stay.
    return debug.Pieces() != told ? 2 : !m_loader.GetIndex().empty() ? 3 : 0;
  });
  EXPECT_EQ(end, "exit 0");  // 1: opened after all; 2: another message; 3: index kept
}
#endif

TEST_F(VqrLoaderTest, TheFirstOfNamesEqualButForCaseStays) {
  VqrArchive a;
  a.entries = {VqrEntry::Stored("a.png", Text("first")), VqrEntry::Stored("A.PNG", Text("second"))};
  ASSERT_TRUE(m_loader.Open(Save(a)));
  // The second entry is dropped at Open and not merely hidden, so the index has one entry and a
  // third spelling of the name gives the first one's bytes.
  EXPECT_EQ(m_loader.GetIndex().size(), 1u);
  EXPECT_EQ(Take(m_loader.Read("A.png")), Text("first"));
}

TEST_F(VqrLoaderTest, ANeverOpenedLoaderFindsNothing) {
  EXPECT_FALSE(m_loader.Exists("a.png"));
  EXPECT_FALSE(m_loader.HasLink("a.png"));
  EXPECT_EQ(m_loader.GetLink("a.png"), "");
  EXPECT_EQ(Take(m_loader.Read("a.png")), std::nullopt);
}

TEST_F(VqrLoaderTest, TwoThreadsReadingAtOnceGetTheSameBytes) {
  VqrArchive a;
  a.entries = {VqrEntry::Zlb("Packed.mot", Pattern(4096)),
               VqrEntry::Stored("Plain.pol", Pattern(777))};
  ASSERT_TRUE(m_loader.Open(Save(a)));
  // Mismatches are counted in an int that belongs to one thread, so the counters need no lock.
  // They are read only after both joins.
  auto reader = [this](const char* name, const Bytes& expected, int& wrong) {
    for (int i = 0; i < 1000; ++i)
      if (Take(m_loader.Read(name)) != expected) ++wrong;
  };
  int wrongPacked = 0, wrongPlain = 0;
  // std::thread copies its arguments, so the counters go through std::ref to reach the locals. One
  // thread inflates while the other reads stored bytes, both through the same loader.
  std::thread first(reader, "Packed.mot", Pattern(4096), std::ref(wrongPacked));
  std::thread second(reader, "plain.POL", Pattern(777), std::ref(wrongPlain));
  first.join();
  second.join();
  EXPECT_EQ(wrongPacked, 0);
  EXPECT_EQ(wrongPlain, 0);
}

}  // namespace
