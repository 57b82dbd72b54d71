// Tests of CFile, CFilePath, the whole-file helpers, the atomic write and CreateFolderTree.
#include "platform/file_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_path.h"
#include "platform/memory.h"
#include "platform/path_resolver.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using filesystem::CFile;
using filesystem::CFilePath;

void WriteHost(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileTest : public ::testing::Test {
 protected:
  std::string Game(const std::string& rest) const { return m_dir.Path().string() + "\\" + rest; }
  omrtest::TempDir m_dir;
};

TEST_F(FileTest, ReadsStayWithinTheSize) {
  WriteHost(m_dir.Path() / "f.bin", std::string("\x01\x02\x03\x04"
                                                "AB\0C"
                                                "xyz",
                                                11));
  CFile f;
  ASSERT_TRUE(f.OpenRead(Game("F.BIN")));
  EXPECT_EQ(f.GetSize(), 11);
  int32_t v = 0;
  ASSERT_TRUE(f.ReadInt(v));
  EXPECT_EQ(v, 0x04030201);
  std::string text = "old";
  ASSERT_TRUE(f.ReadFixedString(text, 4));  // A, B, 0, C: the text stops at the zero
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(f.GetPosition(), 8);

  char buf[4] = {};
  EXPECT_FALSE(f.Read(buf, 4));  // one byte more than is left: nothing read
  EXPECT_EQ(f.GetPosition(), 8);
  EXPECT_FALSE(f.Read(buf, -1));
  text = "old";
  EXPECT_FALSE(f.ReadString(text));  // "xyz" has no zero before the end
  EXPECT_EQ(text, "old");
  EXPECT_EQ(f.GetPosition(), 8);
  EXPECT_FALSE(f.ReadFixedString(text, 4));
  ASSERT_TRUE(f.Read(buf, 3));  // exactly the bytes left
  EXPECT_EQ(std::string(buf, 3), "xyz");

  EXPECT_FALSE(f.Seek(11));  // the size itself
  EXPECT_FALSE(f.Seek(-1));
  ASSERT_TRUE(f.Seek(10));
  EXPECT_EQ(f.GetPosition(), 10);
  ASSERT_TRUE(f.Seek(4));
  ASSERT_TRUE(f.ReadString(text));
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(f.GetPosition(), 7);
  EXPECT_TRUE(f.Close());
  EXPECT_TRUE(f.Close());  // nothing open
  EXPECT_FALSE(f.Read(buf, 1));
  EXPECT_FALSE(f.Seek(0));
}

TEST_F(FileTest, WritesAndRefusals) {
  CFile f;
  ASSERT_TRUE(f.OpenWrite(Game("out.bin")));
  EXPECT_EQ(f.GetSize(), -1);
  EXPECT_TRUE(f.WriteInt(-2));
  EXPECT_TRUE(f.WriteString("ab", CFile::Terminator::kNul));
  EXPECT_TRUE(f.WriteString("", CFile::Terminator::kNone));
  EXPECT_TRUE(f.WriteString("c", CFile::Terminator::kNone));
  EXPECT_EQ(f.GetPosition(), 8);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadHost(m_dir.Path() / "out.bin"), std::string("\xFE\xFF\xFF\xFF"
                                                            "ab\0c",
                                                            8));

  fs::create_directories(m_dir.Path() / "folder");
  EXPECT_FALSE(f.OpenRead(Game("folder")));
  EXPECT_FALSE(f.OpenRead(Game("missing.bin")));
  EXPECT_FALSE(f.OpenWrite(Game("no\\such\\folder.bin")));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.OpenWrite(Game("folder")));

  // A FIFO is no file: writing refuses it at once, with or without a reader at the other end.
  ASSERT_EQ(mkfifo((m_dir.Path() / "pipe").c_str(), 0600), 0);
  int reader = open((m_dir.Path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(f.OpenWrite(Game("pipe")));
  close(reader);
  EXPECT_FALSE(f.OpenWrite(Game("pipe")));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(f.Write("x", 1));
}

// Sizes are 64-bit: a file of 2 GiB is opened with its true size and refused by the loaders
// (whose buffers are sized in int) instead of loading a wrong, truncated size.
TEST_F(FileTest, FilesOfTwoGibibytesAreRefusedByTheLoaders) {
  const int64_t big = int64_t(1) << 31;
  fs::path p = m_dir.Path() / "big.bin";
  int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, big), 0);  // sparse: no blocks written
  ASSERT_EQ(pwrite(fd, "Z", 1, big - 1), 1);
  close(fd);

  EXPECT_EQ(filesystem::GetFileSizeOf(Game("big.bin")), big);
  std::vector<uint8_t> v = {7};
  EXPECT_FALSE(filesystem::LoadFileToVector(Game("big.bin"), v));
  EXPECT_EQ(v, std::vector<uint8_t>{7});
  EXPECT_EQ(filesystem::LoadFileToMemory(Game("big.bin")), nullptr);

  CFile f;
  ASSERT_TRUE(f.OpenRead(Game("big.bin")));
  EXPECT_EQ(f.GetSize(), big);
  ASSERT_TRUE(f.Seek(big - 1));
  char c = 0;
  ASSERT_TRUE(f.Read(&c, 1));
  EXPECT_EQ(c, 'Z');
}

