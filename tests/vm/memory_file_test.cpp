// VM file images: bounded reads, the growing writer and the compressed save container.
#include "vm/memory_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_writer.h"
#include "support/temp_home.h"

namespace {

using halm3vm::CMemoryFile;
using halm3vm::CMemoryFileCompress;
using halm3vm::CReadFile;
using halm3vm::CWriteFile;

// GoogleTest builds a new fixture object for each test, so no two tests share an m_dir.
class MemoryFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (m_dir.Path() / name).string(); }
  omrtest::TempDir m_dir;
};

TEST_F(MemoryFileTest, OneIntGrowsTheWriterByItsStepAndSavesFourBytes) {
  CWriteFile out;
  ASSERT_TRUE(out.WriteInt(0x12345678));
  // 262148 is 262144 (256 * 1024) plus the four bytes asked for. Growth reserves far more than one
  // write needs, while Position counts only the bytes written. Save has to go by Position, or the
  // file would be padded out to the capacity.
  EXPECT_EQ(out.Capacity(), 262148);
  EXPECT_EQ(out.Position(), 4);
  ASSERT_TRUE(out.Save(PathOf("one.bin")));
  CMemoryFile back;
  ASSERT_TRUE(back.ReadWholeFile(PathOf("one.bin")));
  ASSERT_EQ(back.Size(), 4);
  // The lowest byte comes first, so 0x12345678 is stored as 78 56 34 12.
  EXPECT_EQ(std::vector<uint8_t>(back.Data(), back.Data() + 4),
            (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}));
}

