// Tests of the pass registers: set operations, the "PSR" file written after every change, and
// damaged files.
#include "data/pass_register.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/heap_watch.h"
#include "data/store_fixture.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using passregister::CPassRegister;
using namespace storetest;

constexpr const char* kNoName = "ファイル名が登録されていない状態で機能が呼び出されました";

// Gives each test a scratch folder and registers that keep their files in it. m_folder is built
// from m_dir, and members are initialised in the order of their declaration, so m_dir must stay
// declared first. The folder ends in a backslash because the register puts the file name straight
// after it.
class PsrTest : public ::testing::Test {
 protected:
  PsrTest() : m_folder(m_dir.Path().string() + "\\") {}
  fs::path Host(const char* name) const { return m_dir.Path() / name; }
  // Naming the file does not read or create it; the first operation on the register does the load.
  // A test can therefore still plant or remove the file after this call.
  CPassRegister Make(const char* fileName) {
    CPassRegister r(m_folder);
    r.SetFileName(fileName);
    return r;
  }
  omrtest::TempDir m_dir;
  std::string m_folder;
};

// Builds the unpacked body: a count and the integers, then a count and the NUL-terminated texts.
// Nothing is sorted here, so an expected body must list its values in the order the register
// writes them. Body({-2}, {"A", "b"}) is 4 + 4 + 4 + 2 + 2 = 16 bytes.
Bytes Body(std::initializer_list<int32_t> ints, std::initializer_list<const char*> texts) {
  Bytes b;
  PutInt(b, int32_t(ints.size()));
  for (int32_t v : ints) PutInt(b, v);
  PutInt(b, int32_t(texts.size()));
  for (const char* t : texts) PutText(b, t);
  return b;
}

TEST_F(PsrTest, MissingFileNameIsReportedOnEveryCall) {
  omrtest::MessageCapture boxes;
  CPassRegister r(m_folder);
  EXPECT_FALSE(r.AddInt(1));
  EXPECT_FALSE(r.HasString("x"));
  // One box for each of the two calls: a query reports the missing name just as a change does, and
  // its false then says nothing about the set.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.LastText(), kNoName);
}

TEST_F(PsrTest, ChangesRewriteTheFileAtOnce) {
  CPassRegister r = Make("pass.psr");
  EXPECT_FALSE(fs::exists(Host("pass.psr")));
  ASSERT_TRUE(r.AddInt(30));  // a missing file loads as empty sets; the add creates it
  ASSERT_TRUE(r.AddInt(-2));
  ASSERT_TRUE(r.AddString("b"));
  ASSERT_TRUE(r.AddString("A"));
  const Bytes file = ReadHostFile(Host("pass.psr"));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'P', 'S', 'R', 0, 0, 0, 0, 0}));
  // The packed body starts at offset 16, after the tag with its NUL, the version, the raw size and
  // the packed size, four bytes each. 0x78 0xDA is the zlib header of the strongest compression
  // level.
  EXPECT_EQ(file[16], 0x78);
  EXPECT_EQ(file[17], 0xDA);
  EXPECT_EQ(GetInt(file, 12), int32_t(file.size() - 16));
  // The sets are written in order, not as they were added: -2 before 30, and "A" (0x41) before "b"
  // (0x62).
  EXPECT_EQ(UnpackStoreFile(file, "PSR"), Body({-2, 30}, {"A", "b"}));

  EXPECT_TRUE(r.HasInt(30));
  EXPECT_TRUE(r.HasString("A"));
  EXPECT_FALSE(r.HasString("a"));  // bytes, not letters

  // No change: true and nothing written.
  fs::remove(Host("pass.psr"));
  EXPECT_TRUE(r.AddInt(30));
  EXPECT_TRUE(r.RemoveString("absent"));
  EXPECT_FALSE(fs::exists(Host("pass.psr")));

  // The file was removed above, so this also shows that a change writes the whole sets from memory
  // and does not edit what is on disk.
  ASSERT_TRUE(r.RemoveInt(30));
  EXPECT_EQ(UnpackStoreFile(ReadHostFile(Host("pass.psr")), "PSR"), Body({-2}, {"A", "b"}));
  ASSERT_TRUE(r.Clear());
  EXPECT_EQ(UnpackStoreFile(ReadHostFile(Host("pass.psr")), "PSR"), Body({}, {}));
  fs::remove(Host("pass.psr"));
  EXPECT_TRUE(r.Clear());  // already empty: nothing written
  EXPECT_FALSE(fs::exists(Host("pass.psr")));

  // The file is gone at this point, so this register starts empty and writes it anew; the third
  // one can know 5 only by loading that file.
  CPassRegister reread = Make("pass.psr");
  ASSERT_TRUE(reread.AddInt(5));
  CPassRegister third = Make("pass.psr");
  EXPECT_TRUE(third.HasInt(5));
}