TEST_F(FileTest, WholeFileLoadAndSave) {
  std::vector<uint8_t> bytes = {1, 2, 0, 255};
  ASSERT_TRUE(filesystem::SaveVectorToFile(Game("v.bin"), bytes));
  std::vector<uint8_t> back;
  ASSERT_TRUE(filesystem::LoadFileToVector(Game("V.BIN"), back));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(filesystem::GetFileSizeOf(Game("v.bin")), 4);

  IMemory* mem = filesystem::LoadFileToMemory(Game("v.bin"));
  ASSERT_NE(mem, nullptr);
  ASSERT_EQ(mem->GetSize(), 4);
  EXPECT_EQ(static_cast<uint8_t*>(mem->GetPtr())[3], 255);
  mem->Release();

  ASSERT_TRUE(filesystem::SaveBufferToFile(Game("empty.bin"), nullptr, 0));
  back = {9};
  ASSERT_TRUE(filesystem::LoadFileToVector(Game("empty.bin"), back));
  EXPECT_TRUE(back.empty());
  mem = filesystem::LoadFileToMemory(Game("empty.bin"));
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(mem->GetSize(), 0);
  mem->Release();

  back = {9};
  EXPECT_FALSE(filesystem::LoadFileToVector(Game("missing.bin"), back));
  EXPECT_EQ(back, std::vector<uint8_t>{9});
  EXPECT_EQ(filesystem::LoadFileToMemory(Game("missing.bin")), nullptr);
  EXPECT_EQ(filesystem::GetFileSizeOf(Game("missing.bin")), 0);
  EXPECT_FALSE(filesystem::SaveBufferToFile(Game("x.bin"), "a", -1));
}

