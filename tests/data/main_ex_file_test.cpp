// Tests of the main EX file: the reader order of a debug run, the front-to-back query rules,
// Reload, readers added at the front, and the paths LoadMainEXFile builds.
#include "data/main_ex_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ex_reader.h"
#include "platform/path_resolver.h"
#include "support/ex_writer.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using namespace mainex;
using namespace omrtest;
using common::CStringWrapper;

class MainEXFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = platform::HostToGamePath(dir.Path().string());
    ASSERT_TRUE(CreateMainEXFile());
  }
  void TearDown() override { ReleaseMainEXFile(); }

  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = dir.Path() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void WriteMain(const ExEntries& entries) {
    std::vector<uint8_t> image = WriteExBinary(entries);
    Write("code.ex", std::string(image.begin(), image.end()));
  }
  bool Load(bool debug) {
    MainEXFileSettings settings;
    settings.debugMode = debug;
    settings.baseFolder = base + "\\";
    settings.codeName = "code.zub";
    return LoadMainEXFile(settings);
  }

  TempDir dir;
  std::string base;
};

TEST_F(MainEXFileTest, DebugRunAsksFirstFolderThenMainFileThenLastFolder) {
  WriteMain({{"both", ExInt(2)},
             {"main", ExInt(3)},
             {"tbl", ExTable({{1, "a", false, {}}}, {{ExInt(1)}})}});
  Write("DebugData/01_First/EX/first.txt", "both = 1\ntbl(int a) { 7; }\n");
  Write("DebugData/02_Last/EX/last.txtex",
        "last = 4\nlt * n ** x = 1 ** y = 2\n"
        "tbl(int a, int b) { 5, 6; }\n");
  ASSERT_TRUE(Load(true));
  CMainEXFile& ex = *GetMainEXFile();
  EXPECT_EQ(ex.NumReaders(), 3u);
  EXPECT_EQ(ex.GetInt("both"), 1);
  EXPECT_EQ(ex.GetInt("main"), 3);
  EXPECT_EQ(ex.GetInt("last"), 4);
  EXPECT_EQ(ex.GetNumofTreeData("lt.n"), 2);
  CStringWrapper out;
  EXPECT_TRUE(ex.GetTreeDataName("lt.n", 1, &out));
  EXPECT_EQ(out.Text(), "y");
  // The cell (0, 1) exists only in the last reader, but the value comes from the first reader
  // that has the name, which lacks the cell.
  EXPECT_TRUE(ex.IsExistTable("tbl", 0, 1));
  EXPECT_EQ(ex.GetTableInt("tbl", 0, 1), 0);
  EXPECT_EQ(ex.GetTableInt("tbl", 0, 0), 7);
  out.Set("kept");
  ex.GetString("nowhere", &out);
  EXPECT_EQ(out.Text(), "kept");  // no reader has it: the out string stays
  EXPECT_EQ(ex.FindRow("nowhere", 1), -1);
}

TEST_F(MainEXFileTest, ReleaseRunHasOneReaderEvenWithoutTheFile) {
  Write("DebugData/01_First/EX/first.txt", "x = 1");
  ASSERT_TRUE(Load(false));
  EXPECT_EQ(GetMainEXFile()->NumReaders(), 1u);
  EXPECT_FALSE(GetMainEXFile()->IsExist("x"));
  WriteMain({{"x", ExInt(5)}});
  EXPECT_TRUE(GetMainEXFile()->Reload());
  EXPECT_EQ(GetMainEXFile()->GetInt("x"), 5);
}

TEST_F(MainEXFileTest, BrokenFolderFailsAfterItsErrorBox) {
  MessageCapture boxes;
  Write("DebugData/02_Last/EX/bad.txt", "x = ");
  EXPECT_FALSE(Load(true));
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(GetMainEXFile()->NumReaders(), 2u);  // the readers made so far stay
}

TEST_F(MainEXFileTest, EmptyListAnswersNothing) {
  CMainEXFile& ex = *GetMainEXFile();
  CStringWrapper out;
  EXPECT_EQ(ex.GetNumofRow("a"), 0);
  EXPECT_EQ(ex.GetNumofTreeNode("a"), 0);
  EXPECT_EQ(ex.FindRow("a", "k"), -1);
  EXPECT_FALSE(ex.IsExist("a"));
  EXPECT_FALSE(ex.IsExistTableByKey("a", 1, "c"));
  EXPECT_FALSE(ex.GetTreeNodeName("a", 0, &out));
  EXPECT_FALSE(ex.GetTreeNodeName(nullptr, 0, &out));
  EXPECT_EQ(ex.GetInt(nullptr), 0);
  EXPECT_TRUE(ex.Reload());
}

TEST_F(MainEXFileTest, FrontReaderFromAFileAndReloadOfAReaderWithoutSource) {
  WriteMain({{"v", ExInt(1)}});
  ASSERT_TRUE(Load(false));
  Write("front.txt", "v = 2");
  CMainEXFile& ex = *GetMainEXFile();
  ASSERT_TRUE(ex.AddFileToFront((base + "\\front.txt").c_str()));
  EXPECT_EQ(ex.GetInt("v"), 2);
  // A ".ex" path makes an empty reader that remembers nothing, so its reload fails.
  ASSERT_TRUE(ex.AddFileToFront((base + "\\code.ex").c_str()));
  MessageCapture boxes;
  EXPECT_TRUE(ex.Reload());
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"外部定義ファイルの解析に失敗しました。"});
  EXPECT_EQ(ex.GetInt("v"), 2);
}

}  // namespace
