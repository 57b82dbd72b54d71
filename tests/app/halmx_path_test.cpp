// Tests of the paths service: game folder and the save folder chosen by the installer's setting.
#include "app/halmx_path.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings_files.h"
#include "platform/file_path.h"
#include "platform/file_util.h"
#include "platform/path_resolver.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Packs the value low byte first: 2 becomes 02 00 00 00 and -1 becomes FF FF FF FF. Shifting an
// unsigned copy keeps negative values well defined, and the braced list keeps zero bytes that a C
// string would end at.
std::string Le(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// SFSF, the version and the mode.
std::string Setting(int32_t version, int32_t mode) { return "SFSF" + Le(version) + Le(mode); }

// Gives each test a fresh game folder and a fresh home. The base folder and the two environment
// variables belong to the whole process, so TearDown must put them back or later tests would see
// deleted folders.
class HalmxPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into strings before setenv replaces the values, since the pointer getenv returns need
    // not survive that.
    m_oldDocuments = std::getenv("XDG_DOCUMENTS_DIR");
    m_oldData = std::getenv("XDG_DATA_HOME");
    m_base = platform::HostToGamePath(m_game.Path().string());
    filesystem::SetProcessBaseFolder(m_base + "\\");  // the trailing separator is dropped
    setenv("XDG_DOCUMENTS_DIR", (m_home.Path() / "Docs").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home.Path() / "share").c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_DOCUMENTS_DIR", m_oldDocuments.c_str(), 1);
    setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
    // The earlier base folder is not saved; the current directory takes its place.
    filesystem::SetProcessBaseFolder(platform::HostToGamePath(fs::current_path().string()));
  }
  // Replaces any earlier setting file. The temporary stream closes at the end of the statement, so
  // the bytes are on disk before a following SetUp reads them.
  void WriteSetting(const std::string& bytes) {
    fs::create_directories(m_game.Path() / "InstallInfo");
    std::ofstream(m_game.Path() / "InstallInfo" / "SaveFolderSetting.ini", std::ios::binary)
        << bytes;
  }
  std::string Under(const fs::path& host) { return platform::HostToGamePath(host.string()); }

  omrtest::TempDir m_game;
  omrtest::TempDir m_home;
  // Game-style path without a trailing separator; expectations append their own.
  std::string m_base;
  std::string m_oldDocuments;  // the test process always has both (private HOME tree)
  std::string m_oldData;
};

// A setting is 12 bytes: four of signature, four of version, four of mode. The 11-byte case
// therefore loses the last byte of the mode, and every refused setting falls back to the documents
// folder.
TEST_F(HalmxPathTest, SaveFolderFollowsTheInstallerSetting) {
  const std::string docs = Under(m_home.Path() / "Docs") + "\\ZodurUzir\\Game\\";
  const std::string appData = Under(m_home.Path() / "share") + "\\ZodurUzir\\Game\\";
  const std::string game = m_base + "\\";
  struct Case {
    const char* what;
    std::string bytes;  // empty: no setting file
    std::string saveFolder;
  } cases[] = {
      {"no setting", "", docs},
      {"mode 0", Setting(0, 0), docs},
      {"mode 1", Setting(0, 1), appData},
      {"mode 2", Setting(0, 2), game},
      {"mode 2, extra bytes ignored", Setting(0, 2) + "tail", game},
      {"mode 3 refused", Setting(0, 3), docs},
      {"mode -1 refused", Setting(0, -1), docs},
      {"version 1 refused", Setting(1, 2), docs},
      {"bad signature", "SFSX" + Le(0) + Le(2), docs},
      {"11 bytes", Setting(0, 2).substr(0, 11), docs},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, so that a case without bytes really runs without a setting.
    fs::remove_all(m_game.Path() / "InstallInfo");
    if (!c.bytes.empty()) WriteSetting(c.bytes);
    halm0::CHalmxPath path;
    EXPECT_TRUE(path.SetUp("Game"));
    EXPECT_EQ(path.GetGameFolder(), game) << c.what;
    EXPECT_EQ(path.GetGameFolderCopy(), game) << c.what;
    EXPECT_EQ(path.GetSaveFolder(), c.saveFolder) << c.what;
    // The test itself never creates Docs or share, so a folder found there was made by SetUp.
    EXPECT_TRUE(filesystem::FolderExists(path.GetSaveFolder())) << c.what;
  }
}

