// The wrappers over the host services: clipboard, DIB surface, menus, registry store, timers,
// shared memory and fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/win32only/clipboard.h"
#include "platform/win32only/dib_surface.h"
#include "platform/win32only/file_mapping.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/registry.h"
#include "platform/win32only/timers.h"
#include "platform/win32only/window.h"
#include "support/temp_home.h"

namespace {

using win32only::CClipboard;

// A host clipboard that refuses every text.
class RefusingClipboard : public platform::Clipboard {
 public:
  bool SetText(std::string_view) override { return false; }
  std::string GetText() override { return {}; }
};

// SetText and GetText work in the bytes of the game's code page, so the sample goes through
// platform::Sys first; it mixes Chinese, kana and full-width letters. SetText leaves the clipboard
// closed again, so the read that follows needs no call in between.
TEST(CClipboardTest, GB18030TextRoundTripsThroughTheHost) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  CClipboard clipboard(host->clipboard.get());
  std::string text = platform::Sys("中文とかな、ＡＢ");
  ASSERT_TRUE(clipboard.SetText(text));
  EXPECT_FALSE(clipboard.IsOpen());
  EXPECT_EQ(clipboard.GetText(), text);
}

TEST(CClipboardTest, AnswersWhetherTheTextGotThere) {
  RefusingClipboard refusing;
  EXPECT_FALSE(CClipboard(&refusing).SetText("abc"));
  // Without any host clipboard there is nothing to open.
  EXPECT_FALSE(CClipboard().SetText("abc"));
  // No process-wide clipboard exists here, and the answer is an empty text rather than a failure.
  // A test that calls CreateClipboard must therefore also destroy it.
  EXPECT_EQ(win32only::GetClipboardText(), "");
}

TEST(CClipboardTest, ProcessWideInstanceUsesTheRunsHost) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  // CreateClipboard takes no host argument, so the run's host has to be in place before it is
  // called. Being declared after host, this scope also ends before the host is freed.
  platform::ScopedProcessHostServices scoped(*host);
  ASSERT_TRUE(win32only::CreateClipboard());
  ASSERT_NE(win32only::GetClipboard(), nullptr);
  // The text ends at its first NUL, as a C string would.
  EXPECT_TRUE(win32only::GetClipboard()->SetText(std::string_view("copy\0rest", 9)));
  // The explicit length of 9 carries the NUL and "rest" into the call, so getting 4 bytes back
  // shows that the text is cut after it was passed in.
  EXPECT_EQ(win32only::GetClipboardText(), "copy");
  win32only::DestroyClipboard();
  EXPECT_EQ(win32only::GetClipboard(), nullptr);
}

TEST(CDIBSurfaceTest, FillWritesBlueGreenRedAndPitchIsAMultipleOf16) {
  struct Case {
    int32_t bits;
    std::vector<uint8_t> pixel;
    int32_t pitch;
  };
  // Five pixels take 5 * 4 = 20 bytes at 32 bits, rounded up to 32, and 5 * 3 = 15 bytes at 24
  // bits, rounded up to 16. Red comes last of the three colours in memory, and Fill sets the
  // fourth byte of a 32-bit pixel to 0xFF.
  const Case kCases[] = {{32, {0x00, 0x00, 0xFF, 0xFF}, 32}, {24, {0x00, 0x00, 0xFF}, 16}};
  for (const Case& c : kCases) {
    win32only::CDIBSurface dib;
    ASSERT_TRUE(dib.Create(5, 3, c.bits));
    EXPECT_EQ(dib.GetPitch(), c.pitch) << c.bits;
    dib.Fill(255, 0, 0);
    // The last pixel of the last row, so a fill that stopped early or stepped by a wrong pitch
    // would show here.
    uint8_t* last = dib.GetPixelAddress(4, 2);
    EXPECT_EQ(std::vector<uint8_t>(last, last + c.pixel.size()), c.pixel) << c.bits;
    EXPECT_EQ(dib.GetPixelAddress(0, 1), dib.GetPixelAddress(0, 0) + c.pitch);  // top-down
    // The owner keeps the object: Release frees only the pixels.
    EXPECT_EQ(dib.AddRef(), 1);
    // The count goes from 0 to 1 with AddRef and back to 0 here. The surface lives on the stack,
    // so a Release that deleted the object itself would break the calls below.
    EXPECT_EQ(dib.Release(), 0);
    EXPECT_FALSE(dib.HasPixel());
    EXPECT_EQ(dib.GetPixelAddress(0, 0), nullptr);
    dib.Fill(1, 2, 3);  // nothing to fill
  }
  win32only::CDIBSurface bad;
  EXPECT_FALSE(bad.Create(0, 3, 32));
  EXPECT_FALSE(bad.Create(4, 4, 16));
  // 32768 * 4 = 131072 bytes a row, times 32768 rows, is 2^32 bytes: a size that wraps to 0 in 32
  // bits and has to be refused before anything is allocated.
  EXPECT_FALSE(bad.Create(1 << 15, 1 << 15, 32));
}

