// Tests of the settings files: exact bytes, version handling, refusals and messages.
#include "app/settings_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Four bytes, lowest first, as the settings files store an int32. The value goes through unsigned
// so that the shifts are plain for negative numbers: Le(-20) gives EC FF FF FF. Zero bytes stay
// part of the string.
std::string Le(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// Each test gets its own temporary folder. The helpers reach the files through host paths, so what
// the settings classes write is checked without using those classes.
class SettingsFilesTest : public ::testing::Test {
 protected:
  // The settings folder as runtime text, ending in a backslash.
  std::string Folder() const { return platform::HostToGamePath(m_dir.Path().string()) + "\\"; }
  fs::path File(const char* name) const { return m_dir.Path() / name; }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the bytes are on disk before a following Load.
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  // Binary mode keeps zero bytes and line ends as they are. A file that cannot be opened reads as
  // an empty string.
  std::string Read(const char* name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the named files are in the folder: no temporary file was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir.Path())) names.push_back(e.path().filename());
    // A directory is listed in no particular order; sorting makes the names comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
};

// Version 4 layout: signature, version, settings 0-4 as int32, 5-6 as bytes, full screen,
// left, top, width, height.
std::string WindowV4(int32_t s1, char s5, char s6) {
  // The length 4 is needed, because the constructor would otherwise stop at the NUL of the
  // signature. The sum is 4 + 4 + 5 * 4 + 2 + 5 * 4 = 50 bytes. The two byte settings are passed
  // as char so that a test can store values other than 0 and 1.
  return std::string("VWS\0", 4) + Le(4) + Le(0) + Le(s1) + Le(1) + Le(1) + Le(0) + s5 + s6 +
         Le(1) + Le(-20) + Le(30) + Le(1280) + Le(720);
}

TEST_F(SettingsFilesTest, WindowSettingSavesItsExactBytesAndLoadsThemBack) {
  halm0::CWindowSetting w;
  // The values from here on match those built into WindowV4, with 7, 1 and 0 passed for settings
  // 1, 5 and 6. Changing one side means changing the other.
  w.m_setting0 = false;
  w.m_setting1 = 7;
  w.m_setting2 = true;
  w.m_setting3 = true;
  w.m_setting4 = false;
  w.m_setting5 = true;
  w.m_setting6 = false;
  w.m_lastFullScreen = true;
  // A window can lie partly left of the screen, so the sign has to survive the round trip.
  w.m_windowLeft = -20;
  w.m_windowTop = 30;
  w.m_clientWidth = 1280;
  w.m_clientHeight = 720;
  ASSERT_TRUE(w.Save(Folder()));
  const std::string bytes = Read("WindowSetting.sav");
  EXPECT_EQ(bytes.size(), 50u);
  EXPECT_EQ(bytes, WindowV4(7, 1, 0));
  EXPECT_EQ(Names(), std::vector<std::string>{"WindowSetting.sav"});

  halm0::CWindowSetting back;
  ASSERT_TRUE(back.Load(Folder()));
  EXPECT_EQ(back.m_setting0, false);
  EXPECT_EQ(back.m_setting1, 7);
  EXPECT_EQ(back.m_setting2, true);
  EXPECT_EQ(back.m_setting3, true);
  EXPECT_EQ(back.m_setting4, false);
  EXPECT_EQ(back.m_setting5, true);
  EXPECT_EQ(back.m_setting6, false);
  EXPECT_EQ(back.m_lastFullScreen, true);
  EXPECT_EQ(back.m_windowLeft, -20);
  EXPECT_EQ(back.m_windowTop, 30);
  EXPECT_EQ(back.m_clientWidth, 1280);
  EXPECT_EQ(back.m_clientHeight, 720);
  // Saving the loaded record again must give the same bytes, which would expose a field loaded
  // into the wrong place.
  ASSERT_TRUE(back.Save(Folder()));
  EXPECT_EQ(Read("WindowSetting.sav"), bytes);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SettingsFilesTest, WindowSettingOlderVersionsTakeDefaults) {
  // Version 0: 36 bytes, settings 2-6 absent; the later fields follow directly.
  Write("WindowSetting.sav", std::string("VWS\0", 4) + Le(0) + Le(2) + Le(5) + Le(1) + Le(10) +
                                 Le(11) + Le(640) + Le(480));
  halm0::CWindowSetting w;
  // Each of these starts at the opposite of its expected default. A Load that merely skipped the
  // absent settings would leave these values and fail the checks.
  w.m_setting2 = w.m_setting3 = true;
  w.m_setting4 = w.m_setting5 = w.m_setting6 = false;
  ASSERT_TRUE(w.Load(Folder()));
  EXPECT_TRUE(w.m_setting0);  // 2 is not zero
  EXPECT_EQ(w.m_setting1, 5);
  EXPECT_FALSE(w.m_setting2);
  EXPECT_FALSE(w.m_setting3);
  EXPECT_TRUE(w.m_setting4);
  EXPECT_TRUE(w.m_setting5);
  EXPECT_TRUE(w.m_setting6);
  EXPECT_TRUE(w.m_lastFullScreen);
  EXPECT_EQ(w.m_windowLeft, 10);
  EXPECT_EQ(w.m_clientHeight, 480);

  // Version 3: settings 5 and 6 are absent and load as true.
  Write("WindowSetting.sav", std::string("VWS\0", 4) + Le(3) + Le(1) + Le(0) + Le(1) + Le(0) +
                                 Le(0) + Le(0) + Le(-1) + Le(-1) + Le(0) + Le(0));
  // Set to false again, since the version 0 load above left both true and would hide a missing
  // default.
  w.m_setting5 = w.m_setting6 = false;
  ASSERT_TRUE(w.Load(Folder()));
  EXPECT_TRUE(w.m_setting2);
  // Version 3 does contain setting 4, so its stored 0 wins over the default of true used for
  // version 0.
  EXPECT_FALSE(w.m_setting4);
  EXPECT_TRUE(w.m_setting5);
  EXPECT_TRUE(w.m_setting6);

  // A one-byte bool is true only for 1.
  Write("WindowSetting.sav", WindowV4(0, 2, 1));
  ASSERT_TRUE(w.Load(Folder()));
  // The stored byte is 2, which counts as false here, while setting 0, an int32, took the same 2
  // as true above.
  EXPECT_FALSE(w.m_setting5);
  EXPECT_TRUE(w.m_setting6);
}

