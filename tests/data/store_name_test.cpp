// Tests of the rules every store shares: file names from scripts or define data stay inside
// their folder, and a damaged file is kept aside before a new one replaces it.
#include "data/store_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/common_system_data.h"
#include "data/msg_skip.h"
#include "data/pass_register.h"
#include "data/store_fixture.h"
#include "data/vs_file.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using namespace storetest;

// The scratch folder holds "game", the current folder (as in a run); every refused name below
// would reach "out.dat" beside it.
class StoreNameTest : public ::testing::Test {
 protected:
  std::vector<std::string> RefusedNames() const {
    const std::string outside = platform::HostToGamePath((m_dir.Path() / "out.dat").string());
    return {"..\\out.dat", "sub\\..\\..\\out.dat", "../out.dat", outside, "C:\\out.dat"};
  }
  bool Escaped() const { return fs::exists(m_dir.Path() / "out.dat"); }

  omrtest::TempDir m_dir;
  ScopedCurrentFolder m_current{MakeGameFolder(m_dir.Path())};

 private:
  static fs::path MakeGameFolder(const fs::path& root) {
    fs::create_directories(root / "game" / "sub");
    return root / "game";
  }
};

TEST_F(StoreNameTest, NamesLeavingTheFolderFailAsAMissingFile) {
  for (const std::string& name : RefusedNames()) {
    SCOPED_TRACE(name);
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;

    vsfile::CVSFile vsf;
    EXPECT_FALSE(vsf.OpenWrite(name));
    EXPECT_FALSE(vsf.WriteInt(1));
    EXPECT_TRUE(vsf.Close());
    EXPECT_FALSE(vsf.OpenRead(name));

    commonsystemdata::CCommonSystemData csd;
    csd.SetFileName(name);
    csd.SetInt("a", 1);
    EXPECT_TRUE(csd.Load());  // as for a missing file: nothing read
    EXPECT_FALSE(csd.Save());

    passregister::CPassRegister reg(platform::HostToGamePath(fs::current_path().string()) + "\\");
    reg.SetFileName(name);
    EXPECT_FALSE(reg.AddInt(1));  // loads as no file, then the save is refused

    EXPECT_EQ(msgskip::MakeMsgSkipPath("\\save\\", "SaveData", name), "");

    EXPECT_FALSE(Escaped());
    EXPECT_EQ(boxes.Count(), 0u);
    // One line for each refused call.
    const std::vector<std::string> callers = {"VSFile.OpenWrite",
                                              "VSFile.OpenRead",
                                              "CommonSystemData.Load",
                                              "CommonSystemData.Save",
                                              "PassRegister.Load",
                                              "PassRegister.Save",
                                              "MsgSkip"};
    const std::string text = debug.Text();
    size_t at = 0;
    for (const std::string& caller : callers) {
      const std::string line =
          caller + "：セーブフォルダの外を指すファイル名【 " + name + " 】は使えません\n";
      const size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << caller << "\n" << text;
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_EQ(at, text.size()) << text;
  }
}

TEST_F(StoreNameTest, NamesInsideTheFolderAreUsed) {
  EXPECT_EQ(msgskip::MakeMsgSkipPath("\\save", "SaveData", "pre_"),
            "\\save\\SaveData\\pre_MsgSkip.msk");
  EXPECT_EQ(msgskip::MakeMsgSkipPath("\\save\\", "SaveData\\", "sub\\"),
            "\\save\\SaveData\\sub\\MsgSkip.msk");
  omrtest::DebugCapture debug;
  vsfile::CVSFile vsf;
  ASSERT_TRUE(vsf.OpenWrite("sub\\..a.dat"));  // dots inside a name are no parent folder
  ASSERT_TRUE(vsf.WriteInt(5));
  ASSERT_TRUE(vsf.Close());
  EXPECT_TRUE(fs::exists(fs::current_path() / "sub" / "..a.dat"));
  EXPECT_EQ(debug.Text(), "");
}

// ===== damaged files kept aside =====

// One store under test: its file's host path, a load, a change and a save.
struct KeptStore {
  const char* what;
  const char* name;
  Bytes damaged;     // the file as found
  bool damagedFile;  // whether the store must keep it aside
};

Bytes MskFile(int32_t count, Bytes bits, std::string_view tag = "MSK") {
  Bytes b;
  PutText(b, tag);
  PutInt(b, 0);
  PutText(b, "");
  PutInt(b, count);
  PutInt(b, int32_t(bits.size()));
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

// Loads the file into the store of its kind, changes it and saves; answers the save's result.
bool LoadChangeSave(const KeptStore& c) {
  if (std::string_view(c.name).ends_with(".csd")) {
    commonsystemdata::CCommonSystemData csd;
    csd.SetFileName(c.name);
    csd.Load();
    csd.SetInt("new", 1);
    return csd.Save();
  }
  msgskip::CMsgSkip msk;
  msk.SetMsgSkipFile(8, c.name);
  msk.MarkMessageRead(0);
  return msk.Save();
}

TEST_F(StoreNameTest, UnreadableOrDamagedFilesAreKeptAsBad) {
  Bytes csdBody;
  PutInt(csdBody, 1);
  PutText(csdBody, "a"), PutInt(csdBody, 7), PutInt(csdBody, 9);  // type 7: damaged body
  const KeptStore cases[] = {
      {"csd empty (unreadable)", "s.csd", {}, true},
      {"csd wrong tag", "s.csd", PackedImage{"CSX", 0, {1, 0, 0, 0}, {}, {}, 0}.Build(), true},
      {"csd damaged body", "s.csd", PackedImage{"CSD", 0, csdBody, {}, {}, 0}.Build(), true},
      {"csd sound", "s.csd", PackedImage{"CSD", 0, {0, 0, 0, 0}, {}, {}, 0}.Build(), false},
      {"msk empty (unreadable)", "m.msk", {}, true},
      {"msk wrong tag", "m.msk", MskFile(8, {0xFF}, "MSX"), true},
      {"msk more bytes than its count", "m.msk", MskFile(8, {0xFF, 0xFF}), true},
      {"msk sound", "m.msk", MskFile(8, {0x01}), false},
      // A file of a program with more messages is sound: its flags are dropped, not damaged.
      {"msk of a longer program", "m.msk", MskFile(64, {0xFF, 0xFF}), false},
  };
  for (const KeptStore& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(c.name);
    fs::remove(std::string(c.name) + ".bad");
    WriteHostFile(c.name, c.damaged);
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;
    ASSERT_TRUE(LoadChangeSave(c));
    const std::string kept = std::string(c.name) + ".bad";
    EXPECT_EQ(fs::exists(kept), c.damagedFile);
    EXPECT_NE(ReadHostFile(c.name), c.damaged);  // the new file was written
    if (c.damagedFile) {
      EXPECT_EQ(ReadHostFile(kept), c.damaged);
      EXPECT_TRUE(
          debug.Contains("読み込めなかったセーブファイルを【 " + kept + " 】として残しました"))
          << debug.Text();
    }
    // Once kept, the next save simply replaces the new file.
    if (c.damagedFile) {
      const Bytes keptBytes = ReadHostFile(kept);
      ASSERT_TRUE(LoadChangeSave(c));
      EXPECT_EQ(ReadHostFile(kept), keptBytes);
    }
  }
}

// The failure is also said on the debug output with its reason; a kind and reason are said once
// a process, so only the first store's line can be looked for.
TEST_F(StoreNameTest, ADamagedFileThatCannotBeKeptIsNotOverwritten) {
  bool first = true;
  for (const char* name : {"s.csd", "m.msk"}) {
    SCOPED_TRACE(name);
    const Bytes damaged = {'x', 'y', 'z'};
    WriteHostFile(name, damaged);
    fs::create_directories(std::string(name) + ".bad" + "/inside");  // a folder in the way
    omrtest::MessageCapture boxes;
    omrtest::DebugCapture debug;
    EXPECT_FALSE(LoadChangeSave({name, name, damaged, true}));
    EXPECT_EQ(ReadHostFile(name), damaged);
    EXPECT_EQ(boxes.LastText(),
              "セーブファイル【 " + std::string(name) + " 】\nの保存に失敗しました");
    if (first)
      EXPECT_TRUE(debug.Contains("セーブファイルの保存に失敗しました【 " +
                                 platform::HostPathText(name) + " 】: " + std::strerror(EISDIR)))
          << debug.Text();
    first = false;
  }
}

}  // namespace
