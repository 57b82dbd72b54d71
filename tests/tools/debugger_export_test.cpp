// The debugger's source export into a chosen folder and its hand-off of a source position to the
// IDE, through the plug-in's commands over a stand-in main system and VM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "iface/component_registry.h"
#include "iface/services.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/host/host_services.h"
#include "platform/ide_channel.h"
#include "platform/path_resolver.h"
#include "support/fake_main_system.h"
#include "support/fake_vm_debug.h"
#include "support/ide_receiver_thread.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/debugger/source_export.h"

namespace {

namespace fs = std::filesystem;
using namespace dpanalysis;

// Debug information holding only sources (a text of nullopt is one the file did not store), and
// an IDE window.
class SourceMainSystem : public omrtest::FakeMainSystem, public IIDEWnd {
 public:
  // The three lists grow together, so one index serves them all; a source without a text still
  // takes an empty page to keep them in step.
  void Add(std::string name, std::optional<std::string> text) {
    m_names.push_back(std::move(name));
    m_texts.emplace_back();
    if (text) m_texts.back().m_bytes.assign(text->begin(), text->end() + 1);  // with its zero
    m_hasText.push_back(text.has_value());
  }
  int GetSourceCount() override { return int(m_names.size()); }
  const char* GetSourceName(int i) override { return m_names[size_t(i)].c_str(); }
  IMemory* GetSourceText(int i) override {
    // Null means that no text was stored, which differs from a stored empty text, whose page holds
    // just the zero byte.
    return m_hasText[size_t(i)] ? &m_texts[size_t(i)] : nullptr;
  }
  void* GetInterface(const GUID& id) override {
    if (id == kGuidIDEWnd) return static_cast<IIDEWnd*>(this);
    return FakeMainSystem::GetInterface(id);
  }
  uint64_t GetWindow() override { return m_ideWindow; }

  std::vector<std::string> m_names;
  // A deque, because its push_back leaves the elements in place: pointers given out by
  // GetSourceText survive a later Add.
  std::deque<omrtest::FakeVMDebug::PageMemory> m_texts;
  std::vector<bool> m_hasText;
  // 0 stands for no IDE given.
  uint64_t m_ideWindow = 0;
};

// Reads the bytes unconverted. A file that cannot be opened gives an empty string too, so a test
// for an empty file has to check that it exists as well.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers every folder choice with one folder.
class FolderAnswer : public platform::FileDialogService {
 public:
  // Puts itself in as the process's dialog service and remembers the one before, which the
  // destructor puts back; instances must therefore end in the reverse order of their making.
  explicit FolderAnswer(std::string folder) : m_folder(std::move(folder)) {
    m_previous = platform::SetFileDialogService(this);
  }
  ~FolderAnswer() override { platform::SetFileDialogService(m_previous); }
  bool Show(platform::FileDialogRequest* request) override {
    m_kind = request->kind;
    request->name = m_folder;
    return true;
  }
  std::string m_folder;
  platform::FileDialogKind m_kind = platform::FileDialogKind::kOpen;
  platform::FileDialogService* m_previous = nullptr;
};

// Gives each test a main system with three sources, whose indexes the tests rely on: 0 is
// main.qev, 1 is sys\a.qev and 2 is none.qev, which has no text. The export can be called directly
// with m_main; tests of commands call OpenApp first.
class DebuggerExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry has to exist before the main system can be registered in it.
    CreateGUIDRegistry();
    mainsystem::GetGUIDRegistry()->RegisterInterface(kGuidMainSystem,
                                                     static_cast<IMainSystem*>(&m_main));
    m_main.m_vm = &m_vm;
    m_main.Add("main.qev", "int main() {}\n");
    // The text starts with a two-byte character that is not UTF-8, so comparing the written file
    // shows that the export converts nothing.
    m_main.Add("sys\\a.qev", "\x82\xA0;\n");
    m_main.Add("none.qev", std::nullopt);
  }
  void TearDown() override {
    // The app goes before the registry it was opened with; it is null in tests that never called
    // OpenApp.
    if (m_app) m_app->Release();
    mainsystem::DestroyGUIDRegistry();
  }
  void OpenApp() {
    // Stored before Init and Open are checked, so that TearDown releases the app even when one of
    // them fails.
    m_app = new CApp;
    ASSERT_TRUE(m_app->Init());
    ASSERT_TRUE(m_app->Open());
  }
  std::string Folder() const { return platform::HostToGamePath(m_dir.Path().string()); }

  // The debugger window is a tool window: null host windows, settings in a private home.
  omrtest::TempHome m_home;
  std::unique_ptr<platform::HostServices> m_host = platform::CreateNullHostServices();
  // Refers to *m_host, so it must be declared after it: members are destroyed in reverse, and the
  // scope ends while the services still exist.
  platform::ScopedProcessHostServices m_scope{*m_host};
  SourceMainSystem m_main;
  omrtest::FakeVMDebug m_vm;
  omrtest::TempDir m_dir;
  CApp* m_app = nullptr;
};