TEST_F(FileTest, AtomicWriteReplacesWholeAndLeavesNothingBehind) {
  WriteHost(m_dir.Path() / "Save.DAT", "old contents");
  // A reader that opened the old file keeps seeing it: the new bytes are a new file renamed
  // over the name, never a rewrite in place.
  int oldFd = open((m_dir.Path() / "Save.DAT").c_str(), O_RDONLY);
  ASSERT_GE(oldFd, 0);
  ASSERT_TRUE(platform::WriteFileAtomic(Game("save.dat"), "new", 3));  // replaces "Save.DAT"
  char buf[16] = {};
  EXPECT_EQ(pread(oldFd, buf, sizeof(buf), 0), 12);
  close(oldFd);
  EXPECT_EQ(ReadHost(m_dir.Path() / "Save.DAT"), "new");
  EXPECT_FALSE(fs::exists(m_dir.Path() / "save.dat"));

  // A directory in the way or a missing folder: false, nothing left over.
  fs::create_directories(m_dir.Path() / "dir");
  EXPECT_FALSE(platform::WriteFileAtomic(Game("dir"), "x", 1));
  EXPECT_FALSE(platform::WriteFileAtomic(Game("nope\\f.dat"), "x", 1));
  EXPECT_FALSE(platform::WriteFileAtomic(Game("f.dat"), nullptr, 1));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(m_dir.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Save.DAT", "dir"}));
}

// The id of a process that has ended and been reaped.
pid_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST_F(FileTest, StaleTemporariesOfGoneProcessesAreRemoved) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".Save.dat." + gone + ".0.tmp", true},
      {".名前.dat." + gone + ".17.tmp", true},    // any target name
      {".Save.dat." + alive + ".0.tmp", false},   // this process: a save in progress
      {".Save.dat." + parent + ".0.tmp", false},  // another running process
      {"Save.dat." + gone + ".0.tmp", false},     // not hidden: not ours
      {".Save.dat." + gone + ".tmp", false},      // no counter
      {".Save.dat." + gone + ".x.tmp", false},
      {"." + gone + ".0.tmp", false},  // no target name
      {".Save.dat." + gone + ".0.tmp.bak", false},
      {".Save.dat.99999999999.0.tmp", false},  // no valid process id
      {"Save.dat", false},
  };
  for (const auto& c : cases) WriteHost(m_dir.Path() / c.name, "x");
  fs::create_directories(m_dir.Path() / (".Dir." + gone + ".0.tmp"));  // a folder: kept
  WriteHost(m_dir.Path() / "sub" / (".a." + gone + ".0.tmp"), "x");    // subfolders: not looked at

  EXPECT_EQ(platform::RemoveStaleTemporaries(platform::HostToGamePath(m_dir.Path().string())), 2);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(m_dir.Path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(m_dir.Path() / (".Dir." + gone + ".0.tmp")));
  EXPECT_TRUE(fs::exists(m_dir.Path() / "sub" / (".a." + gone + ".0.tmp")));
  EXPECT_EQ(platform::RemoveStaleTemporaries(Game("missing")), 0);
}

// A kill between a save's open and its rename leaves the temporary file behind; the next save
// of that store removes those of gone runs and of an earlier process with this one's id (ids come
// back, in a container at once), and nothing of another store or of a running process.
TEST_F(FileTest, ASaveRemovesTheLeftoversOfItsStore) {
  const std::string gone = std::to_string(GonePid());
  const std::string self = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {".gs.sav." + gone + ".3.tmp", true},
      {".gs.sav." + self + ".4000000000.tmp", true},  // not a save of this process in progress
      {".gs.sav." + parent + ".1.tmp", false},        // a running process
      {".rs.sav." + gone + ".1.tmp", false},          // another store
      {".gs.sav.bak." + gone + ".1.tmp", false},      // another store: "gs.sav.bak"
      {".gs." + gone + ".1.tmp", false},
      {"gs.sav." + gone + ".1.tmp", false},  // not hidden: not ours
  };
  for (const auto& c : cases) WriteHost(m_dir.Path() / c.name, "x");
  ASSERT_TRUE(platform::WriteFileAtomic(Game("gs.sav"), "saved", 5));
  EXPECT_EQ(ReadHost(m_dir.Path() / "gs.sav"), "saved");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(m_dir.Path() / c.name), !c.removed) << c.name;
  // Nothing else is left beside them: the save's own temporary file is gone too.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(m_dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1 + 5u);
}

TEST_F(FileTest, ExistenceAndDeletion) {
  WriteHost(m_dir.Path() / "Data" / "A.txt", "a");
  EXPECT_TRUE(filesystem::FileExists(Game("data\\a.TXT")));
  EXPECT_FALSE(filesystem::FileExists(Game("data")));
  EXPECT_TRUE(filesystem::FolderExists(Game("DATA")));
  EXPECT_FALSE(filesystem::FolderExists(Game("data\\a.txt")));
  EXPECT_FALSE(filesystem::FileExists(Game("data\\b.txt")));
  EXPECT_FALSE(filesystem::FileExists(""));
  EXPECT_FALSE(filesystem::DeleteFile(Game("data")));
  EXPECT_TRUE(filesystem::DeleteFile(Game("Data\\a.txt")));
  EXPECT_FALSE(filesystem::FileExists(Game("data\\a.TXT")));
  EXPECT_FALSE(filesystem::DeleteFile(Game("data\\a.txt")));
}

