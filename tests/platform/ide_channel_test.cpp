// Tests of the IDE channel against a receiver thread on the IDE's socket: what a message carries,
// the object that exists only while the IDE handles it, and every way a send can fail.
#include "platform/ide_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/ide_receiver_thread.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using omrtest::Behaviour;
using omrtest::Receiver;
using omrtest::Seen;
using platform::IDESendResult;
constexpr uint64_t kNumber = 0xABC;

bool ObjectExists(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

// Makes an object holding the text; as root, one owned by another user when asked.
bool MakeObject(const std::string& name, const std::string& text, bool otherUser = false) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (otherUser) ok = ok && fchown(fd, 65534, 65534) == 0;
  close(fd);
  return ok;
}

std::string ObjectText(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return "(missing)";
  char buffer[64];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  return std::string(buffer, n > 0 ? size_t(n) : 0);
}

// The id of a process that has ended and been reaped.
pid_t GoneProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::string Ids() { return std::to_string(geteuid()) + "-" + std::to_string(getpid()) + "-"; }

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
  const std::string prefix = "-" + Ids();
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
    const std::string mapping = r.mapping;
    EXPECT_EQ(mapping.rfind(expected[i].base + prefix, 0), 0u) << mapping;
    // Then 16 random hexadecimal digits, so nobody can take the name before it is made.
    const std::string random =
        mapping.substr(std::min(mapping.size(), (expected[i].base + prefix).size()));
    EXPECT_EQ(random.size(), 16u) << mapping;
    EXPECT_EQ(random.find_first_not_of("0123456789abcdef"), std::string::npos) << mapping;
    EXPECT_EQ(seen[i].mode, mode_t(0600));  // no other user may read or write it
    EXPECT_EQ(seen[i].bytes, expected[i].bytes);
    EXPECT_FALSE(ObjectExists(r.mapping));  // removed once answered
  }
  // A name is never used twice, so a late reader cannot take one text for another.
  EXPECT_STRNE(seen[0].record.mapping, seen[1].record.mapping);
}

