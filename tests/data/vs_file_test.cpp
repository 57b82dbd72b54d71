// Tests of the value files: tagged values, reads in writing order, and open/close rules.
#include "data/vs_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/store_fixture.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using vsfile::CVSFile;
using namespace storetest;

class VsfTest : public ::testing::Test {
 protected:
  // Names relative to the scratch folder, which is the current folder during the test.
  std::string PathOf(const char* name) const { return name; }
  omrtest::TempDir m_dir;
  ScopedCurrentFolder m_current{m_dir.Path()};
};

Bytes Header(int32_t version = 0) {
  Bytes b{'V', 'S', 'F', 0};
  PutInt(b, version);
  return b;
}

TEST_F(VsfTest, ByteKeepsTheLowEightBits) {
  CVSFile f;
  ASSERT_TRUE(f.OpenWrite(PathOf("v.vsf")));
  ASSERT_TRUE(f.WriteByte(300));
  EXPECT_FALSE(fs::exists(PathOf("v.vsf")));  // nothing reaches the disk before closing
  ASSERT_TRUE(f.Close());
  Bytes expected = Header();
  expected.insert(expected.end(), {0x00, 0x2C});
  EXPECT_EQ(ReadHostFile(PathOf("v.vsf")), expected);
  ASSERT_TRUE(f.OpenRead(PathOf("v.vsf")));
  int32_t v = 0;
  ASSERT_TRUE(f.ReadByte(v));
  EXPECT_EQ(v, 44);
  EXPECT_FALSE(f.ReadByte(v));  // the end
}

TEST_F(VsfTest, ValuesReadBackOnlyInWritingOrder) {
  CVSFile f;
  ASSERT_TRUE(f.OpenWrite(PathOf("v.vsf")));
  ASSERT_TRUE(f.WriteInt(1));
  ASSERT_TRUE(f.WriteFloat(2.5f));
  ASSERT_TRUE(f.WriteString("text"));
  ASSERT_TRUE(f.Close());
  Bytes expected = Header();
  expected.insert(expected.end(), {1, 1, 0, 0, 0, 2, 0, 0, 0x20, 0x40, 3, 't', 'e', 'x', 't', 0});
  EXPECT_EQ(ReadHostFile(PathOf("v.vsf")), expected);

  ASSERT_TRUE(f.OpenRead(PathOf("v.vsf")));
  int32_t i = 0;
  float x = 0;
  std::string s;
  EXPECT_TRUE(f.ReadInt(i) && i == 1);
  EXPECT_TRUE(f.ReadFloat(x) && x == 2.5f);
  EXPECT_TRUE(f.ReadString(s) && s == "text");
  i = 77;
  EXPECT_FALSE(f.ReadInt(i));  // the end: the out int stays
  EXPECT_EQ(i, 77);

  // A float read first fails and eats the int's tag: the stream is now misaligned.
  ASSERT_TRUE(f.OpenRead(PathOf("v.vsf")));
  EXPECT_FALSE(f.ReadFloat(x));
  ASSERT_TRUE(f.ReadInt(i));  // the payload byte 01 reads as a tag, then 00 00 00 02
  EXPECT_EQ(i, 0x02000000);
}

TEST_F(VsfTest, IncompletePayloadLeavesTheOutputUnchanged) {
  Bytes file = Header();
  file.insert(file.end(), {1, 0xAA, 0xBB});
  WriteHostFile(PathOf("short.vsf"), file);
  CVSFile f;
  ASSERT_TRUE(f.OpenRead(PathOf("short.vsf")));
  int32_t i = 5;
  EXPECT_FALSE(f.ReadInt(i));
  EXPECT_EQ(i, 5);

  file = Header();
  file.insert(file.end(), {3, 'a', 'b'});  // a string without its NUL
  WriteHostFile(PathOf("short.vsf"), file);
  ASSERT_TRUE(f.OpenRead(PathOf("short.vsf")));
  std::string s = "old";
  EXPECT_FALSE(f.ReadString(s));
  EXPECT_EQ(s, "old");
}