TEST(CMenuTest, ABorrowedMenuOutlivesItsWrapper) {
  win32only::CMenu owner;
  ASSERT_TRUE(owner.CreatePopup());
  win32only::MenuHandle handle = owner.Handle();
  {
    // Built from a handle, the wrapper borrows the menu: changes go to the same menu that owner
    // holds, and the end of this scope must not destroy it.
    win32only::CMenu borrowed(handle);
    // An item's id keeps its low 16 bits: 0x19C41 is stored as 0x9C41, which is 40001, the id used
    // for this item from here on.
    EXPECT_TRUE(borrowed.AppendItem(0, "a", 0x19C41));
    EXPECT_TRUE(borrowed.SetRadioCheck(0x9C41, true));
  }
  ASSERT_TRUE(win32only::IsMenu(handle));
  EXPECT_TRUE(owner.IsChecked(40001));
  EXPECT_TRUE(owner.SetRadioCheck(40001, false));
  EXPECT_FALSE(owner.IsChecked(40001));
  // No item carries 40002; asking about an unknown id answers false.
  EXPECT_FALSE(owner.IsChecked(40002));

  win32only::MenuHandle sub;
  {
    win32only::CMenu popup;
    ASSERT_TRUE(popup.CreatePopup());
    sub = popup.Handle();
    // Inserting the pop-up does not hand over its ownership. The wrapper that created it still
    // destroys it at the end of this scope, although owner has an entry for it.
    EXPECT_TRUE(owner.InsertPopup("p", sub));
  }
  EXPECT_FALSE(win32only::IsMenu(sub));  // an owned menu goes with its wrapper
  EXPECT_FALSE(win32only::CMenu().AppendItem(0, "x", 1));
}

// A tracked pop-up's choice arrives as the owner's WM_COMMAND; headless nobody chooses.
TEST(CMenuTest, TrackPopupSendsTheChosenCommandToTheOwner) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  win32only::CWindow ownerWindow;
  ASSERT_TRUE(ownerWindow.Params().Create(*host));
  const win32only::HWND owner = ownerWindow.Handle();
  win32only::CMenu menu;
  ASSERT_TRUE(menu.CreatePopup());
  // Position -1 adds at the end, so "one" stays before "two", the order in which the hook sees
  // them.
  ASSERT_TRUE(menu.AppendItem(-1, "one", 100));
  ASSERT_TRUE(menu.AppendItem(-1, "two", 200));
  ASSERT_TRUE(menu.SetRadioCheck(200, true));
  platform::MenuBar shown;
  // The hook stands in for the person at the menu: it receives the entries and the position, and
  // the id it returns counts as the choice.
  win32only::SetTrackPopupHook([&](const platform::MenuBar& items, int32_t x, int32_t y) {
    shown = items;
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    return uint32_t(200);
  });
  EXPECT_TRUE(menu.TrackPopup(owner, 5, 6));
  // The hook captures the local shown by reference, so it must be removed before this test
  // returns. Its absence is also what the second TrackPopup below relies on.
  win32only::SetTrackPopupHook(nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].checked);
  EXPECT_TRUE(shown[1].checked && shown[1].radio);
  platform::WindowMessage message;
  // The choice is waiting in the owner's queue, so it has to be fetched with PeekMessage.
  ASSERT_TRUE(owner->PeekMessage(&message));
  EXPECT_EQ(message.message, platform::WM_COMMAND);
  EXPECT_EQ(message.wParam, 200u);
  // Choosing nothing is not a failure: the call still answers true, and no message follows. A
  // missing owner, as in the last call, does fail.
  EXPECT_TRUE(menu.TrackPopup(owner, 5, 6));
  EXPECT_FALSE(owner->PeekMessage(&message));
  EXPECT_FALSE(menu.TrackPopup(nullptr, 0, 0));
}

