// Tests of the IDE channel: when it writes, what the shared object holds and who may read it.
#include "platform/ide_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

struct ObjectSeen {
  bool opened = false;
  uint64_t window = 0;
  mode_t mode = 0;
  off_t size = 0;
  std::string bytes;
};

// What an IDE finds under the channel's name while it is notified.
ObjectSeen ReadObject(uint64_t window) {
  ObjectSeen seen;
  seen.window = window;
  int fd = shm_open(platform::IDEChannelName().c_str(), O_RDONLY, 0);
  if (fd < 0) return seen;
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    seen.opened = true;
    seen.mode = st.st_mode & 0777;
    seen.size = st.st_size;
    seen.bytes.resize(size_t(st.st_size));
    if (pread(fd, seen.bytes.data(), seen.bytes.size(), 0) != st.st_size) seen.bytes.clear();
  }
  close(fd);
  return seen;
}

bool ObjectExists() {
  int fd = shm_open(platform::IDEChannelName().c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

class IDEChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetIDEChannelNotifyHook([this](uint64_t window) { m_seen = ReadObject(window); });
  }
  void TearDown() override {
    platform::DetachIDEChannel();
    platform::SetIDEChannelNotifyHook(nullptr);
  }
  ObjectSeen m_seen;
};

TEST_F(IDEChannelTest, WritesNothingWithoutAWindowOrOutsideDebugMode) {
  struct Case {
    uint64_t window;
    platform::IDEChannelMode mode;
  };
  const Case cases[] = {{0, platform::IDEChannelMode::kDebug},
                        {0x10, platform::IDEChannelMode::kRelease}};
  for (const Case& c : cases) {
    platform::AttachIDEChannel(c.window, c.mode);
    uint64_t before = platform::IDEChannelNotifyCount();
    EXPECT_FALSE(platform::IsIDEChannelAttached());
    EXPECT_FALSE(platform::WriteIDEChannel("text"));
    EXPECT_EQ(platform::IDEChannelNotifyCount(), before);
    EXPECT_FALSE(m_seen.opened);
  }
}

TEST_F(IDEChannelTest, HoldsTheTextWithItsNulOnlyWhileTheIDEIsNotified) {
  platform::AttachIDEChannel(0xABCDEF, platform::IDEChannelMode::kDebug);
  uint64_t before = platform::IDEChannelNotifyCount();
  const std::string text =
      "\xA1\xBE"
      "x"
      "\xA1\xBF line\n";  // code-page bytes pass unchanged
  ASSERT_TRUE(platform::WriteIDEChannel(text));

  EXPECT_EQ(platform::IDEChannelNotifyCount(), before + 1);
  ASSERT_TRUE(m_seen.opened);
  EXPECT_EQ(m_seen.window, 0xABCDEFu);
  EXPECT_EQ(m_seen.mode, mode_t(0600));  // no other user may read or write it
  EXPECT_EQ(m_seen.size, off_t(text.size() + 1));
  EXPECT_EQ(m_seen.bytes, text + std::string(1, '\0'));
  EXPECT_FALSE(ObjectExists());

  ASSERT_TRUE(platform::WriteIDEChannel(""));
  EXPECT_EQ(m_seen.bytes, std::string(1, '\0'));
}

TEST_F(IDEChannelTest, ReplacesAnObjectLeftBehindByARunOfOurs) {
  const std::string name = platform::IDEChannelName();
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << errno;
  ASSERT_EQ(ftruncate(fd, 100), 0);
  close(fd);

  platform::AttachIDEChannel(1, platform::IDEChannelMode::kDebug);
  ASSERT_TRUE(platform::WriteIDEChannel("new"));
  EXPECT_EQ(m_seen.bytes, std::string("new", 4));
  EXPECT_FALSE(ObjectExists());
}

}  // namespace
