// Tests of exfile::CEXReader: the IEXReader answers for found and missing names, the loaders
// with their remembered sources and Reload, and the creation functions' error boxes.
#include "data/ex_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ex_test_util.h"
#include "platform/path_resolver.h"
#include "support/ex_writer.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

using namespace exfile;
using namespace omrtest;
using common::CStringWrapper;

// A reader over text held in memory (UTF-8 converted to the system code page).
RefPtr<CEXReader> FromText(std::string_view utf8) {
  // The creation function hands back a reference that the caller owns, and Adopt takes it over, so
  // the tests never release the result themselves. A text that fails to parse gives null, which is
  // why each test asserts the pointer before using it.
  std::string text = platform::FromUtf8(utf8);
  return RefPtr<CEXReader>::Adopt(CreateEXReaderFromText(text.data(), text.size()));
}

// The number of asterisks is the depth in the tree: d and e lie under n, while m returns to the
// level of n. So tr.n.d is 4, tr.n.e is 5 and tr.m is 6. The counts and indices in the next two
// tests depend on this text.
const char* const kSample =
    "i = 3\nf = 2.5\ns = \"str\"\narr = [1, 2.5, \"x\"]\n"
    "tbl(key int id, string name, float w) { 10, \"ten\", 1.5; 20, \"twenty\", 2.5; }\n"
    "skey(key string k, int v) { \"a\", 1; \"b\", 2; }\n"
    "tr * n ** d = 4 ** e = 5 * m = 6\n";

TEST(ExReader, AnswersForDefinitions) {
  RefPtr<CEXReader> r = FromText(kSample);
  ASSERT_TRUE(r);
  CStringWrapper out;
  EXPECT_EQ(r->GetType("tbl"), kTypeTable);
  EXPECT_EQ(r->GetNumofRow("tbl"), 2);
  EXPECT_EQ(r->GetNumofColumn("tbl"), 3);
  EXPECT_EQ(r->GetNumofColumn("arr"), 3);
  EXPECT_EQ(r->GetInt("i"), 3);
  EXPECT_EQ(r->GetInt("f"), 0);  // a float definition answers its integer value
  EXPECT_FLOAT_EQ(r->GetFloat("f"), 2.5f);
  r->GetString("s", &out);
  EXPECT_EQ(out.Text(), "str");
  // Elements count from zero, so index 1 is the 2.5 and index 2 the "x". Each element keeps its
  // own type.
  EXPECT_EQ(r->GetArrayType("arr", 1), kTypeFloat);
  EXPECT_FLOAT_EQ(r->GetArrayFloat("arr", 1), 2.5f);
  r->GetArrayString("arr", 2, &out);
  EXPECT_EQ(out.Text(), "x");
  // FindRow takes a key value and answers a row index: 20 is the key of the second row, hence 1.
  // String keys work the same way.
  EXPECT_EQ(r->FindRow("tbl", 20), 1);
  EXPECT_EQ(r->FindRow("skey", "b"), 1);
  // The ByKey calls pick the row by its key value, the ByColumnName calls below by its index; both
  // name the column.
  EXPECT_EQ(r->GetTableIntByKey("tbl", 20, "id"), 20);
  EXPECT_FLOAT_EQ(r->GetTableFloatByKey("tbl", 10, "w"), 1.5f);
  r->GetTableStringByKey("tbl", 20, "name", &out);
  EXPECT_EQ(out.Text(), "twenty");
  EXPECT_EQ(r->GetTableIntByKey("skey", "b", "v"), 2);
  EXPECT_EQ(r->GetTableTypeByColumnName("tbl", 0, "name"), kTypeString);
  EXPECT_TRUE(r->IsExistTableByKey("skey", "a", "v"));
  EXPECT_FALSE(r->IsExistTableByKey("skey", "c", "v"));
  EXPECT_TRUE(r->IsExistTableByColumnName("tbl", 1, "w"));
  EXPECT_EQ(r->GetInt("tr.n.e"), 5);
  EXPECT_FALSE(r->IsExist("tr.n"));  // a node without data
  // Children with and without data are counted apart: of the two under tr, n is a node and m is
  // data.
  EXPECT_EQ(r->GetNumofTreeNode("tr"), 1);
  EXPECT_EQ(r->GetNumofTreeData("tr"), 1);
  EXPECT_EQ(r->GetNumofTreeData("tr.n"), 2);
  // The index runs over the data children alone: d is 0 and e is 1.
  EXPECT_TRUE(r->GetTreeDataName("tr.n", 1, &out));
  EXPECT_EQ(out.Text(), "e");
  EXPECT_TRUE(r->GetTreeNodeName("tr", 0, &out));
  EXPECT_EQ(out.Text(), "n");
}