class CRegistryTest : public ::testing::Test {
 protected:
  // Replaces the whole user store with the text. The folder is created first because opening the
  // stream does not create missing directories, and binary mode keeps the line ends as given.
  void Write(const std::string& text) {
    std::filesystem::path path = win32only::CRegistry::StorePath();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // gtest builds a new fixture for each test, so this home is set up before a test body first asks
  // for StorePath.
  omrtest::TempHome m_home;
};

TEST_F(CRegistryTest, ReadsValuesOfTheKeysSection) {
  Write(
      "; settings\n[HKEY_LOCAL_MACHINE\\Software\\Other]\nFolder=wrong\n"
      "[hkey_local_machine\\SOFTWARE\\Maker\\Title]\n"
      "Folder = C:\\Games\\標題\r\nCount=dword:0000012C\nShort=ab\n"
      "Max=" +
      std::string(2047, 'x') + "\nOver=" + std::string(2048, 'x') + "\n");
  win32only::CRegistry key;
  // No key is open yet, so the read fails without needing the null result pointer.
  EXPECT_FALSE(key.ReadString("Folder", nullptr));
  // The key matches despite different letter case and a trailing backslash. The section before it
  // also has a Folder value, so reading "wrong" would mean that sections were mixed up.
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kLocalMachine, "Software\\Maker\\Title\\"));
  std::string text;
  ASSERT_TRUE(key.ReadString("folder", &text));
  // The blanks around the equals sign and the carriage return are not part of the value. The store
  // holds UTF-8, while the answer is in the game's code page.
  EXPECT_EQ(text, std::string("C:\\Games\\") + platform::Sys("標題"));
  uint32_t value = 0;
  ASSERT_TRUE(key.ReadDword("Count", &value));
  EXPECT_EQ(value, 300u);
  ASSERT_TRUE(key.ReadDword("Short", &value));  // the type is not checked
  // The string's bytes 0x61 and 0x62 are read as a little-endian number with zeros above them,
  // giving 0x6261.
  EXPECT_EQ(value, 0x6261u);
  EXPECT_TRUE(key.ReadString("Max", &text));
  // 2047 characters and their NUL make 2048 bytes, the longest value that can be read. One
  // character more makes the read fail instead of cutting the text.
  EXPECT_EQ(text.size(), 2047u);
  EXPECT_FALSE(key.ReadString("Over", &text));
  EXPECT_FALSE(key.ReadString("Missing", &text));
  EXPECT_FALSE(key.Open(win32only::RegistryRoot::kCurrentUser, "Software\\Maker\\Title"));
  // A failed Open also closes the key that was open before, so later reads cannot reach the old
  // one.
  EXPECT_FALSE(key.IsOpen());
}