// Both separators, "\" and "/", lead into the subfolder sys, which the export makes itself. The
// zero that ends each stored text is not written.
TEST_F(DebuggerExportTest, SourceExportWritesEveryStoredTextBelowTheFolder) {
  m_main.Add("sys/b.qev", "");  // a text of only its zero byte gives an empty file
  ASSERT_TRUE(WriteSourcesBelow(&m_main, Folder()));
  EXPECT_EQ(ReadAll(m_dir.Path() / "main.qev"), "int main() {}\n");
  EXPECT_EQ(ReadAll(m_dir.Path() / "sys" / "a.qev"), "\x82\xA0;\n");
  EXPECT_TRUE(fs::exists(m_dir.Path() / "sys" / "b.qev"));
  EXPECT_EQ(fs::file_size(m_dir.Path() / "sys" / "b.qev"), 0u);
  // A source without a text is passed over and does not make the export fail.
  EXPECT_FALSE(fs::exists(m_dir.Path() / "none.qev"));
}

TEST_F(DebuggerExportTest, SourceExportRefusesNamesLeavingTheFolderAndKeepsEarlierFiles) {
  const fs::path outside = m_dir.Path() / "outside";
  const fs::path chosen = m_dir.Path() / "chosen";
  fs::create_directories(outside);
  fs::create_directories(chosen);
  // Two traps inside the chosen folder: a folder link that leads outside, and a file link whose
  // target does not exist yet. Writing through either would put a file into outside, which is
  // checked to stay empty.
  fs::create_directory_symlink(outside, chosen / "link");
  fs::create_symlink(outside / "t.qev", chosen / "file.qev");
  const std::string folder = platform::HostToGamePath(chosen.string());
  for (const char* bad :
       {"..\\x.qev", "C:\\y", "\\z", "/z", "\\\\srv\\share\\w.qev", "sys\\\\d.qev",
        "sys\\..\\..\\e.qev", "link\\l.qev", "file.qev", "sys\\", ""}) {
    SCOPED_TRACE(bad);
    // The refused name stands between two good ones: main.qev is written before it and stays,
    // while after.qev shows that the export stops there instead of going on.
    SourceMainSystem files;
    files.Add("main.qev", "m");
    files.Add(bad, "bad");
    files.Add("after.qev", "a");
    EXPECT_FALSE(WriteSourcesBelow(&files, folder));
    EXPECT_EQ(ReadAll(chosen / "main.qev"), "m");
    EXPECT_FALSE(fs::exists(chosen / "after.qev"));
    EXPECT_TRUE(fs::is_empty(outside));
    // Where "..\x.qev" would land, one level above the chosen folder.
    EXPECT_FALSE(fs::exists(m_dir.Path() / "x.qev"));
  }
}

TEST_F(DebuggerExportTest, SourceExportCommandReportsSuccessAndCancel) {
  OpenApp();
  omrtest::MessageCapture boxes;
  // A cancelled choice is reported with the same error box as a failed export.
  m_app->OnCommand(&m_app->Window(), kCmdExportSources, 0);  // headless: no folder, cancelled
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().kind, platform::MessageBoxKind::kError);
  EXPECT_EQ(boxes.LastText(), "ソースコードの出力に失敗しました");

  // From here to the end of the test, folder choices are answered with the temporary folder.
  FolderAnswer answer(Folder());
  m_app->OnCommand(&m_app->Window(), kCmdExportSources, 0);
  EXPECT_EQ(answer.m_kind, platform::FileDialogKind::kFolder);
  // The capture keeps the box of the cancelled run, so the second command brings the count to 2.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().kind, platform::MessageBoxKind::kInfo);
  EXPECT_EQ(boxes.Last().caption, "デバッガ");
  EXPECT_EQ(boxes.LastText(), "ソースコードを出力しました");
  EXPECT_EQ(ReadAll(m_dir.Path() / "sys" / "a.qev"), "\x82\xA0;\n");
}