TEST(ExReader, MissingNamesWrongTypesAndBadIndicesAnswerEmpty) {
  RefPtr<CEXReader> r = FromText(kSample);
  ASSERT_TRUE(r);
  // The text set beforehand shows that a failed lookup clears the output instead of leaving it as
  // it was.
  CStringWrapper out("keep");
  EXPECT_EQ(r->GetType("none"), 0);
  EXPECT_EQ(r->GetInt("none"), 0);
  EXPECT_EQ(r->GetFloat("none"), 0.0f);
  r->GetString("none", &out);
  EXPECT_EQ(out.Text(), "");
  // A miss must be -1, since 0 is the index of the first row.
  EXPECT_EQ(r->FindRow("none", 1), -1);
  EXPECT_EQ(r->FindRow("i", 1), -1);
  EXPECT_FALSE(r->IsExist("none"));
  EXPECT_EQ(r->GetNumofRow("none"), 0);
  EXPECT_EQ(r->GetNumofRow("arr"), 0);
  // The array has three elements and the table three columns and two rows, so -1 and 3 lie outside
  // all of them.
  for (int32_t index : {-1, 3}) {
    EXPECT_EQ(r->GetArrayInt("arr", index), 0);
    EXPECT_FALSE(r->IsExistArray("arr", index));
    EXPECT_EQ(r->GetTableInt("tbl", index, 0), 0);
    EXPECT_EQ(r->GetTableInt("tbl", 0, index), 0);
    EXPECT_FALSE(r->IsExistTable("tbl", 0, index));
    out.Set("keep");
    r->GetTableString("tbl", index, 1, &out);
    EXPECT_EQ(out.Text(), "");
  }
  EXPECT_EQ(r->GetArrayInt("tbl", 0), 0);     // not an array
  EXPECT_EQ(r->GetTableInt("arr", 0, 0), 0);  // not a table
  EXPECT_EQ(r->GetTableIntByKey("tbl", 30, "id"), 0);
  EXPECT_EQ(r->GetTableIntByKey("tbl", 10, "nope"), 0);
  r->GetString("s", nullptr);  // a null out does nothing
  EXPECT_FALSE(r->GetTreeNodeName("tr", 0, nullptr));
  EXPECT_FALSE(r->GetTreeNodeName("tr", -1, &out));
  // Index 1 is past the end although tr has two children, because m holds data and is not counted
  // as a node.
  EXPECT_FALSE(r->GetTreeNodeName("tr", 1, &out));
  EXPECT_FALSE(r->GetTreeNodeName("i", 0, &out));
  EXPECT_EQ(r->GetNumofTreeNode("none"), 0);
}

TEST(ExReader, TextFromMemoryFailsIntoOneBox) {
  MessageCapture boxes;
  std::string text = "x = 1\nx = 2\n";
  EXPECT_EQ(CreateEXReaderFromText(text.data(), text.size()), nullptr);
  ASSERT_EQ(boxes.Count(), 1u);
  // The parser's message and the reader's closing line arrive together in one box. Text from
  // memory has no path, so a fixed word stands where the file name would be.
  EXPECT_EQ(boxes.LastText(),
            "外部定義の解析に失敗しました。\n===== 锁定 =====\n定義名が重複しています【x】" +
                At(2, "x", "TOKEN_DATANAME") +
                "\n外部定義ファイル【バイナリ】の解析に失敗しました。\n");
}

TEST(ExReader, CreateFromMemoryChoosesByTheFirstBytes) {
  MessageCapture boxes;
  // Eleven bytes are refused before either format is tried, even though they begin with HEAD. The
  // cases below pass twelve bytes and get as far as a reader.
  EXPECT_EQ(CreateEXReaderFromMemory("HEADxxxxEXT", 11), nullptr);
  EXPECT_EQ(boxes.LastText(), "外部定義ファイルが不正です\n");

  std::vector<uint8_t> image = WriteExBinary({{"b", ExInt(9)}});
  RefPtr<CEXReader> binary =
      RefPtr<CEXReader>::Adopt(CreateEXReaderFromMemory(image.data(), image.size()));
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->GetInt("b"), 9);

  // Twelve bytes that look binary go to the binary reader (and fail there).
  boxes.Clear();
  EXPECT_EQ(CreateEXReaderFromMemory("HEAD\0\0\0\0EXTF", 12), nullptr);
  EXPECT_TRUE(boxes.Contains("外部定義バイナリファイルの解析に失敗しました。"));

  // The two trailing spaces bring the text to twelve bytes; without them it would be ten, fewer
  // than the eleven refused above.
  RefPtr<CEXReader> text = RefPtr<CEXReader>::Adopt(CreateEXReaderFromMemory("value = 12  ", 12));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetInt("value"), 12);
}