TEST_F(VsfTest, OpeningRules) {
  CVSFile f;
  WriteHostFile(PathOf("empty.vsf"), {});
  ASSERT_TRUE(f.OpenRead(PathOf("empty.vsf")));  // opens, but reads nothing
  int32_t i = 0;
  EXPECT_FALSE(f.ReadInt(i));
  EXPECT_FALSE(f.IsReading());

  WriteHostFile(PathOf("v1.vsf"), Header(1));
  EXPECT_FALSE(f.OpenRead(PathOf("v1.vsf")));
  WriteHostFile(PathOf("tag.vsf"), Bytes{'V', 'S', 'X', 0, 0, 0, 0, 0});
  EXPECT_FALSE(f.OpenRead(PathOf("tag.vsf")));
  EXPECT_FALSE(f.OpenRead(PathOf("missing.vsf")));

  // Opening for reading first writes the file still open for writing.
  ASSERT_TRUE(f.OpenWrite(PathOf("same.vsf")));
  ASSERT_TRUE(f.WriteInt(42));
  EXPECT_FALSE(f.ReadInt(i));  // reads while writing
  ASSERT_TRUE(f.OpenRead(PathOf("same.vsf")));
  EXPECT_FALSE(f.WriteInt(1));  // writes while reading
  EXPECT_TRUE(f.ReadInt(i) && i == 42);
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.ReadInt(i));  // closed
}

// A close that cannot write its file answers false once and drops the values: the opens after it,
// for writing and for reading, work as on a fresh object, also when the failure came from the
// close inside an open.
TEST_F(VsfTest, AFailedWriteOutIsDroppedAndTheNextOpenStartsClean) {
  WriteHostFile(PathOf("old.vsf"), Header());
  const std::string unwritable = PathOf("missing") + "\\v.vsf";
  for (bool closeInsideOpen : {false, true}) {
    SCOPED_TRACE(closeInsideOpen ? "the close inside OpenWrite" : "Close");
    CVSFile f;
    ASSERT_TRUE(f.OpenWrite(unwritable));
    ASSERT_TRUE(f.WriteString("lost"));
    if (closeInsideOpen)
      EXPECT_FALSE(f.OpenWrite(PathOf("other.vsf")));
    else
      EXPECT_FALSE(f.Close());
    EXPECT_FALSE(f.IsWriting());
    EXPECT_FALSE(f.WriteString("after"));
    EXPECT_TRUE(f.OpenRead(PathOf("old.vsf")));
    ASSERT_TRUE(f.OpenWrite(PathOf("v.vsf")));
    ASSERT_TRUE(f.WriteInt(7));
    ASSERT_TRUE(f.Close());
    ASSERT_TRUE(f.OpenRead(PathOf("v.vsf")));
    int32_t v = 0;
    EXPECT_TRUE(f.ReadInt(v) && v == 7);
    fs::create_directory(PathOf("missing"));
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(fs::exists("missing/v.vsf"));  // nothing of the dropped values is written later
    fs::remove(PathOf("missing"));
  }
}

TEST_F(VsfTest, RecreatingTheComponentWritesAnOpenFile) {
  vsfile::DestroyVSFile();
  EXPECT_FALSE(VSFileOpenWrite(PathOf("c.vsf")));
  ASSERT_TRUE(CreateVSFile());
  ASSERT_TRUE(VSFileOpenWrite(PathOf("c.vsf")));
  ASSERT_TRUE(VSFileWriteInt(7));
  ASSERT_TRUE(CreateVSFile());  // closes the old object, which writes its file
  ASSERT_TRUE(VSFileOpenRead(PathOf("c.vsf")));
  int32_t i = 0;
  EXPECT_TRUE(VSFileReadInt(i) && i == 7);
  vsfile::DestroyVSFile();
}

}  // namespace