// Keys of the local machine missing from the user's store come from the first machine store that
// has them; other roots never do, and writes go to the user's store only.
TEST_F(CRegistryTest, KeysOfTheLocalMachineAlsoComeFromTheMachinesStores) {
  // The variable as it was, put back at the end.
  struct SavedDirs {
    SavedDirs() {
      if (const char* old = std::getenv("XDG_CONFIG_DIRS")) value = old;
      unsetenv("XDG_CONFIG_DIRS");
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the
    // changed variable does not leak into later tests.
    ~SavedDirs() {
      if (value)
        setenv("XDG_CONFIG_DIRS", value->c_str(), 1);
      else
        unsetenv("XDG_CONFIG_DIRS");
    }
    // Empty means that the variable was unset, which differs from being set to an empty text and
    // is restored differently.
    std::optional<std::string> value;
  } saved;
  EXPECT_EQ(win32only::CRegistry::MachineStorePaths(),
            std::vector<std::string>{"/etc/xdg/omrelrun/registry.ini"});

  omrtest::TempDir first, second;
  setenv("XDG_CONFIG_DIRS",
         ("rel:" + first.Path().string() + "::" + second.Path().string()).c_str(), 1);
  // The relative entry "rel" and the empty one between the two colons are skipped; the two
  // absolute folders keep their order, which is also the order of search.
  EXPECT_EQ(win32only::CRegistry::MachineStorePaths(),
            (std::vector<std::string>{(first.Path() / "omrelrun/registry.ini").string(),
                                      (second.Path() / "omrelrun/registry.ini").string()}));
  const auto writeMachine = [](const omrtest::TempDir& dir, const std::string& text) {
    std::filesystem::create_directories(dir.Path() / "omrelrun");
    std::ofstream(dir.Path() / "omrelrun/registry.ini", std::ios::binary) << text;
  };
  writeMachine(first, "[HKEY_LOCAL_MACHINE\\Software\\M\\Both]\nFrom=first\n");
  // Kept in a variable so that the file can be compared byte for byte after the write. Its
  // HKEY_CURRENT_USER section is there to be ignored.
  const std::string secondText =
      "[HKEY_LOCAL_MACHINE\\Software\\M\\Both]\nFrom=second\n"
      "[HKEY_LOCAL_MACHINE\\Software\\M\\Second]\nFrom=second\n"
      "[HKEY_CURRENT_USER\\Software\\M\\User]\nFrom=second\n";
  writeMachine(second, secondText);
  Write("[HKEY_LOCAL_MACHINE\\Software\\M\\Mine]\nFrom=user\n");

  struct Case {
    win32only::RegistryRoot root;
    const char* key;
    const char* from;  // null: no such key
  } cases[] = {{win32only::RegistryRoot::kLocalMachine, "Software\\M\\Mine", "user"},
               {win32only::RegistryRoot::kLocalMachine, "Software\\M\\Both", "first"},
               {win32only::RegistryRoot::kLocalMachine, "software\\m\\second", "second"},
               {win32only::RegistryRoot::kLocalMachine, "Software\\M\\None", nullptr},
               {win32only::RegistryRoot::kCurrentUser, "Software\\M\\User", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    win32only::CRegistry key;
    ASSERT_EQ(key.Open(c.root, c.key), c.from != nullptr);
    std::string text;
    if (c.from) EXPECT_TRUE(key.ReadString("From", &text) && text == c.from) << text;
  }
  // A value written to a key found in a machine's store lands in the user's store.
  win32only::CRegistry key;
  ASSERT_TRUE(key.Open(win32only::RegistryRoot::kLocalMachine, "Software\\M\\Second"));
  ASSERT_TRUE(key.WriteDword("Count", 5));
  const auto readWhole = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(readWhole(second.Path() / "omrelrun/registry.ini"), secondText);
  EXPECT_NE(readWhole(win32only::CRegistry::StorePath())
                .find("[HKEY_LOCAL_MACHINE\\Software\\M\\Second]\nCount=dword:00000005\n"),
            std::string::npos);
}

// PostDueTimers is given the time as an argument, so the test moves the clock by hand and never
// sleeps.
TEST(CTimerTest, PostsToItsWindowEachIntervalUntilKilled) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"t", 8, 8}));
  platform::WindowMessage message;
  // Empties the queue of whatever creating the window left there, so that the later peeks see the
  // timer's messages alone.
  while (window->PeekMessage(&message)) {
  }
  win32only::CTimer timer;
  // The timer is due 200 ms after its start, which lies between these two readings however long
  // the thread waits for the processor between them.
  const uint64_t before = win32only::TimerClockMs();
  ASSERT_TRUE(timer.Start(window.get(), 200));
  const uint64_t start = win32only::TimerClockMs();
  EXPECT_EQ(timer.Id(), 1u);
  // The timer is due no earlier than before + 200, so at before + 100 nothing may be posted.
  win32only::PostDueTimers(before + 100);
  EXPECT_FALSE(window->PeekMessage(&message));
  // The due time is start + 200 at the latest, so several intervals have passed by now.
  win32only::PostDueTimers(start + 1000);
  ASSERT_TRUE(window->PeekMessage(&message));
  EXPECT_EQ(message.message, platform::WM_TIMER);
  EXPECT_EQ(message.wParam, 1u);
  EXPECT_FALSE(window->PeekMessage(&message));  // one post however late
  timer.Kill();
  win32only::PostDueTimers(start + 5000);
  EXPECT_FALSE(window->PeekMessage(&message));
}

TEST(CFileMappingTest, NamesArePrivateAndBadRequestsFail) {
  win32only::CFileMapping mapping;
  // Six bytes hold "hello" and its NUL, which the copy below fills exactly.
  ASSERT_TRUE(mapping.Create("HalmxVMOutput", 6));
  std::memcpy(mapping.View(), "hello", 6);
  // The user and process ids in the host's name keep two running games that ask for the same name
  // apart.
  EXPECT_EQ(mapping.HostName(),
            "/HalmxVMOutput-" + std::to_string(getuid()) + "-" + std::to_string(getpid()));
  EXPECT_TRUE(std::filesystem::exists("/dev/shm" + mapping.HostName()));
  // Copied before Close, so that the check for the removed file does not depend on what HostName
  // answers afterwards.
  std::string name = mapping.HostName();
  mapping.Close();
  EXPECT_FALSE(std::filesystem::exists("/dev/shm" + name));
  // A size of zero, a name with a path in it and an empty name are each refused, and the mapping
  // is left without a view.
  EXPECT_FALSE(mapping.Create("x", 0));
  EXPECT_FALSE(mapping.Create("../x", 4));
  EXPECT_FALSE(mapping.Create("", 4));
  EXPECT_EQ(mapping.View(), nullptr);
}

}  // namespace