// Each test gets its own temporary folder. Files are written through host paths, while the readers
// are given the same names as game paths.
class ExReaderFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    return platform::HostToGamePath((dir.Path() / name).string());
  }
  // Parent folders are created so that a name may contain subfolders. Writing a name again
  // replaces the file, which the Reload tests rely on, and the temporary stream closes at the end
  // of the statement, so the bytes are there for the next read.
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((dir.Path() / name).parent_path());
    std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
  }
  void WriteBinary(const std::string& name, const ExEntries& entries) {
    std::vector<uint8_t> image = WriteExBinary(entries);
    Write(name, std::string(image.begin(), image.end()));
  }
  TempDir dir;
};

TEST_F(ExReaderFiles, MissingBinaryFileIsEmptyAndReloadReadsItLater) {
  RefPtr<CEXReader> r =
      RefPtr<CEXReader>::Adopt(CreateEXReaderFromBinaryFile(Path("game.ex").c_str()));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->IsExist("a"));
  WriteBinary("game.ex", {{"a", ExInt(1)}});
  // The path was remembered although the file did not exist at creation, so a reader can be made
  // before its data.
  EXPECT_TRUE(r->Reload());
  EXPECT_EQ(r->GetInt("a"), 1);
}

TEST_F(ExReaderFiles, BrokenBinaryFileFails) {
  MessageCapture boxes;
  Write("bad.ex", "HEAD");
  EXPECT_EQ(CreateEXReaderFromBinaryFile(Path("bad.ex").c_str()), nullptr);
  EXPECT_EQ(boxes.LastText(),
            "外部定義の解析に失敗しました。\n===== 锁定 "
            "=====\n外部定義ファイル\nヘッダの読み込みに失敗しました。\n"
            "外部定義バイナリファイルの解析に失敗しました。\n");
}

TEST_F(ExReaderFiles, LoadFileReadsTextByExtensionOnly) {
  Write("a.TXTEX", "x = 1");
  Write("b.ex", "y = 2");
  CEXReader* r = new CEXReader();
  // An extension that is not a text one counts as success, but nothing is read; the return value
  // alone does not show that definitions were loaded.
  EXPECT_TRUE(r->LoadFile(Path("b.ex")));
  EXPECT_FALSE(r->IsExist("y"));
  EXPECT_FALSE(r->Reload());  // nothing was remembered
  EXPECT_TRUE(r->LoadFile(Path("a.TXTEX")));
  EXPECT_EQ(r->GetInt("x"), 1);
  Write("a.TXTEX", "x = 5");
  // Reload empties the set before reading. Otherwise x = 5 would be a duplicate of the x = 1
  // already held, and the reload would fail.
  EXPECT_TRUE(r->Reload());
  EXPECT_EQ(r->GetInt("x"), 5);
  EXPECT_TRUE(r->LoadText("z = 1", 5));
  EXPECT_FALSE(r->Reload());  // a reader filled from memory cannot reload
  // The failed Reload has still emptied the set: z, loaded just before, is gone.
  EXPECT_FALSE(r->IsExist("z"));
  EXPECT_EQ(r->Release(), 0);
}

TEST_F(ExReaderFiles, FolderLoadsSubfoldersFirstAndStopsAtTheFirstBrokenFile) {
  Write("ex/top.txt", "top = 1");
  Write("ex/sub/inner.txtex", "inner = 2");
  // Read as text, this lone word would be an error, so the successful load shows that the file was
  // passed over.
  Write("ex/sub/ignored.dat", "junk");
  RefPtr<CEXReader> r = RefPtr<CEXReader>::Adopt(CreateEXReaderFromTextFolder(Path("ex").c_str()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetInt("top"), 1);
  EXPECT_EQ(r->GetInt("inner"), 2);

  Write("ex/top.txt", "top = 1\ninner = 3");  // read last: a duplicate of the subfolder's name
  MessageCapture boxes;
  EXPECT_FALSE(r->Reload());
  EXPECT_TRUE(boxes.Count() == 0);   // Reload itself shows nothing
  EXPECT_TRUE(r->IsExist("inner"));  // what was read before the failure stays

  // A missing folder, like a missing binary file, gives a reader and not null.
  RefPtr<CEXReader> missing =
      RefPtr<CEXReader>::Adopt(CreateEXReaderFromTextFolder(Path("nowhere").c_str()));
  EXPECT_TRUE(missing);
}

}  // namespace
