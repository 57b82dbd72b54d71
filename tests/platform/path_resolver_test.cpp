// Tests of the game-path resolver: separators, code page and case-insensitive matching.
#include "platform/path_resolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/file.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class PathResolverTest : public ::testing::Test {
 protected:
  // The folder as a game path: its host text (ASCII in tests) followed by a backslash.
  std::string Game(const std::string& rest) const { return m_dir.Path().string() + "\\" + rest; }
  std::string Host(const std::string& rest) const { return (m_dir.Path() / rest).string(); }

  omrtest::TempDir m_dir;
};

TEST_F(PathResolverTest, MatchesEachComponentWithoutCase) {
  Touch(m_dir.Path() / "CG.zpk", "cg");
  Touch(m_dir.Path() / "data" / "X.TXT", "x");
  Touch(m_dir.Path() / "Deep" / "Sub" / "File.Bin", "deep");
  struct Case {
    const char* game;
    const char* host;
  } cases[] = {
      {"cg.ZPK", "CG.zpk"},
      {"Data\\x.txt", "data/X.TXT"},
      {"DEEP\\sub\\file.bin", "Deep/Sub/File.Bin"},
      {"deep/SUB\\FILE.BIN", "Deep/Sub/File.Bin"},  // slashes separate too
      {"Data\\\\x.txt", "data/X.TXT"},              // an empty component is skipped
      {"data\\", "data/"},                          // a trailing separator is kept
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ResolvePath(Game(c.game)), Host(c.host)) << c.game;

  filesystem::CFile file;
  std::string text;
  ASSERT_TRUE(file.OpenRead(Game("cg.ZPK")));
  EXPECT_TRUE(file.ReadFixedString(text, 2));
  EXPECT_EQ(text, "cg");
  ASSERT_TRUE(file.OpenRead(Game("Data\\x.txt")));
  EXPECT_EQ(file.GetSize(), 1);
}

TEST_F(PathResolverTest, MissingNamesAreKeptExactlyForWrites) {
  fs::create_directories(m_dir.Path() / "save");
  // The existing folder is matched; the new name is kept as given.
  EXPECT_EQ(platform::ResolvePath(Game("SAVE\\New.Dat")), Host("save/New.Dat"));
  // Nothing below a missing folder is matched.
  EXPECT_EQ(platform::ResolvePath(Game("Missing\\Save\\A.b")), Host("Missing/Save/A.b"));
  filesystem::CFile file;
  ASSERT_TRUE(file.OpenWrite(Game("SAVE\\New.Dat")));
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(fs::exists(m_dir.Path() / "save" / "New.Dat"));
  EXPECT_EQ(platform::ResolvePath(""), "");
}

TEST_F(PathResolverTest, ExactNameWinsOverOtherCases) {
  Touch(m_dir.Path() / "a.txt");
  Touch(m_dir.Path() / "A.TXT");
  Touch(m_dir.Path() / "B.txt");
  Touch(m_dir.Path() / "b.TXT");
  EXPECT_EQ(platform::ResolvePath(Game("A.TXT")), Host("A.TXT"));
  EXPECT_EQ(platform::ResolvePath(Game("a.txt")), Host("a.txt"));
  // No exact match: the smallest of the others, the same every time.
  EXPECT_EQ(platform::ResolvePath(Game("b.txt")), Host("B.txt"));
}

TEST_F(PathResolverTest, CodePageNamesAndTrailByteBackslash) {
  // "乗" is 0x81 0x5C in the system code page: its second byte is not a separator.
  Touch(m_dir.Path() / "乗り物" / "セーブ.DAT", "jp");
  std::string game = Game(platform::FromUtf8("乗り物\\セーブ.dat"));
  ASSERT_NE(game.find("\x81\x5C"), std::string::npos);
  EXPECT_EQ(platform::ResolvePath(game), Host("乗り物/セーブ.DAT"));
  EXPECT_EQ(platform::HostToGamePath("乗"), "\x81\x5C");
}

TEST_F(PathResolverTest, HostPathsBecomeBackslashedRuntimeText) {
  Touch(m_dir.Path() / "Game" / "Data" / "f.txt");
  std::string game = platform::HostToGamePath((m_dir.Path() / "Game").string());
  EXPECT_EQ(game.find('/'), std::string::npos);
  EXPECT_EQ(game[0], '\\');
  EXPECT_EQ(platform::ResolvePath(game + "\\data\\F.txt"), Host("Game/Data/f.txt"));
}

// Runs of leading folders that exist as given are kept as they are whatever lies below them.
TEST_F(PathResolverTest, ExistingLeadingFoldersAreKeptAsGiven) {
  Touch(m_dir.Path() / "Deep" / "Sub" / "File.Bin");
  fs::create_directory_symlink(m_dir.Path() / "Deep", m_dir.Path() / "Link");
  struct Case {
    const char* game;
    const char* host;
  } cases[] = {
      {"Deep\\Sub\\FILE.BIN", "Deep/Sub/File.Bin"},             // only the last name differs
      {"Deep\\SUB\\file.bin", "Deep/Sub/File.Bin"},             // a folder and the name differ
      {"Deep\\Sub\\New\\x.dat", "Deep/Sub/New/x.dat"},          // a missing folder below
      {"Deep\\Gone\\SUB\\file.bin", "Deep/Gone/SUB/file.bin"},  // nothing below a missing one
      {"Deep\\..\\Deep\\Sub\\file.BIN", "Deep/../Deep/Sub/File.Bin"},
      {"Link\\sub\\FILE.bin", "Link/Sub/File.Bin"},  // through a linked folder
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ResolvePath(Game(c.game)), Host(c.host)) << c.game;
}

TEST_F(PathResolverTest, DotComponentsPassThrough) {
  Touch(m_dir.Path() / "Data" / "f.txt");
  EXPECT_EQ(platform::ResolvePath(Game("data\\..\\DATA\\.\\F.TXT")), Host("Data/../Data/./f.txt"));
}

}  // namespace