TEST_F(MemoryFileTest, WriterKeepsEarlierBytesAcrossGrowth) {
  CWriteFile out;
  // 300000 bytes exceed one growth step of 262144, so this block forces the buffer to grow again
  // while 12 bytes are already stored. Because 13 is odd, i * 13 runs through all 256 byte values
  // before it repeats, so data shifted by a few bytes would not compare equal.
  std::vector<uint8_t> big(300000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13);
  const int32_t ints[3] = {1, -2, 3};
  ASSERT_TRUE(out.WriteIntArray(ints, 3));
  ASSERT_TRUE(out.WriteBytes(big.data(), int64_t(big.size())));
  ASSERT_TRUE(out.WriteInt(-1));
  EXPECT_EQ(out.Position(), int64_t(12 + big.size() + 4));
  CReadFile in;
  ASSERT_TRUE(in.SetImage(out.Data(), out.Position()));
  int32_t v = 0;
  ASSERT_TRUE(in.ReadInt(v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(in.ReadInt(v));
  EXPECT_EQ(v, -2);
  // Moves the position from 8 to 12, where the byte block begins.
  ASSERT_TRUE(in.ReadInt(v));
  std::vector<uint8_t> back(big.size());
  ASSERT_TRUE(in.ReadBytes(back.data(), int64_t(back.size())));
  EXPECT_EQ(back, big);
  ASSERT_TRUE(in.ReadInt(v));
  EXPECT_EQ(v, -1);
  // All 12 + 300000 + 4 = 300016 bytes are used up. The image was set with Position, not Capacity,
  // so the writer's spare bytes are not readable here.
  EXPECT_FALSE(in.ReadInt(v));
}

TEST_F(MemoryFileTest, EmptyWriterSavesAnEmptyFile) {
  CWriteFile out;
  ASSERT_TRUE(out.Save(PathOf("empty.bin")));
  CReadFile in;
  ASSERT_TRUE(in.Load(PathOf("empty.bin")));
  // An empty file is a successful load of size 0, while a missing file is a failed load, so a
  // caller can tell the two apart.
  EXPECT_EQ(in.Size(), 0);
  EXPECT_FALSE(in.Load(PathOf("missing.bin")));
}

TEST_F(MemoryFileTest, ReadsStopAtTheEndOfTheImage) {
  CReadFile in;
  const char bytes[] = {'a', 'b', 0, 'c', 'd'};
  ASSERT_TRUE(in.SetImage(bytes, 5));
  std::string text;
  ASSERT_TRUE(in.ReadString(text));
  EXPECT_EQ(text, "ab");
  EXPECT_FALSE(in.ReadString(text));  // "cd" has no NUL before the end
  EXPECT_EQ(text, "ab");
  // The failed read moved nothing: the position stays just behind the NUL, and the last two bytes
  // can still be read below.
  EXPECT_EQ(in.Position(), 3);
  int32_t v = 7;
  EXPECT_FALSE(in.ReadInt(v));
  EXPECT_EQ(v, 7);
  char two[2];
  EXPECT_TRUE(in.ReadBytes(two, 2));
  EXPECT_FALSE(in.ReadBytes(two, 1));
  EXPECT_FALSE(in.ReadBytes(two, -1));
  // A negative size is taken as an empty image, not as an error.
  ASSERT_TRUE(in.SetImage(bytes, -4));
  EXPECT_EQ(in.Size(), 0);
}

TEST_F(MemoryFileTest, CompressedContainerRoundTrips) {
  CMemoryFileCompress pack;
  ASSERT_TRUE(pack.Init());
  std::string image;
  for (int i = 0; i < 5000; ++i) image += "save data " + std::to_string(i) + "\n";
  ASSERT_TRUE(pack.SaveCompressed(PathOf("save.dat"), image.data(), int64_t(image.size())));
  CMemoryFile raw;
  ASSERT_TRUE(raw.ReadWholeFile(PathOf("save.dat")));
  ASSERT_GE(raw.Size(), 8);
  EXPECT_EQ(raw.Data()[0], 'G');
  EXPECT_EQ(raw.Data()[1], 'D');
  EXPECT_EQ(raw.Data()[2], 1);
  EXPECT_EQ(raw.Data()[3], 1);
  // The unpacked size sits at offset 4, low byte first. The text is 73890 bytes long, which is
  // 0x000120A2, so the bytes are A2 20 01 00.
  EXPECT_EQ(int32_t(raw.Data()[4] | raw.Data()[5] << 8 | raw.Data()[6] << 16 | raw.Data()[7] << 24),
            int32_t(image.size()));
  EXPECT_LT(raw.Size(), int64_t(image.size()));
  CMemoryFile back;
  ASSERT_TRUE(pack.LoadCompressed(PathOf("save.dat"), back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.Data()), size_t(back.Size())), image);

  ASSERT_TRUE(pack.SaveCompressed(PathOf("nothing.dat"), "", 0));
  // back still holds the 73890 bytes of the first load, so this load must reset the size although
  // nothing is unpacked.
  ASSERT_TRUE(pack.LoadCompressed(PathOf("nothing.dat"), back));
  EXPECT_EQ(back.Size(), 0);
}

TEST_F(MemoryFileTest, BadContainersAreRefused) {
  CMemoryFileCompress pack;
  ASSERT_TRUE(pack.Init());
  const std::string image = "0123456789abcdef";
  ASSERT_TRUE(pack.SaveCompressed(PathOf("good.dat"), image.data(), int64_t(image.size())));
  CMemoryFile raw;
  ASSERT_TRUE(raw.ReadWholeFile(PathOf("good.dat")));
  const std::vector<uint8_t> good(raw.Data(), raw.Data() + raw.Size());

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"seven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7)});
  // Each call edits a fresh copy of the good file, so a case differs from a loadable container in
  // exactly one byte.
  auto patched = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  cases.push_back({"version bytes 1, 2", patched(3, 2)});
  cases.push_back({"version bytes 0, 1", patched(2, 0)});
  cases.push_back({"tag", patched(0, 'g')});
  cases.push_back({"size too small", patched(4, uint8_t(image.size() - 1))});
  // Offset 7 is the top byte of the size: 16 becomes 0x7F000010, or 2130706448, here and
  // 0xFF000010, or -16777200, in the next case.
  cases.push_back({"huge size", patched(7, 0x7F)});
  cases.push_back({"negative size", patched(7, 0xFF)});
  // The header stays valid in this case, so the refusal has to come from the packed data itself.
  cases.push_back({"checksum", patched(good.size() - 1, uint8_t(good.back() ^ 1))});
  for (const Case& c : cases) {
    ASSERT_TRUE(omrtest::ProgramWriter::WriteBytes(m_dir.Path() / "bad.dat", c.bytes));
    CMemoryFile out;
    EXPECT_FALSE(pack.LoadCompressed(PathOf("bad.dat"), out)) << c.what;
  }
  CMemoryFile out;
  EXPECT_FALSE(pack.LoadCompressed(PathOf("missing.dat"), out));
  CMemoryFileCompress uninitialised;
  EXPECT_FALSE(uninitialised.SaveCompressed(PathOf("x.dat"), "a", 1));
}

}  // namespace
