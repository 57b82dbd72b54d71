// Tests of the IDE channel against a receiver thread on the IDE's socket: what a message carries,
// the object that exists only while the IDE handles it, and every way a send can fail.
#include "platform/ide_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ide_receiver_thread.h"
#include "support/temp_home.h"

namespace {

using omrtest::Behaviour;
using omrtest::Receiver;
using omrtest::Seen;
using platform::IDESendResult;
constexpr uint64_t kNumber = 0xABC;

bool ObjectExists(const char* name) {
  const int fd = shm_open(name, O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

class IDEChannelTest : public testing::Test {
 protected:
  void TearDown() override {
    platform::DetachIDEChannel();
    platform::SetIDEChannelTimes({}, {});
  }
  std::string Path() const { return platform::IDESocketPath(kNumber); }
  omrtest::TempHome m_home;  // a private XDG_RUNTIME_DIR
};

TEST_F(IDEChannelTest, TheNumberNamesASocketInTheRuntimeFolder) {
  EXPECT_EQ(Path(), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/omrelrun/ide-abc");
  EXPECT_EQ(platform::IDESocketPath(0xFFFFFFFFFFFFFFFFull).substr(Path().size() - 3),
            "ffffffffffffffff");
}

TEST_F(IDEChannelTest, SendsNothingWithoutAnIDEOrOutsideDebugMode) {
  Receiver ide(Path(), Behaviour::kAnswer);
  platform::AttachIDEChannel(0, platform::IDEChannelMode::kDebug);
  EXPECT_EQ(platform::WriteIDEChannel("text"), IDESendResult::kNoIDE);
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kRelease);
  EXPECT_FALSE(platform::IsIDEChannelAttached());
  EXPECT_EQ(platform::WriteIDEChannel("text"), IDESendResult::kNoIDE);
  EXPECT_EQ(platform::HandOffSourceFile(0, "a.qev", 1), IDESendResult::kNoIDE);
  EXPECT_TRUE(ide.SeenSoFar().empty());
}

TEST_F(IDEChannelTest, EachMessageNamesAPrivateObjectThatLastsUntilTheAnswer) {
  Receiver ide(Path(), Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  const std::string text =
      "\xA1\xBE"
      "x"
      "\xA1\xBF line\n";  // code-page bytes pass unchanged
  EXPECT_EQ(platform::WriteIDEChannel(text), IDESendResult::kAnswered);
  EXPECT_EQ(platform::WriteIDEChannel(""), IDESendResult::kAnswered);
  EXPECT_EQ(platform::HandOffSourceFile(kNumber, "sys\\a.qev", 7), IDESendResult::kAnswered);

  const std::vector<Seen> seen = ide.SeenSoFar();
  ASSERT_EQ(seen.size(), 3u);
  const std::string prefix = "-" + std::to_string(geteuid()) + "-" + std::to_string(getpid()) + "-";
  const struct {
    uint32_t message;
    int64_t wParam;
    std::string base;
    std::string bytes;
  } expected[] = {{0x400, 0, "/HalmxVMOutput", text + '\0'},
                  {0x400, 0, "/HalmxVMOutput", std::string(1, '\0')},
                  {0x401, 7, "/HalmxOpenSourceFile", std::string("sys\\a.qev", 10)}};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const platform::IDERequestRecord& r = seen[i].record;
    EXPECT_EQ(r.message, expected[i].message);
    EXPECT_EQ(r.wParam, expected[i].wParam);
    EXPECT_EQ(r.lParam, 0);
    EXPECT_EQ(std::string(r.mapping).rfind(expected[i].base + prefix, 0), 0u) << r.mapping;
    EXPECT_EQ(seen[i].mode, mode_t(0600));  // no other user may read or write it
    EXPECT_EQ(seen[i].bytes, expected[i].bytes);
    EXPECT_FALSE(ObjectExists(r.mapping));  // removed once answered
  }
  // A name is never used twice, so a late reader cannot take one text for another.
  EXPECT_STRNE(seen[0].record.mapping, seen[1].record.mapping);
}

TEST_F(IDEChannelTest, ASendFailsWithItsReasonAndNeverWaitsPastTheBound) {
  platform::SetIDEChannelTimes(std::chrono::milliseconds(300), std::chrono::minutes(1));
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  const std::filesystem::path folder = std::filesystem::path(Path()).parent_path();

  EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kNoReceiver);  // no folder yet
  {
    Receiver gone(Path(), Behaviour::kCloseUnanswered);
    ASSERT_TRUE(gone.Listening());
    EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kClosed);
    EXPECT_EQ(gone.SeenSoFar().size(), 1u);
  }
  // The socket is left behind with nobody listening.
  EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kNoReceiver);

  {
    Receiver ide(Path(), Behaviour::kAnswer);
    chmod(folder.c_str(), 0757);  // others could replace the socket
    EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kNotPrivate);
    chmod(folder.c_str(), 0700);
    // A link in the socket's place is not followed, even to the IDE's own socket.
    const std::string real = folder / "real";
    std::filesystem::rename(Path(), real);
    std::filesystem::create_symlink(real, Path());
    EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kNotPrivate);
    EXPECT_TRUE(ide.SeenSoFar().empty());
  }

  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  for (const char* value : {"", "relative/run"}) {
    setenv("XDG_RUNTIME_DIR", value, 1);
    EXPECT_EQ(platform::WriteIDEChannel("x"), IDESendResult::kNoRuntimeFolder);
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::HandOffSourceFile(kNumber, "a.qev", 1), IDESendResult::kNoRuntimeFolder);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TEST_F(IDEChannelTest, AnIDEThatDoesNotAnswerIsHeldBackForAWhile) {
  std::filesystem::remove(Path());
  Receiver ide(Path(), Behaviour::kNeverAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);

  platform::SetIDEChannelTimes(std::chrono::seconds(1), std::chrono::minutes(1));
  EXPECT_EQ(platform::WriteIDEChannel("first"), IDESendResult::kNoAnswer);
  // Held back: neither the text nor the hand-off waits again, and the IDE sees neither.
  EXPECT_EQ(platform::WriteIDEChannel("second"), IDESendResult::kHeldBack);
  EXPECT_EQ(platform::HandOffSourceFile(kNumber, "a.qev", 3), IDESendResult::kHeldBack);
  const std::vector<Seen> seen = ide.SeenSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].bytes, std::string("first", 6));   // it could read the text in time
  EXPECT_FALSE(ObjectExists(seen[0].record.mapping));  // removed after the bound

  // Once the hold is over the IDE is tried again.
  platform::SetIDEChannelTimes(std::chrono::seconds(1), std::chrono::milliseconds(1));
  EXPECT_EQ(platform::WriteIDEChannel("third"), IDESendResult::kNoAnswer);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(platform::WriteIDEChannel("fourth"), IDESendResult::kNoAnswer);
  EXPECT_EQ(ide.SeenSoFar().size(), 3u);
}

}  // namespace
