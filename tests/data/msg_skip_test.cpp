// Tests of the read-message flags: bit layout, the "MSK" file and programs whose message count
// changed.
#include "data/msg_skip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/store_fixture.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using msgskip::CMsgSkip;
using namespace storetest;

// Gives each test a scratch folder and a builder for MSK images, so that a test can both plant a
// file for the store to load and state the exact bytes a save must produce.
class MskTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (m_dir.Path() / name).string(); }
  // An MSK file with the given fields.
  Bytes File(std::string_view text, int32_t count, Bytes bits, std::string_view tag = "MSK",
             int32_t version = 0, std::optional<int32_t> byteLength = {}) {
    Bytes b;
    PutText(b, tag);
    PutInt(b, version);
    PutText(b, text);
    PutInt(b, count);
    // The length field follows the real flag bytes unless a test overrides it, which lets a file
    // claim a false length while its flags stay as given.
    PutInt(b, byteLength.value_or(int32_t(bits.size())));
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
  }
  omrtest::TempDir m_dir;
};

TEST_F(MskTest, BitsRunMostSignificantFirstAndSaveAsTheFile) {
  CMsgSkip s;
  ASSERT_TRUE(s.SetMsgSkipFile(10, PathOf("MsgSkip.msk")));
  EXPECT_EQ(s.GetBits().size(), 2u);
  s.MarkMessageRead(0);
  s.MarkMessageRead(9);
  s.MarkMessageRead(-1);  // out of range: ignored
  s.MarkMessageRead(10);
  // Message 0 is the top bit of byte 0, 0x80. Message 9 falls in byte 9 / 8 = 1 at bit 9 % 8 = 1
  // from the top, so 0x80 >> 1 = 0x40.
  EXPECT_EQ(s.GetBits(), (Bytes{0x80, 0x40}));
  EXPECT_TRUE(s.IsMessageRead(9));
  EXPECT_FALSE(s.IsMessageRead(8));
  EXPECT_FALSE(s.IsMessageRead(10));
  EXPECT_FALSE(s.IsMessageRead(-1));
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(ReadHostFile(PathOf("MsgSkip.msk")), File("", 10, {0x80, 0x40}));

  // A second initialisation is ignored.
  EXPECT_TRUE(s.SetMsgSkipFile(100, PathOf("other.msk")));
  // The second call answers true yet changes nothing, so its result does not tell a caller that
  // the new count was dropped.
  EXPECT_EQ(s.GetMessageCount(), 10);
}

TEST_F(MskTest, NothingWorksBeforeInitialisationAndNoMessagesTouchNoFile) {
  CMsgSkip s;
  s.MarkMessageRead(0);
  EXPECT_FALSE(s.IsMessageRead(0));
  CMsgSkip none;
  ASSERT_TRUE(none.SetMsgSkipFile(0, PathOf("none.msk")));
  EXPECT_TRUE(none.Save());
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.msk")));
}

TEST_F(MskTest, ChangedMessageCountsKeepOrClearTheFlags) {
  WriteHostFile(PathOf("m.msk"), File("carried", 10, {0xC0, 0x40}));
  CMsgSkip more;
  ASSERT_TRUE(more.SetMsgSkipFile(20, PathOf("m.msk")));
  // 0xC0 marks messages 0 and 1, and 0x40 in the second byte marks message 9. Twenty messages need
  // three bytes, so the two stored ones are kept and a zero byte follows.
  EXPECT_EQ(more.GetBits(), (Bytes{0xC0, 0x40, 0x00}));
  EXPECT_TRUE(more.IsMessageRead(1));
  EXPECT_FALSE(more.IsMessageRead(19));
  EXPECT_EQ(more.GetCarriedText(), "carried");
  ASSERT_TRUE(more.Save());  // the text goes back unchanged, with the new count
  EXPECT_EQ(ReadHostFile(PathOf("m.msk")), File("carried", 20, {0xC0, 0x40, 0x00}));

  WriteHostFile(PathOf("m.msk"), File("", 10, {0xC0, 0x40}));
  CMsgSkip fewer;
  ASSERT_TRUE(fewer.SetMsgSkipFile(5, PathOf("m.msk")));  // the failed load is not reported
  EXPECT_FALSE(fewer.Load());                             // 1 byte needed, 2 stored
  // The flags are dropped whole, not cut to length: messages 0 and 1 still exist among the five,
  // but their marks are lost too.
  EXPECT_EQ(fewer.GetBits(), Bytes{0x00});
}

TEST_F(MskTest, DamagedFilesAreRefusedSilently) {
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"tag", File("", 8, {0xFF}, "MSX")},
      {"version", File("", 8, {0xFF}, "MSK", 1)},
      {"zero byte length", File("", 8, {0xFF}, "MSK", 0, 0)},
      {"negative byte length", File("", 8, {0xFF}, "MSK", 0, -1)},
      {"byte length past the file", File("", 8, {0xFF}, "MSK", 0, 0x7FFFFFFF)},
      {"negative stored count", File("", -8, {0xFF})},
      {"text without end", Bytes{'M', 'S', 'K', 0, 0, 0, 0, 0, 'a', 'b'}},
  };
  // Declared outside the loop so that a box from any case is counted. Setting a damaged file still
  // answers true; the failure shows in Load and in the cleared flags.
  omrtest::MessageCapture boxes;
  for (const auto& c : cases) {
    WriteHostFile(PathOf("bad.msk"), c.file);
    CMsgSkip s;
    ASSERT_TRUE(s.SetMsgSkipFile(16, PathOf("bad.msk")));
    EXPECT_FALSE(s.Load()) << c.what;
    EXPECT_EQ(s.GetBits(), (Bytes{0, 0})) << c.what;
  }
  EXPECT_EQ(boxes.Count(), 0u);

  WriteHostFile(PathOf("empty.msk"), {});
  CMsgSkip s;
  ASSERT_TRUE(s.SetMsgSkipFile(16, PathOf("empty.msk")));
  // Unlike the damaged files above, an empty one brings up the load error box, and SetMsgSkipFile
  // alone does it, as Load is not called here.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "セーブファイル【 " + PathOf("empty.msk") + " 】\nの読み込みに失敗しました");
}

TEST_F(MskTest, ComponentFunctionsWorkOnTheRunsStore) {
  // The component's store is shared by the whole process, so one left by an earlier test must go
  // before the calls without a store are checked.
  msgskip::DestroyMsgSkip();
  EXPECT_FALSE(SetMsgSkipFile(4, PathOf("c.msk")));
  EXPECT_FALSE(IsMessageRead(0));
  ASSERT_TRUE(CreateMsgSkip());
  ASSERT_TRUE(SetMsgSkipFile(4, PathOf("c.msk")));
  MarkMessageRead(3);
  ASSERT_TRUE(SaveMsgSkip());
  ASSERT_TRUE(CreateMsgSkip());  // a reset: uninitialised again
  EXPECT_FALSE(IsMessageRead(3));
  ASSERT_TRUE(SetMsgSkipFile(4, PathOf("c.msk")));
  // The mark can only have come from the file, and setting the file already loads it: LoadMsgSkip
  // has not run yet.
  EXPECT_TRUE(IsMessageRead(3));
  EXPECT_TRUE(LoadMsgSkip());
  msgskip::DestroyMsgSkip();
}

}  // namespace