TEST_F(FileTest, CreateFolderTree) {
  EXPECT_TRUE(filesystem::CreateFolderTree(Game("one\\two\\three")));
  EXPECT_TRUE(fs::is_directory(m_dir.Path() / "one" / "two" / "three"));
  EXPECT_TRUE(filesystem::CreateFolderTree(Game("ONE\\Two")));  // exists, any case
  // A trailing separator names the same folder.
  EXPECT_TRUE(filesystem::CreateFolderTree(Game("a\\b\\")));
  EXPECT_TRUE(fs::is_directory(m_dir.Path() / "a" / "b"));
  EXPECT_TRUE(filesystem::CreateFolderTree(Game(platform::FromUtf8("乗\\セーブ"))));
  EXPECT_TRUE(fs::is_directory(m_dir.Path() / "乗" / "セーブ"));
  // A file in the way.
  WriteHost(m_dir.Path() / "file", "x");
  EXPECT_FALSE(filesystem::CreateFolderTree(Game("file\\sub")));
  EXPECT_FALSE(filesystem::CreateFolderTree(""));
}

TEST(FilePath, SeparatorsAreFoundByCharacter) {
  const std::string jo = "\x81\x5C";  // one character whose second byte is 0x5C
  struct Case {
    std::string path;
    int last;
    std::string folder, name, added, removed;
  } cases[] = {
      {"a\\b\\c.txt", 3, "a\\b", "c.txt", "a\\b\\c.txt\\", "a\\b\\c.txt"},
      {"name", -1, "", "name", "name\\", "name"},
      {"", -1, "", "", "", ""},
      {"dir\\", 3, "dir", "", "dir\\", "dir"},
      {"C:\\", 2, "C:", "", "C:\\", "C:\\"},  // a drive root keeps its separator
      {"x\\" + jo, 1, "x", jo, "x\\" + jo + "\\", "x\\" + jo},
      {jo + "\\", 2, jo, "", jo + "\\", jo},
  };
  for (const Case& c : cases) {
    CFilePath p(c.path);
    EXPECT_EQ(p.FindLastSeparator(), c.last) << c.path;
    EXPECT_EQ(p.GetFolder(), c.folder) << c.path;
    EXPECT_EQ(p.GetFileName(), c.name) << c.path;
    p.AddSeparator();
    EXPECT_EQ(p.Get(), c.added) << c.path;
    CFilePath q(c.path);
    q.RemoveSeparator();
    EXPECT_EQ(q.Get(), c.removed) << c.path;
  }
}

TEST(FilePath, SpecialFoldersComeFromXdg) {
  omrtest::TempDir dir;
  std::string saved = std::getenv("XDG_DOCUMENTS_DIR");
  std::string savedData = std::getenv("XDG_DATA_HOME");
  setenv("XDG_DOCUMENTS_DIR", (dir.Path() / "Docs").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir.Path() / "data" / "share").c_str(), 1);
  CFilePath p;
  p.SetMyDocuments();
  EXPECT_EQ(p.Get(), platform::HostToGamePath((dir.Path() / "Docs").string()));
  EXPECT_TRUE(fs::is_directory(dir.Path() / "Docs"));  // created when missing
  p.SetAppData();
  EXPECT_EQ(p.Get(), platform::HostToGamePath((dir.Path() / "data" / "share").string()));

  // Without the XDG variable: ~/Documents.
  unsetenv("XDG_DOCUMENTS_DIR");
  std::string home = std::getenv("HOME");
  setenv("HOME", dir.Path().c_str(), 1);
  p.SetMyDocuments();
  EXPECT_EQ(p.Get(), platform::HostToGamePath((dir.Path() / "Documents").string()));
  // No home at all: the base folder.
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  filesystem::SetProcessBaseFolder("/base\\game\\");
  p.SetAppData();
  EXPECT_EQ(p.Get(), "/base\\game");
  p.SetDebugDataFirst();
  EXPECT_EQ(p.Get(), "/base\\game\\DebugData\\01_First");
  p.SetDebugDataLast();
  EXPECT_EQ(p.Get(), "/base\\game\\DebugData\\02_Last");
  p.SetBaseFolder();
  EXPECT_EQ(p.Get(), "/base\\game");

  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
  setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  filesystem::SetProcessBaseFolder(platform::HostToGamePath(fs::current_path().string()));
  p.SetModulePath();
  EXPECT_EQ(p.GetFileName(), fs::read_symlink("/proc/self/exe").filename().string());
  EXPECT_TRUE(filesystem::FolderExists(p.GetFolder()));
}

}  // namespace
