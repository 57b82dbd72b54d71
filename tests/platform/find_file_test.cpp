// Tests of CFindFile and the sorted folder listings.
#include "platform/find_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names cover mixed case, a name that is a prefix of another, hidden entries, and files
    // one and two levels down.
    for (const char* f : {"b.txt", "a.TXT", "a", "ab.dat", ".hidden", "sub/x.txt",
                          "sub/deeper/y.txt", "sub/.hid/z.txt", "Zed/w.bin"}) {
      fs::path p = m_dir.Path() / f;
      fs::create_directories(p.parent_path());
      std::ofstream(p) << "x";
    }
    fs::create_directories(m_dir.Path() / "empty");
  }
  std::string Game(const std::string& rest = "") const {
    // An empty rest gives the folder without a trailing separator, so the recursive listings can
    // be compared with root + "\\" + name.
    return rest.empty() ? m_dir.Path().string() : m_dir.Path().string() + "\\" + rest;
  }
  Names Find(const std::string& pattern) {
    Names out;
    filesystem::CFindFile find;
    std::string name;
    // FindFirst already delivers the first match, so each name is stored before FindNext asks for
    // another.
    for (bool more = find.FindFirst(Game(pattern), name); more; more = find.FindNext(name))
      out.push_back(name);
    return out;
  }

  omrtest::TempDir m_dir;
};

TEST_F(FindFileTest, WildcardsIgnoreCaseAndComeSorted) {
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.txt", {"a.TXT", "b.txt"}},
      {"A*", {"a", "a.TXT", "ab.dat"}},
      {"?.txt", {"a.TXT", "b.txt"}},
      {"*b*", {"ab.dat", "b.txt", "sub"}},
      {"SUB", {"sub"}},
      {"sub\\*.TXT", {"x.txt"}},
      {"*.none", {}},
      {"missing\\*", {}},
  };
  // The search covers one folder only: "*.txt" does not report sub\x.txt.
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;
  Names all = Find("*.*");
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0], ".");
  EXPECT_EQ(all[1], "..");
}

TEST_F(FindFileTest, AttributesAndRestart) {
  filesystem::CFindFile find;
  std::string name;
  // A pattern without wildcards finds the folder itself, not its contents.
  ASSERT_TRUE(find.FindFirst(Game("sub"), name));
  EXPECT_TRUE(find.IsFolder());
  ASSERT_TRUE(find.FindFirst(Game(".hidden"), name));  // a new search ends the old one
  EXPECT_FALSE(find.IsFolder());
  EXPECT_TRUE(find.IsHidden());
  EXPECT_FALSE(find.FindNext(name));
  EXPECT_TRUE(find.Close());
  EXPECT_FALSE(find.FindNext(name));
}

TEST_F(FindFileTest, Listings) {
  Names out = {"stale"};
  filesystem::ListFiles(Game(), out);
  EXPECT_EQ(out, (Names{"a", "a.TXT", "ab.dat", "b.txt"}));  // a prefix first; hidden left out
  filesystem::ListFiles(Game("missing"), out);
  EXPECT_TRUE(out.empty());
  filesystem::ListFolders(Game(), out);
  // Capitals sort by byte value: 'Z' is 0x5A and 'e' is 0x65, so "Zed" precedes "empty". Hidden
  // folders are listed, as ".hid" below shows, although ListFiles leaves hidden files out.
  EXPECT_EQ(out, (Names{"Zed", "empty", "sub"}));
  filesystem::ListFolders(Game("sub\\"), out);  // no second separator is added
  EXPECT_EQ(out, (Names{".hid", "deeper"}));

  const std::string root = Game();
  // The recursive listings return full paths, with a parent ahead of its subfolders.
  filesystem::ListFoldersRecursive(root, out);
  EXPECT_EQ(out, (Names{root + "\\Zed", root + "\\empty", root + "\\sub", root + "\\sub\\.hid",
                        root + "\\sub\\deeper"}));
  // Files follow the folder order above, and the root's own files come last. Thus sub\x.txt stands
  // before sub\.hid\z.txt, and "a" comes after all of them.
  filesystem::ListFilesRecursive(root, out);
  EXPECT_EQ(out, (Names{root + "\\Zed\\w.bin", root + "\\sub\\x.txt", root + "\\sub\\.hid\\z.txt",
                        root + "\\sub\\deeper\\y.txt", root + "\\a", root + "\\a.TXT",
                        root + "\\ab.dat", root + "\\b.txt"}));
}

TEST_F(FindFileTest, NamesComeBackInTheCodePage) {
  std::ofstream(m_dir.Path() / "セーブ01.dat") << "x";
  EXPECT_EQ(Find("*.dat"), (Names{"ab.dat", platform::FromUtf8("セーブ01.dat")}));
  // The '?' must match one whole character, here the "ー", even though it takes more than one byte.
  EXPECT_EQ(Find(platform::FromUtf8("セ?ブ*")), (Names{platform::FromUtf8("セーブ01.dat")}));
}

}  // namespace