TEST_F(IDEChannelTest, ASendFailsWithItsReasonAndNeverWaitsPastTheBound) {
  // No send here waits out the bound: it only has to be long enough for the receiver's thread to
  // close its end on a loaded machine.
  platform::SetIDEChannelTimes(std::chrono::seconds(10), std::chrono::minutes(1));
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

// A refusal says why on standard error and to the listeners, once: an IDE author sees what to
// mend instead of a channel that stays silent.
TEST_F(IDEChannelTest, TheFirstRefusalIsSaidOnceWithItsReason) {
  const std::filesystem::path folder = std::filesystem::path(Path()).parent_path();
  struct Case {
    const char* what;
    std::function<void()> spoil;  // run with the IDE listening
    std::string reason;
  };
  const Case cases[] = {
      {"folder 0775", [&] { chmod(folder.c_str(), 0775); },
       "フォルダ【 " + folder.string() + " 】は他のユーザーも書き込めます（モード 0775）"},
      {"socket replaced by a link",
       [&] {
         std::filesystem::rename(Path(), folder / "real");
         std::filesystem::create_symlink(folder / "real", Path());
       },
       "【 " + Path() + " 】はソケットではありません"},
      {"folder replaced by a link",
       [&] {
         std::filesystem::rename(folder, folder.string() + ".real");
         std::filesystem::create_directory_symlink(folder.string() + ".real", folder);
       },
       "【 " + folder.string() + " 】は実のフォルダではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(folder.string() + ".real");
    Receiver ide(Path(), Behaviour::kAnswer);
    ASSERT_TRUE(ide.Listening());
    c.spoil();
    platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
    omrtest::DebugCapture debug;
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::WriteIDEChannel("one"), IDESendResult::kNotPrivate);
    EXPECT_EQ(platform::HandOffSourceFile(kNumber, "a.qev", 2), IDESendResult::kNotPrivate);
    EXPECT_EQ(platform::WriteIDEChannel("two"), IDESendResult::kNotPrivate);
    const std::string line = "IDEに送りません: " + c.reason + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(debug.Text(), line);
    EXPECT_TRUE(ide.SeenSoFar().empty());
  }
}

// Another user may make objects under any name: one taken before us is passed over, never
// opened nor removed, and the message still goes.
TEST_F(IDEChannelTest, ANameTakenInAdvanceIsPassedOver) {
  Receiver ide(Path(), Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  static int s_calls;
  s_calls = 0;
  platform::SetIDEObjectNameSource([]() -> uint64_t { return ++s_calls < 3 ? 0xaaaa : 0xbbbb; });
  const std::string taken = "/HalmxVMOutput-" + Ids() + "000000000000aaaa";
  ASSERT_TRUE(MakeObject(taken, "theirs", geteuid() == 0));

  EXPECT_EQ(platform::WriteIDEChannel("text"), IDESendResult::kAnswered);
  ASSERT_EQ(ide.SeenSoFar().size(), 1u);
  EXPECT_STREQ(ide.SeenSoFar()[0].record.mapping,
               ("/HalmxVMOutput-" + Ids() + "000000000000bbbb").c_str());
  EXPECT_EQ(ide.SeenSoFar()[0].bytes, std::string("text", 5));
  EXPECT_EQ(ObjectText(taken), "theirs");

  // Every name taken: the message fails without being sent, after a bounded number of tries.
  platform::SetIDEObjectNameSource([]() -> uint64_t { return 0xaaaa; });
  EXPECT_EQ(platform::WriteIDEChannel("text"), IDESendResult::kNoMapping);
  EXPECT_EQ(ide.SeenSoFar().size(), 1u);
  EXPECT_EQ(ObjectText(taken), "theirs");
  platform::SetIDEObjectNameSource(nullptr);
  shm_unlink(taken.c_str());
}

// A run killed during a message leaves its object behind; the next debug run removes those of
// the user's ended processes and nothing else.
TEST_F(IDEChannelTest, ADebugAttachRemovesObjectsOfKilledRuns) {
  const std::string uid = std::to_string(geteuid());
  const std::string gone = std::to_string(GoneProcess());
  const std::string live = std::to_string(getppid());
  struct Case {
    std::string name;
    bool otherOwner;
    bool removed;
  };
  std::vector<Case> cases = {
      {"/HalmxVMOutput-" + uid + "-" + gone + "-0123456789abcdef", false, true},
      {"/HalmxOpenSourceFile-" + uid + "-" + gone + "-7", false, true},
      {"/HalmxVMOutput-" + uid + "-" + live + "-0123456789abcdef", false, false},
      {"/HalmxVMOutput-" + Ids() + "0123456789abcdef", false, false},
      {"/HalmxVMOutput-" + std::to_string(geteuid() + 1) + "-" + gone + "-1", false, false},
      {"/HalmxVMOutputX-" + uid + "-" + gone + "-1", false, false},
      {"/HalmxVMOutput-" + uid + "-" + gone + "-1x", false, false},
  };
  if (geteuid() == 0)  // an object under our name pattern that another user made
    cases.push_back({"/HalmxVMOutput-" + uid + "-" + gone + "-2", true, false});
  for (const Case& c : cases) ASSERT_TRUE(MakeObject(c.name, "x", c.otherOwner)) << c.name;

  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kRelease);
  EXPECT_TRUE(ObjectExists(cases[0].name));  // a release run makes none and sweeps none
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  for (const Case& c : cases) {
    EXPECT_EQ(ObjectExists(c.name), !c.removed) << c.name;
    shm_unlink(c.name.c_str());
  }
}

TEST_F(IDEChannelTest, AnIDEThatDoesNotAnswerIsHeldBackForAWhile) {
  std::filesystem::remove(Path());
  Receiver ide(Path(), Behaviour::kNeverAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);

  // The bound is waited out: long enough for the IDE's thread to read the text meanwhile on a
  // loaded machine, where it takes a millisecond at rest.
  platform::SetIDEChannelTimes(std::chrono::seconds(5), std::chrono::minutes(1));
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
  // The requests wait in the socket for the IDE's thread to take them.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ide.SeenSoFar().size() < 3 && std::chrono::steady_clock::now() < guard)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ide.SeenSoFar().size(), 3u);
}

}  // namespace
