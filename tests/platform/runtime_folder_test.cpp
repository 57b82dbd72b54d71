// Tests of the user's runtime folder: private whatever the umask and whatever an earlier run left.
#include "platform/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