TEST_F(PsrTest, RegistersSharingAFileOverwriteEachOther) {
  passregister::CManager manager(m_folder);
  CPassRegister& one = manager.GetRegister(1);
  CPassRegister& two = manager.GetRegister(2);
  // The same number gives the same register, and the references must stay valid while further
  // registers are made, as the test goes on using both.
  EXPECT_EQ(&one, &manager.GetRegister(1));
  one.SetFileName("shared.psr");
  two.SetFileName("shared.psr");
  ASSERT_TRUE(one.AddInt(1));
  ASSERT_TRUE(two.AddInt(2));  // loads the file with 1, but keeps its own sets after that
  ASSERT_TRUE(one.AddInt(3));
  // A register loads once and then trusts its memory. The file goes from {1} to {1, 2}, then the
  // first register, which still holds {1}, adds 3 and writes {1, 3}, so the 2 is lost.
  EXPECT_EQ(UnpackStoreFile(ReadHostFile(Host("shared.psr")), "PSR"), Body({1, 3}, {}));
  EXPECT_FALSE(one.HasInt(2));
  EXPECT_TRUE(two.HasInt(1));
}

TEST_F(PsrTest, DamagedFileBlocksEveryOperationUntilRepaired) {
  const Bytes good = Body({1, 2}, {"x"});
  Bytes noTextCount = Body({1, 2}, {});
  // Cuts off the last four bytes, the text count, so the 16-byte body ends right after its
  // integers.
  noTextCount.resize(noTextCount.size() - 4);
  Bytes textWithoutEnd = good;
  textWithoutEnd.pop_back();
  // Claims 0x7FFFFFFF integers but holds one, so the count has to be checked against the bytes
  // left before it is used.
  Bytes hugeCount;
  PutInt(hugeCount, 0x7FFFFFFF);
  PutInt(hugeCount, 1);
  // Bodies damaged by hand are still packed properly with true sizes, so those cases get past the
  // header and reach the reading of the body. The last three cases keep a good body and falsify a
  // size field instead.
  const struct {
    const char* what;
    PackedImage image;
  } cases[] = {
      {"tag", {"PSX", 0, good, {}, {}, 0}},
      {"version", {"PSR", 2, good, {}, {}, 0}},
      {"no text count", {"PSR", 0, noTextCount, {}, {}, 0}},
      {"text without end", {"PSR", 0, textWithoutEnd, {}, {}, 0}},
      {"integer count past the body", {"PSR", 0, hugeCount, {}, {}, 0}},
      {"raw size past any inflate", {"PSR", 0, good, 0x7FFFFFFF, {}, 0}},
      {"packed size past the file", {"PSR", 0, good, {}, 1000, 0}},
      {"negative packed size", {"PSR", 0, good, {}, -1, 0}},
  };
  omrtest::MessageCapture boxes;
  for (const auto& c : cases) {
    const Bytes file = c.image.Build();
    WriteHostFile(Host("bad.psr"), file);
    // A new register for each case, so that no load state carries over from the one before.
    CPassRegister r = Make("bad.psr");
    EXPECT_FALSE(r.AddInt(9)) << c.what;
    EXPECT_FALSE(r.HasInt(1)) << c.what;
    EXPECT_FALSE(r.IsLoaded()) << c.what;
    EXPECT_EQ(ReadHostFile(Host("bad.psr")), file) << c.what;  // nothing written meanwhile
  }
  EXPECT_EQ(boxes.Count(), 0u);

  WriteHostFile(Host("bad.psr"), PackedImage{"PSR", 0, good, {}, {}, 0}.Build());
  CPassRegister r = Make("bad.psr");
  EXPECT_TRUE(r.HasString("x"));
}