TEST(SourceExportDialog, HeadlessFolderLine) {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kFolder;
  request.title = "t";
  request.name = "Out";
  EXPECT_EQ(platform::HeadlessFileDialogLine(request), "FileDialog[folder] t: Out");
}

// The status bar says what became of the position; the cases where there is nothing to hand
// over leave it alone.
TEST_F(DebuggerExportTest, IDEHandOffSendsTheLineAndTheNameOfTheHandOffFile) {
  OpenApp();
  CDebuggerState& state = g_debuggerState;
  // The line is passed on unchanged: 7 shows in the status text and arrives as wParam 7.
  state.m_handOffLine = 7;
  auto status = [&] { return platform::ToUtf8(m_app->Window().m_statusBar.Text(0)); };
  auto openSource = [&] { m_app->OnCommand(&m_app->Window(), kCmdOpenSourceInIDE, 0); };

  // No IDE given: nothing handed over, and the status bar says so with the position.
  state.m_handOffFile = 1;
  openSource();
  EXPECT_EQ(status(), "IDEが指定されていないため渡しませんでした: sys\\a.qev 7行");

  // An IDE number that names nothing: the send failed, and why.
  m_main.m_ideWindow = 0x1234;
  // Nothing listens on the socket of 0x1234 yet, so the command gets as far as sending and reports
  // another text than without an IDE.
  openSource();
  EXPECT_EQ(status(), "IDEに渡せませんでした（IDEが待ち受けていません）: sys\\a.qev 7行");

  // Listens on the path made from the same number as m_ideWindow, and must do so before the
  // command sends. It lives to the end of the test, so that an unwanted later record would be
  // counted too.
  omrtest::Receiver ide(platform::IDESocketPath(0x1234), omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  openSource();
  EXPECT_EQ(status(), "IDEに渡しました: sys\\a.qev 7行");
  const std::vector<omrtest::Seen> seen = ide.SeenSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].record.message, 0x401u);
  EXPECT_EQ(seen[0].record.wParam, 7);
  EXPECT_EQ(seen[0].record.lParam, 0);
  // Nine characters and the closing zero; the explicit length keeps that zero in the expected
  // string.
  EXPECT_EQ(seen[0].bytes, std::string("sys\\a.qev", 10));

  // A file outside the table or with an empty name: nothing happens at all.
  m_app->Window().m_statusBar.SetText(0, "", false);
  // Just outside the table on both sides, as the three sources have the indexes 0 to 2.
  for (int file : {-1, 3}) {
    state.m_handOffFile = file;
    openSource();
  }
  state.m_handOffFile = 1;
  // The index is valid again, so now the empty name alone must stop the hand-off.
  state.m_sourceNames[1].clear();
  openSource();
  // Without an IDE the empty name still keeps the command silent: the text about a missing IDE
  // must not appear.
  m_main.m_ideWindow = 0;
  openSource();
  // Still the one record from the successful hand-off.
  EXPECT_EQ(ide.SeenSoFar().size(), 1u);
  EXPECT_EQ(status(), "");
}

// The name runs to the first zero and what follows is ignored: the 6 bytes "a\0rest" give "a".
// Without a zero among the given bytes, as in "no end" or an empty record, parsing fails.
TEST(IDEHandOffRecord, TheNameMustEndInsideTheRecord) {
  struct Case {
    std::string bytes;
    bool ok;
    std::string name;
  } cases[] = {
      {std::string("sys\\a.qev\0", 10), true, "sys\\a.qev"},
      {std::string("a\0rest", 6), true, "a"},
      {"no end", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(platform::ParseOpenSourceRecord(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                              c.bytes.size(), name),
              c.ok)
        << c.bytes;
    // A refused record is tested for its result alone, not for what it leaves in name.
    if (c.ok) {
      EXPECT_EQ(name, c.name);
    }
  }
}

}  // namespace
