// Tests of the user's runtime folder: private whatever the umask and whatever an earlier run left.
#include "platform/runtime_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/required_deps.h"
#include "support/temp_home.h"
#include "support/without_file_override.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Run without the permission override root has, so that a folder the user cannot read (0000,
// 0300) is met as the user meets it: it is set to 0700 like any other mode.
TEST(RuntimeFolderTest, IsMadeOrTightenedTo0700WhateverTheUmask) {
  struct Case {
    const char* what;
    mode_t umaskValue;
    int before;  // the folder's mode before; -1: missing
  };
  const Case cases[] = {
      {"made under umask 002", 002, -1},
      {"made under umask 0", 0, -1},
      {"made under umask 0777", 0777, -1},
      {"left 0775 by an earlier run", 002, 0775},
      {"left 0755", 022, 0755},
      {"left 0500", 022, 0500},
      {"left 0000", 022, 0000},
      {"left 0300", 022, 0300},
      {"left 0311", 022, 0311},
      {"already private", 022, 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    omrtest::TempHome home;
    const std::string folder = platform::UserRuntimeFolder();
    ASSERT_EQ(folder, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/omrelrun");
    if (c.before >= 0) {
      ASSERT_TRUE(fs::create_directory(folder));
      ASSERT_EQ(chmod(folder.c_str(), mode_t(c.before)), 0);
    }
    const mode_t saved = umask(c.umaskValue);
    int fd = -1;
    {
      omrtest::ScopedWithoutFileOverride asTheUser;
      ASSERT_TRUE(asTheUser.Ready());
      fd = platform::OpenUserRuntimeFolder(folder);
    }
    umask(saved);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    // The handle is the folder's own: a file is made in it through the handle.
    const int file = openat(fd, "probe", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(file, 0);
    if (file >= 0) close(file);
    close(fd);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "probe"));
  }
}

TEST(RuntimeFolderTest, ALinkInItsPlaceIsNeitherFollowedNorAccepted) {
  omrtest::TempHome home;
  omrtest::TempDir elsewhere;
  ASSERT_EQ(chmod(elsewhere.Path().c_str(), 0777), 0);
  const std::string folder = platform::UserRuntimeFolder();
  fs::create_directory_symlink(elsewhere.Path(), folder);
  EXPECT_FALSE(platform::MakeUserRuntimeFolder(folder));
  EXPECT_EQ(ModeOf(elsewhere.Path()), mode_t(0777));  // the link's target is left as it was
}

// Missing parents of the folder are private too: the umask never decides who may look inside.
// Parents already there are left as they are.
TEST(RuntimeFolderTest, MissingParentsAreMade0700WhateverTheUmask) {
  for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0777)}) {
    SCOPED_TRACE(mask);
    omrtest::TempHome home;
    const fs::path run = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(chmod(run.c_str(), 0755), 0);
    setenv("XDG_RUNTIME_DIR", (run / "a/b/c").c_str(), 1);
    const mode_t saved = umask(mask);
    bool made = false;
    {
      omrtest::ScopedWithoutFileOverride asTheUser;
      ASSERT_TRUE(asTheUser.Ready());
      made = platform::MakeUserRuntimeFolder(platform::UserRuntimeFolder());
    }
    umask(saved);
    EXPECT_TRUE(made);
    for (const char* part : {"a", "a/b", "a/b/c", "a/b/c/omrelrun"})
      EXPECT_EQ(ModeOf(run / part), mode_t(0700)) << part;
    EXPECT_EQ(ModeOf(run), mode_t(0755));
  }
}

// Another user's folder of that name is neither used nor changed (it takes root to make one).
TEST(RuntimeFolderTest, AnotherUsersFolderIsRefusedAndLeftAsItWas) {
  if (geteuid() != 0) OMR_SKIP_OR_FAIL_FOR_WANT_OF("root, to make another user's folder");
  omrtest::TempHome home;
  const std::string folder = platform::UserRuntimeFolder();
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(platform::MakeUserRuntimeFolder(folder));
  EXPECT_EQ(platform::OpenUserRuntimeFolder(folder), -1);
  EXPECT_EQ(ModeOf(folder), mode_t(0777));
}

TEST(RuntimeFolderTest, NeedsAnAbsoluteRuntimeDirectory) {
  omrtest::TempHome home;
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", (runtime + "//").c_str(), 1);
  EXPECT_EQ(platform::UserRuntimeFolder(), runtime + "/omrelrun");
  for (const char* value : {"", "relative/run"}) {
    setenv("XDG_RUNTIME_DIR", value, 1);
    EXPECT_EQ(platform::UserRuntimeFolder(), "");
    EXPECT_FALSE(platform::MakeUserRuntimeFolder(platform::UserRuntimeFolder()));
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