TEST_F(PsrTest, EmptyFilesAndSizesLoadAsNothing) {
  WriteHostFile(Host("empty.psr"), {});
  CPassRegister r = Make("empty.psr");
  EXPECT_TRUE(r.Load());
  // The packed body holds a 1, but the raw size says 0. That counts as a successful load of
  // nothing, so the 1 is not found and the register is still loaded.
  WriteHostFile(Host("raw0.psr"), PackedImage{"PSR", 0, Body({1}, {}), 0, {}, 0}.Build());
  CPassRegister raw0 = Make("raw0.psr");
  EXPECT_FALSE(raw0.HasInt(1));
  EXPECT_TRUE(raw0.IsLoaded());
}

TEST_F(PsrTest, FolderAndPathRules) {
  // The separator is added only where the name lacks one, and an empty save folder gives an empty
  // result instead of a path relative to nothing.
  EXPECT_EQ(passregister::MakeRegisterFolder("C:\\Save\\", "SaveData"), "C:\\Save\\SaveData\\");
  EXPECT_EQ(passregister::MakeRegisterFolder("C:\\Save\\", "Data\\"), "C:\\Save\\Data\\");
  EXPECT_EQ(passregister::MakeRegisterFolder("", "SaveData"), "");
  CPassRegister noFolder("");
  noFolder.SetFileName("x.psr");
  EXPECT_EQ(noFolder.GetFilePath(), "");
  omrtest::MessageCapture boxes;
  EXPECT_FALSE(noFolder.AddInt(1));  // the path cannot be built: refused without a box
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PsrTest, UnwritableFileShowsTheSaveBoxAndKeepsTheChange) {
  omrtest::MessageCapture boxes;
  CPassRegister r = Make("nofolder\\x.psr");
  EXPECT_FALSE(r.AddInt(4));
  EXPECT_EQ(boxes.LastText(),
            "セーブファイル【 " + m_folder + "nofolder\\x.psr 】\nの保存に失敗しました");
  // The add answered false, yet the value is in the set: false here means that the file was not
  // written, not that the change was undone.
  EXPECT_TRUE(r.HasInt(4));
}

// No memory for the packed image: the failed save is said on the debug output and shown, as a
// failed write is, and no file is written.
TEST_F(PsrTest, AnImageThatCannotBeMadeIsSaidAndShown) {
  CPassRegister r = Make("big.psr");
  const std::string key(1 << 20, 'k');
  omrtest::MessageCapture boxes;
  omrtest::DebugCapture debug;
  {
    // The body (two counts and the key, 1 MiB + 9 bytes) grows its buffer to 2 MiB + 16 bytes;
    // the packer asks for twice the body and 1,024 bytes more, which is refused.
    const omrtest::RefuseLargeAllocations refuse((2 << 20) + 512);
    EXPECT_FALSE(r.AddString(key));
  }
  EXPECT_FALSE(fs::exists(Host("big.psr")));
  EXPECT_EQ(boxes.LastText(), "セーブファイル【 " + m_folder + "big.psr 】\nの保存に失敗しました");
  EXPECT_TRUE(debug.Contains("セーブファイルの保存に失敗しました【 " + Host("big.psr").string() +
                             " 】: 保存するデータを作れません"))
      << debug.Text();
}

TEST_F(PsrTest, ComponentReplacesTheManager) {
  ASSERT_TRUE(CreatePassRegister(m_folder));
  passregister::CManager* manager = passregister::GetPassRegisterManager();
  ASSERT_NE(manager, nullptr);
  manager->GetRegister(0).SetFileName("c.psr");
  ASSERT_TRUE(manager->GetRegister(0).AddString("key"));
  ASSERT_TRUE(CreatePassRegister(m_folder));
  // Fetched again because the earlier pointer belongs to the manager just replaced. The new
  // register has lost its file name, but the key comes back from the file once the name is set.
  CPassRegister& fresh = passregister::GetPassRegisterManager()->GetRegister(0);
  EXPECT_TRUE(fresh.GetFileName().empty());
  fresh.SetFileName("c.psr");
  EXPECT_TRUE(fresh.HasString("key"));
  passregister::DestroyPassRegister();
  EXPECT_EQ(passregister::GetPassRegisterManager(), nullptr);
}

}  // namespace