TEST_F(SettingsFilesTest, WindowSettingRefusalsAreSilent) {
  // The cases change one thing each in this valid file. substr(8) drops signature and version so
  // that others can be put in front, and 49 bytes cut off the last byte of the height.
  const std::string good = WindowV4(9, 1, 1);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"version 5", std::string("VWS\0", 4) + Le(5) + good.substr(8)},
      {"version -1", std::string("VWS\0", 4) + Le(-1) + good.substr(8)},
      {"signature", "VWX" + good.substr(3)},
      {"truncated", good.substr(0, 49)},
  };
  for (const Case& c : cases) {
    Write("WindowSetting.sav", c.bytes);
    // A fresh record for each case, so nothing from an earlier partial load carries over.
    halm0::CWindowSetting w;
    EXPECT_FALSE(w.Load(Folder())) << c.what;
  }
  // The fields read before the fault keep their new values.
  Write("WindowSetting.sav", good.substr(0, 16));
  // The 16 bytes hold signature, version, setting 0 and setting 1, so reading stops at setting 2.
  // Setting 1 has its 9 by then, and the width still has the value of a new record.
  halm0::CWindowSetting w;
  EXPECT_FALSE(w.Load(Folder()));
  EXPECT_EQ(w.m_setting1, 9);
  EXPECT_EQ(w.m_clientWidth, 0);
  // Contents that are refused show no box, unlike the empty file in the next test.
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SettingsFilesTest, WindowSettingMessagesAndDeletion) {
  halm0::CWindowSetting w;
  w.m_setting1 = 3;
  ASSERT_TRUE(w.Load(Folder()));  // no file: the record is kept
  EXPECT_EQ(w.m_setting1, 3);

  Write("WindowSetting.sav", "");
  // An existing file without a single byte is a failure and is reported, whereas a file that is
  // not there counts as success above.
  EXPECT_FALSE(w.Load(Folder()));
  ASSERT_EQ(m_boxes.Count(), 1u);
  const std::string folder = platform::ToUtf8(Folder());  // the box shows the runtime's text
  EXPECT_EQ(m_boxes.LastText(),
            "セーブファイル【 " + folder + "WindowSetting.sav 】\nの読み込みに失敗しました");

  ASSERT_TRUE(w.DeleteFile(Folder()));
  EXPECT_FALSE(fs::exists(File("WindowSetting.sav")));
  EXPECT_TRUE(w.DeleteFile(Folder()));  // nothing to delete

  const std::string missing = Folder() + "missing\\";
  // Save does not create the folder; it reports the full path it could not write.
  EXPECT_FALSE(w.Save(missing));
  // One box came from the empty file and one from this save. Neither deletion showed one.
  ASSERT_EQ(m_boxes.Count(), 2u);
  EXPECT_EQ(m_boxes.LastText(),
            "セーブファイル【 " + folder + "missing\\WindowSetting.sav 】\nの保存に失敗しました");
}

