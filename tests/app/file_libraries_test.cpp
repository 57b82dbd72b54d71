// The FileDialog, FileOperation and TextFile libraries through their tables.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/main_window.h"
#include "platform/file_dialog.h"
#include "services/text_file/text_file.h"
#include "support/library_fakes.h"
#include "support/temp_home.h"
#include "support/without_file_override.h"

namespace {

namespace fs = std::filesystem;
using hll::FromInt;
using hll::FromPointer;
using omrtest::CallLib;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class FileLibraryTest : public ::testing::Test {
 protected:
  ~FileLibraryTest() override { textfile::DeleteWriter(); }
  std::string At(const std::string& name) const { return (m_dir.Path() / name).string(); }
  bool Op(int32_t function, std::vector<intptr_t> slots) {
    omrtest::LibCall call = CallLib(fileoperation::FileOperationLibrary(), function, slots);
    EXPECT_TRUE(call.ran);
    return call.Int() != 0;
  }
  bool Text(int32_t function, std::vector<intptr_t> slots = {}) {
    omrtest::LibCall call = CallLib(textfile::TextFileLibrary(), function, slots);
    EXPECT_TRUE(call.ran);
    return call.Int() != 0;
  }
  omrtest::TempDir m_dir;
};

TEST_F(FileLibraryTest, WriteTurnsEveryBareLineFeedIntoCRLFAcrossCalls) {
  struct Case {
    std::vector<std::string> writes;
    std::string bytes;
  } cases[] = {
      {{"a\nb"}, "a\r\nb"},
      {{"a\r", "\nb"}, "a\r\nb"},            // the CR of the last call counts
      {{"\x81\x0A", "\n"}, "\x81\x0A\r\n"},  // a second byte is not a line feed
      {{"a\r\r\n\n"}, "a\r\r\n\r\n"},
      {{"", "x"}, "x"},
  };
  for (const Case& c : cases) {
    common::CStringWrapper path(At("out.txt"));
    ASSERT_TRUE(Text(0, {FromPointer(&path)}));
    for (const std::string& text : c.writes) {
      common::CStringWrapper arg(text);
      EXPECT_TRUE(Text(2, {FromPointer(&arg)}));
    }
    EXPECT_TRUE(Text(1));
    EXPECT_EQ(ReadBytes(At("out.txt")), c.bytes);
  }
}

TEST_F(FileLibraryTest, WriterStateAndReadAll) {
  common::CStringWrapper text("a");
  EXPECT_FALSE(Text(2, {FromPointer(&text)}));  // Write before OpenWrite
  EXPECT_TRUE(Text(1));                         // Close without a writer
  common::CStringWrapper path(At("out.txt"));
  ASSERT_TRUE(Text(0, {FromPointer(&path)}));
  // Re-opening empties the file and forgets a CR written before.
  common::CStringWrapper cr("x\r");
  EXPECT_TRUE(Text(2, {FromPointer(&cr)}));
  ASSERT_TRUE(Text(0, {FromPointer(&path)}));
  common::CStringWrapper lf("\n");
  EXPECT_TRUE(Text(2, {FromPointer(&lf)}));
  EXPECT_TRUE(Text(1));
  EXPECT_EQ(ReadBytes(At("out.txt")), "\r\n");

  WriteBytes(At("nul.txt"), std::string("ab\0cd", 5));
  common::CStringWrapper nulPath(At("nul.txt")), out("old");
  EXPECT_TRUE(Text(3, {FromPointer(&nulPath), FromPointer(&out)}));
  EXPECT_EQ(out.Text(), "ab");
  common::CStringWrapper missing(At("missing.txt"));
  EXPECT_FALSE(Text(3, {FromPointer(&missing), FromPointer(&out)}));
  EXPECT_EQ(out.Text(), "ab");
}

// The text replaces the file only at Close, so the old file stays whole until then and nothing
// else is left in the folder; a writer dropped while open at the end of a run that was not cut
// short writes its file.
TEST_F(FileLibraryTest, TheTextReplacesTheOldFileAtClose) {
  WriteBytes(At("out.txt"), "old");
  common::CStringWrapper path(At("out.txt")), text("new\n"), left("left open");
  ASSERT_TRUE(Text(0, {FromPointer(&path)}));
  ASSERT_TRUE(Text(2, {FromPointer(&text)}));
  EXPECT_EQ(ReadBytes(At("out.txt")), "old");
  ASSERT_TRUE(Text(1));
  EXPECT_EQ(ReadBytes(At("out.txt")), "new\r\n");
  ASSERT_TRUE(Text(0, {FromPointer(&path)}));
  ASSERT_TRUE(Text(2, {FromPointer(&left)}));
  textfile::DeleteWriter();
  EXPECT_EQ(ReadBytes(At("out.txt")), "left open");
  // The new text keeps the permission bits of the one it replaced.
  fs::permissions(At("out.txt"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(Text(0, {FromPointer(&path)}));
  ASSERT_TRUE(Text(2, {FromPointer(&text)}));
  ASSERT_TRUE(Text(1));
  EXPECT_EQ(fs::status(At("out.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A FIFO or a folder in the text's place is not replaced.
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
  fs::create_directory(At("folder"));
  for (const char* name : {"pipe", "folder"}) {
    common::CStringWrapper other(At(name));
    EXPECT_FALSE(Text(0, {FromPointer(&other)})) << name;
  }
  EXPECT_TRUE(fs::is_fifo(At("pipe")));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_dir.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "out.txt", "pipe"}));
}

TEST_F(FileLibraryTest, ExistenceAndSizeTellFilesFromFolders) {
  fs::create_directory(At("dir"));
  WriteBytes(At("empty"), "");
  WriteBytes(At("three"), "abc");
  common::CStringWrapper dir(At("dir")), empty(At("empty")), three(At("three")), none(At("none"));
  EXPECT_FALSE(Op(0, {FromPointer(&dir)}));  // ExistFile on a folder
  EXPECT_TRUE(Op(0, {FromPointer(&empty)}));
  EXPECT_FALSE(Op(7, {FromPointer(&empty)}));  // ExistFolder on a file
  EXPECT_TRUE(Op(7, {FromPointer(&dir)}));
  struct Case {
    common::CStringWrapper* path;
    bool ok;
    int32_t size;
  } cases[] = {{&dir, false, 0}, {&empty, true, 0}, {&three, true, 3}, {&none, false, 0}};
  for (const Case& c : cases) {
    int32_t size = -5;
    EXPECT_EQ(Op(6, {FromPointer(c.path), FromPointer(&size)}), c.ok) << c.path->Text();
    EXPECT_EQ(size, c.size) << c.path->Text();
  }
}

TEST_F(FileLibraryTest, DuplicateReplacesAndRemoveFileDeletes) {
  WriteBytes(At("src"), "new bytes");
  WriteBytes(At("dst"), "old");
  common::CStringWrapper src(At("src")), dst(At("dst")), none(At("none"));
  EXPECT_TRUE(Op(2, {FromPointer(&dst), FromPointer(&src)}));
  EXPECT_EQ(ReadBytes(At("dst")), "new bytes");
  EXPECT_FALSE(Op(2, {FromPointer(&dst), FromPointer(&none)}));
  EXPECT_EQ(ReadBytes(At("dst")), "new bytes");
  EXPECT_TRUE(Op(1, {FromPointer(&dst)}));
  EXPECT_FALSE(fs::exists(At("dst")));
  EXPECT_FALSE(Op(1, {FromPointer(&dst)}));
}

TEST_F(FileLibraryTest, WriteTimeReadsBackInLocalTime) {
  const char* oldTz = std::getenv("TZ");
  std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  WriteBytes(At("f"), "x");
  struct tm when {};
  when.tm_year = 2015 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 14;
  when.tm_hour = 9;
  when.tm_min = 30;
  when.tm_sec = 5;
  when.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, At("f").c_str(), times, 0), 0);
  common::CStringWrapper path(At("f"));
  int32_t v[7];
  std::vector<intptr_t> slots{FromPointer(&path)};
  for (int32_t& x : v) slots.push_back(FromPointer(&x));
  EXPECT_TRUE(Op(5, slots));
  EXPECT_EQ(std::vector<int32_t>(v, v + 7), (std::vector<int32_t>{2015, 2, 14, 6, 9, 30, 5}));
  EXPECT_TRUE(Op(3, slots));  // creation: the birth time or the write time, today or then
  EXPECT_GE(v[0], 2015);
  // A folder has no file time: every output is 0.
  fs::create_directory(At("dir"));
  common::CStringWrapper dir(At("dir"));
  slots[0] = FromPointer(&dir);
  EXPECT_FALSE(Op(4, slots));
  EXPECT_EQ(std::vector<int32_t>(v, v + 7), std::vector<int32_t>(7, 0));
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A FIFO is no file: its times answer false at once instead of waiting for a writer.
TEST_F(FileLibraryTest, FileTimesOfAFifoAnswerFalseWithoutWaiting) {
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
  common::CStringWrapper path(At("pipe"));
  int32_t v[7] = {1, 1, 1, 1, 1, 1, 1};
  std::vector<intptr_t> slots{FromPointer(&path)};
  for (int32_t& x : v) slots.push_back(FromPointer(&x));
  for (int32_t function : {3, 4, 5}) {
    std::future<bool> answer = std::async(std::launch::async, [&] { return Op(function, slots); });
    if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // Release the blocked open so that the test can end.
      int writer = open(At("pipe").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
      ADD_FAILURE() << "function " << function << " waited on the FIFO";
    }
    EXPECT_FALSE(answer.get()) << function;
    EXPECT_EQ(std::vector<int32_t>(v, v + 7), std::vector<int32_t>(7, 0)) << function;
  }
}

TEST_F(FileLibraryTest, MakeFolderAndListings) {
  common::CStringWrapper tree(At("a") + "\\b\\c\\");
  EXPECT_TRUE(Op(8, {FromPointer(&tree)}));
  EXPECT_TRUE(fs::is_directory(At("a/b/c")));
  EXPECT_TRUE(Op(8, {FromPointer(&tree)}));  // already there
  WriteBytes(At("a/z.txt"), "");
  WriteBytes(At("a/y.txt"), "");
  common::CStringWrapper a(At("a"));
  omrtest::FakeArray files(std::vector<std::string>{"stale"}), folders(std::vector<std::string>{});
  EXPECT_TRUE(Op(10, {FromPointer(&a), FromPointer<IVMArray>(&files)}));
  EXPECT_EQ(files.Texts(), (std::vector<std::string>{"y.txt", "z.txt"}));
  EXPECT_TRUE(Op(11, {FromPointer(&a), FromPointer<IVMArray>(&folders)}));
  EXPECT_EQ(folders.Texts(), (std::vector<std::string>{"b"}));
}

TEST_F(FileLibraryTest, RemoveFolderTakesTheTreeButNotWhatALinkNames) {
  fs::create_directories(At("tree/x/y"));
  WriteBytes(At("tree/x/y/deep"), "1");
  WriteBytes(At("tree/top"), "2");
  WriteBytes(At("tree/.hidden"), "3");
  fs::create_directories(At("outside"));
  WriteBytes(At("outside/keep"), "4");
  fs::create_directory_symlink(At("outside"), At("tree/link"));
  common::CStringWrapper tree(At("tree"));
  EXPECT_TRUE(Op(9, {FromPointer(&tree)}));
  EXPECT_FALSE(fs::exists(At("tree")));
  EXPECT_EQ(ReadBytes(At("outside/keep")), "4");

  // The folder named by the script being a link: only the link goes.
  fs::create_directory_symlink(At("outside"), At("alias"));
  common::CStringWrapper alias(At("alias"));
  EXPECT_TRUE(Op(9, {FromPointer(&alias)}));
  EXPECT_FALSE(fs::is_symlink(At("alias")));
  EXPECT_EQ(ReadBytes(At("outside/keep")), "4");
  EXPECT_FALSE(Op(9, {FromPointer(&alias)}));
}

TEST_F(FileLibraryTest, RemoveFolderStopsAtTheFirstFileItCannotDelete) {
  fs::create_directories(At("tree/a"));
  fs::create_directories(At("tree/b"));
  WriteBytes(At("tree/a/stuck"), "");
  WriteBytes(At("tree/b/later"), "");
  WriteBytes(At("tree/file"), "");
  // A read-only folder keeps its file. Root passes over a folder's mode by its override of
  // file permissions: this thread gives the override up for the call, so that the test runs as
  // root too (as in CI). An immutable flag would need a filesystem and a right that a container
  // may lack, and could leave an undeletable file behind.
  chmod(At("tree/a").c_str(), 0555);
  struct WritableAgain {
    std::string folder;
    ~WritableAgain() { chmod(folder.c_str(), 0755); }
  } writableAgain{At("tree/a")};
  {
    omrtest::ScopedWithoutFileOverride asAnyUser;
    ASSERT_TRUE(asAnyUser.Ready());
    ASSERT_NE(faccessat(AT_FDCWD, At("tree/a").c_str(), W_OK, AT_EACCESS), 0)
        << "the folder must bar this process from deleting its file";
    common::CStringWrapper tree(At("tree"));
    EXPECT_FALSE(Op(9, {FromPointer(&tree)}));
  }
  EXPECT_TRUE(fs::exists(At("tree/a/stuck")));
  EXPECT_TRUE(fs::exists(At("tree/b/later")));  // the subfolders after it are left
  EXPECT_TRUE(fs::exists(At("tree/file")));
}

// A file dialog service that records what it was asked and answers with a chosen name.
class RecordingDialog : public platform::FileDialogService {
 public:
  RecordingDialog() { m_previous = platform::SetFileDialogService(this); }
  ~RecordingDialog() override { platform::SetFileDialogService(m_previous); }
  bool Show(platform::FileDialogRequest* request) override {
    m_requests.push_back(*request);
    request->name = "chosen.sav";
    return m_answer;
  }
  std::vector<platform::FileDialogRequest> m_requests;
  bool m_answer = true;

 private:
  platform::FileDialogService* m_previous = nullptr;
};

class NullWindow : public IMainWindow {
 public:
  void* GetHandle() override { return nullptr; }
  bool RestoreWindow() override { return true; }
  bool IsWindowActive() override { return true; }
  void Present() override {}
};

TEST(FileDialogLibraryTest, FiltersFolderAndAnswer) {
  RecordingDialog dialog;
  NullWindow window;
  omrtest::FakeArray descriptions(std::vector<std::string>{"Saves", "All"});
  omrtest::FakeArray patterns(std::vector<std::string>{"*.sav", "*.*"});
  omrtest::FakeArray shortPatterns(std::vector<std::string>{"*.sav"});
  common::CStringWrapper file("game.sav"), title("Load"), folder("Save\\");
  auto call = [&](int32_t function, IVMArray* p) {
    return CallLib(filedialog::FileDialogLibrary(), function,
                   {FromPointer(&file), FromPointer(&title), FromPointer(&folder),
                    FromPointer<IVMArray>(&descriptions), FromPointer(p)});
  };
  // No main window: no dialog.
  EXPECT_EQ(call(0, &patterns).Int(), 0);
  omrtest::FakeSystem system;
  system.Answer(kGuidMainWindow, static_cast<IMainWindow*>(&window));
  EXPECT_EQ(call(0, &shortPatterns).Int(), 0);  // arrays of different lengths
  EXPECT_TRUE(dialog.m_requests.empty());

  EXPECT_EQ(call(1, &patterns).Int(), 1);
  ASSERT_EQ(dialog.m_requests.size(), 1u);
  const platform::FileDialogRequest& request = dialog.m_requests[0];
  EXPECT_EQ(request.kind, platform::FileDialogKind::kSave);
  EXPECT_EQ(request.title, "Load");
  EXPECT_EQ(request.name, "Save\\game.sav");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[1].description, "All");
  EXPECT_EQ(request.filters[1].patterns, "*.*");
  EXPECT_EQ(file.Text(), "chosen.sav");

  dialog.m_answer = false;  // cancel leaves the argument
  file.Set("kept");
  EXPECT_EQ(call(0, &patterns).Int(), 0);
  EXPECT_EQ(file.Text(), "kept");

  // Texts the dialog record could not hold are refused before any dialog.
  size_t shown = dialog.m_requests.size();
  file.Set(std::string(512, 'f').c_str());
  EXPECT_EQ(call(0, &patterns).Int(), 0);
  file.Set("f");
  folder.Set(std::string(260, 'd').c_str());
  EXPECT_EQ(call(0, &patterns).Int(), 0);
  folder.Set("");
  omrtest::FakeArray longDescriptions(std::vector<std::string>{std::string(1020, 'x'), "y"});
  EXPECT_EQ(CallLib(filedialog::FileDialogLibrary(), 0,
                    {FromPointer(&file), FromPointer(&title), FromPointer(&folder),
                     FromPointer<IVMArray>(&longDescriptions), FromPointer<IVMArray>(&patterns)})
                .Int(),
            0);
  EXPECT_EQ(dialog.m_requests.size(), shown);
}

}  // namespace