// Both names differ in case from those WriteSetting uses. Had the file been missed, the save
// folder would be the documents one, so getting the game folder proves it was read.
TEST_F(HalmxPathTest, SettingFileIsFoundWithoutCase) {
  fs::create_directories(m_game.Path() / "installinfo");
  std::ofstream(m_game.Path() / "installinfo" / "SAVEFOLDERSETTING.INI", std::ios::binary)
      << Setting(0, 2);
  halm0::CHalmxPath path;
  path.SetUp("Game");
  EXPECT_EQ(path.GetSaveFolder(), m_base + "\\");
}

TEST_F(HalmxPathTest, SetUpRemovesTemporariesOfKilledRuns) {
  const pid_t pid = fork();  // a process that is gone by the time SetUp looks
  // _exit skips the exit handlers and stream flushing the child inherited from the test program.
  if (pid == 0) _exit(0);
  int status = 0;
  // Reaping matters: an unreaped child would still hold its process id and could pass for a live
  // run.
  waitpid(pid, &status, 0);
  // The owner's process id is part of the name: id 4321 gives ".Save.dat.4321.0.tmp".
  const std::string stale = ".Save.dat." + std::to_string(pid) + ".0.tmp";
  const fs::path save = m_home.Path() / "Docs" / "ZodurUzir" / "Game";
  const fs::path places[] = {m_game.Path(), save, save / "SaveData", save / "SaveData" / "deep"};
  for (const fs::path& place : places) {
    fs::create_directories(place);
    std::ofstream(place / stale) << "x";
  }
  halm0::CHalmxPath path;
  ASSERT_TRUE(path.SetUp("Game"));
  EXPECT_FALSE(fs::exists(m_game.Path() / stale));
  EXPECT_FALSE(fs::exists(save / stale));
  EXPECT_FALSE(fs::exists(save / "SaveData" / stale));
  EXPECT_TRUE(fs::exists(save / "SaveData" / "deep" / stale));  // two levels down: not looked at
}

// With the game folder as save folder, the runtime's own folder in it (the settings', where the
// VM saves too) is swept like the others; the game's other folders and live runs' files are not.
TEST_F(HalmxPathTest, TheGameFolderModeSweepsTheSettingsFolderOnly) {
  WriteSetting(Setting(0, 2));
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  const std::string stale = ".Save.dat." + std::to_string(pid) + ".0.tmp";
  // The parent of the test process is still running, so its id marks a file that must survive the
  // sweep.
  const std::string live = ".Save.dat." + std::to_string(getppid()) + ".0.tmp";
  const fs::path settings = m_game.Path() / "SaveData";
  const fs::path data = m_game.Path() / "Data";
  for (const fs::path& place : {settings, data}) {
    fs::create_directories(place);
    std::ofstream(place / stale) << "x";
    std::ofstream(place / live) << "x";
  }
  halm0::CHalmxPath path;
  // The second argument names the settings folder, the one subfolder expected to be swept here.
  ASSERT_TRUE(path.SetUp("Game", "SaveData"));
  ASSERT_EQ(path.GetSaveFolder(), m_base + "\\");
  EXPECT_FALSE(fs::exists(settings / stale));
  EXPECT_TRUE(fs::exists(settings / live));
  EXPECT_TRUE(fs::exists(data / stale));
  EXPECT_TRUE(fs::exists(data / live));
}

// One object loads three times. Mode 1 comes first because it differs from the default 0, so a
// refused load that reset the mode would show.
TEST(SaveFolderSetting, LoadKeepsTheModeOnRefusal) {
  omrtest::TempDir dir;
  const std::string file = platform::HostToGamePath((dir.Path() / "s.ini").string());
  halm0::CSaveFolderSetting setting;
  std::ofstream(dir.Path() / "s.ini", std::ios::binary) << Setting(0, 1);
  ASSERT_TRUE(setting.Load(file));
  EXPECT_EQ(setting.GetMode(), 1);
  std::ofstream(dir.Path() / "s.ini", std::ios::binary) << Setting(0, 7);
  EXPECT_FALSE(setting.Load(file));
  EXPECT_EQ(setting.GetMode(), 1);
  // A missing file or a folder: mode 0 and true.
  EXPECT_TRUE(setting.Load(platform::HostToGamePath(dir.Path().string())));
  // Unlike the refused mode 7, an absent setting does replace the earlier mode 1.
  EXPECT_EQ(setting.GetMode(), 0);
}

// The folder name may come with or without its trailing separator; both give the same path, ending
// in exactly one.
TEST(SettingsFolder, AddsOneSeparator) {
  EXPECT_EQ(halm0::MakeSettingsFolder("C:\\Save\\", "SaveData"), "C:\\Save\\SaveData\\");
  EXPECT_EQ(halm0::MakeSettingsFolder("C:\\Save\\", "SaveData\\"), "C:\\Save\\SaveData\\");
}

}  // namespace