TEST_F(SettingsFilesTest, ScreenshotFolderPath) {
  halm0::CScreenshotFolderPath p;
  // The folder is kept exactly as given, trailing backslash included. In the file it has no length
  // field and ends at a NUL: nine characters and the NUL make the 10 bytes expected below.
  p.SetFolder("D:\\Shots\\");
  ASSERT_TRUE(p.Save(Folder()));
  EXPECT_EQ(Read("ScreenshotFolderPath.sav"),
            std::string("SSF\0", 4) + Le(0) + std::string("D:\\Shots\\\0", 10));
  EXPECT_EQ(Names(), std::vector<std::string>{"ScreenshotFolderPath.sav"});
  halm0::CScreenshotFolderPath back;
  ASSERT_TRUE(back.Load(Folder()));
  EXPECT_EQ(back.GetFolder(), "D:\\Shots\\");

  struct Case {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"no NUL after the folder", std::string("SSF\0", 4) + Le(0) + "D:\\Shots"},
      {"version 1", std::string("SSF\0", 4) + Le(1) + std::string("x\0", 2)},
      {"signature", std::string("SSX\0", 4) + Le(0) + std::string("x\0", 2)},
      {"short version", std::string("SSF\0\0\0", 6)},
  };
  // The same object goes through the cases, so each refusal must leave the folder from the earlier
  // load untouched. This differs from CWindowSetting, which keeps what it read before the fault.
  for (const Case& c : refused) {
    Write("ScreenshotFolderPath.sav", c.bytes);
    EXPECT_FALSE(back.Load(Folder())) << c.what;
    EXPECT_EQ(back.GetFolder(), "D:\\Shots\\") << c.what;
  }
  fs::remove(File("ScreenshotFolderPath.sav"));
  // A missing file is a failure here, though a silent one, while CWindowSetting answers true for
  // it.
  EXPECT_FALSE(back.Load(Folder()));
  EXPECT_EQ(back.GetFolder(), "D:\\Shots\\");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SettingsFilesTest, ScreenshotSaveType) {
  halm0::CScreenshotSaveType t;
  // The 5 is not stored; the file gets type 0, as the last four of the expected 12 bytes show.
  ASSERT_TRUE(t.Save(Folder(), 5));  // only type 0 exists
  EXPECT_EQ(Read("ScreenshotSaveType.sav"), std::string("SST\0", 4) + Le(0) + Le(0));
  int32_t type = 9;
  ASSERT_TRUE(t.Load(Folder(), type));
  EXPECT_EQ(type, 0);

  struct Case {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"type 1", std::string("SST\0", 4) + Le(0) + Le(1)},
      {"version 1", std::string("SST\0", 4) + Le(1) + Le(0)},
      {"signature", std::string("SSF\0", 4) + Le(0) + Le(0)},
      {"short", std::string("SST\0", 4) + Le(0)},
  };
  for (const Case& c : refused) {
    Write("ScreenshotSaveType.sav", c.bytes);
    // Set again for each case, so a refused file that still wrote to the output would be noticed.
    type = 9;
    EXPECT_FALSE(t.Load(Folder(), type)) << c.what;
    EXPECT_EQ(type, 9) << c.what;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace
