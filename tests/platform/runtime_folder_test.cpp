// Tests of the user's runtime folder: private whatever the umask and whatever an earlier run left.
#include "platform/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/required_deps.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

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
    const bool made = platform::MakeUserRuntimeFolder(folder);
    umask(saved);
    EXPECT_TRUE(made);
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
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
    const bool made = platform::MakeUserRuntimeFolder(platform::UserRuntimeFolder());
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
