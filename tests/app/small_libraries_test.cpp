// The InputString, OutputLog, Clipboard and InstallInfo libraries through their tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/libraries/libraries.h"
#include "app/libraries/system_components.h"
#include "app/main_window.h"
#include "iface/halm0_ini.h"
#include "iface/output_log.h"
#include "platform/codepage.h"
#include "platform/host/host_services.h"
#include "platform/host/window.h"
#include "platform/win32only/clipboard.h"
#include "support/library_fakes.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

using hll::FromInt;
using hll::FromPointer;
using omrtest::CallLib;

// Drives the library through its function table against a real main window on a recording host.
// Typed text enters as host events, and what reaches the host is read back from its log.
class InputStringLibraryTest : public ::testing::Test {
 protected:
  // The host is set before Create so that the window is made on it. The system's answers are in
  // place before CreateInputString, so the library finds both objects whenever it looks for them.
  void SetUp() override {
    m_window.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_window.UseHost(&m_host.Services());
    ASSERT_TRUE(m_window.Create(nullptr, 64, 48, "t", m_dir.Path().string() + "/"));
    m_system.Answer(kGuidInputString, &m_window.InputString());
    m_system.Answer(kGuidWindow, static_cast<IWindow*>(&m_window.Proxy()));
    inputstring::CreateInputString();
  }
  void TearDown() override { inputstring::DestroyInputString(); }
  // The function number is the position in the library's table, and slots holds the raw arguments
  // in their order.
  omrtest::LibCall Call(int32_t function, std::vector<intptr_t> slots = {}) {
    return CallLib(inputstring::InputStringLibrary(), function, slots);
  }
  // Hands the host event to the window and dispatches what it turned into.
  void Inject(platform::HostEventKind kind, const std::string& utf8) {
    platform::HostEvent event;
    event.kind = kind;
    event.text = utf8;
    // A failed assertion here leaves Inject but not the test that called it.
    ASSERT_TRUE(m_window.GetPlatformWindow()->InjectEvent(event));
    // One event may turn into several messages. The queue is drained before returning, so the
    // caller can check the result at once.
    platform::WindowMessage message;
    while (m_window.GetPlatformWindow()->PeekMessage(&message)) m_window.Dispatch(message);
  }
  // Gives the text in the runtime's encoding, not in the UTF-8 that Inject takes.
  std::string Result() {
    omrtest::LibCall call = Call(6);
    return reinterpret_cast<IString*>(call.result)->Get();
  }

  omrtest::RecordingHost m_host;
  // Comes after m_host and before m_window. Members are destroyed in reverse, so the window goes
  // while the recording host is still in force.
  platform::ScopedProcessHostServices m_scope{m_host.Services()};
  omrtest::TempDir m_dir;
  // The window is given the addresses of this flag and of m_finalizers, so both are declared
  // before it and outlive it.
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
  omrtest::FakeSystem m_system;
};

TEST_F(InputStringLibraryTest, TypedTextReachesTheResultOnlyWhileAccepting) {
  Inject(platform::HostEventKind::kText, "x");  // before Begin: dropped
  EXPECT_EQ(Result(), "");
  Call(2);  // Begin
  Inject(platform::HostEventKind::kText, "あ");
  // The event carried UTF-8, three bytes for this character; the result holds its two bytes in
  // EUC-JP.
  EXPECT_EQ(Result(), "\xA4\xA2");
  // Text still being composed sets the composing state but is not added to the result. か is
  // missing from the text expected below, and the committed "b" ends the composition.
  Inject(platform::HostEventKind::kTextEditing, "か");
  EXPECT_EQ(Call(8).Int(), 1);  // IsComposing
  Inject(platform::HostEventKind::kText, "b");
  EXPECT_EQ(Call(8).Int(), 0);
  // The literal is split because a "b" right after \xA2 would be read as another hexadecimal
  // digit.
  EXPECT_EQ(Result(),
            "\xA4\xA2"
            "b");
  Call(7);  // ClearResult
  EXPECT_EQ(Result(), "");
  Inject(platform::HostEventKind::kText, "c");
  // Ending stops further text but keeps what was collected, so "c" stays and "d" is dropped.
  Call(3);  // End
  Inject(platform::HostEventKind::kText, "d");
  EXPECT_EQ(Result(), "c");
  Call(2);  // Begin empties the result
  EXPECT_EQ(Result(), "");
}

TEST_F(InputStringLibraryTest, FontPositionAndIMEReachTheHost) {
  // Removes what creating the window logged, so the comparison below sees just these calls.
  m_host.ClearLog();
  common::CStringWrapper face("IPAGothic");
  // The size 15 reaches the host as -15, and the weight 400 comes before the face name. The
  // identical second call adds no line to the log.
  Call(0, {FromInt(15), FromPointer(&face), FromInt(400)});
  Call(0, {FromInt(15), FromPointer(&face), FromInt(400)});
  Call(1, {FromInt(10), FromInt(20)});
  Call(4);  // OpenIME
  Call(5);  // CloseIME
  EXPECT_EQ(m_host.Log(), (std::vector<std::string>{"text input: font -15,400,IPAGothic",
                                                    "text input: rect 10,20,0,0",
                                                    "text input: start main", "text input: stop"}));
}

TEST(InputStringLibraryMissingTest, WithoutTheObjectEveryFunctionAnswersNothing) {
  inputstring::CreateInputString();
  // There is no fake system in this test, so the library has no input object to work on. The
  // functions still run and answer 0.
  for (int32_t function : {2, 8, 9}) {
    omrtest::LibCall call = CallLib(inputstring::InputStringLibrary(), function);
    EXPECT_TRUE(call.ran);
    EXPECT_EQ(call.Int(), 0) << function;
  }
  // A string function must still return a usable string: callers get an empty one, not a null
  // pointer.
  omrtest::LibCall result = CallLib(inputstring::InputStringLibrary(), 6);
  EXPECT_STREQ(reinterpret_cast<IString*>(result.result)->Get(), "");
  // Position 10 does not run at all, unlike the functions above, which run and answer nothing.
  EXPECT_FALSE(CallLib(inputstring::InputStringLibrary(), 10).ran);
  inputstring::DestroyInputString();
}

// Tabs as a viewer would keep them.
class FakeLog : public IOutputLog {
 public:
  // The text starts as the name and a colon, so a tab's name and its contents can be checked in
  // one string. The index returned is the position in m_tabs.
  int32_t AddTab(const char* name) override {
    m_tabs.push_back(std::string(name) + ":");
    return int32_t(m_tabs.size()) - 1;
  }
  int32_t GetNumofTab() override { return int32_t(m_tabs.size()); }
  // The index is used unchecked, so the library has to stop a wrong tab number before it gets
  // here.
  void AddText(int32_t tab, const char* text) override { m_tabs[size_t(tab)] += text; }
  void ClearTab(int32_t tab) override { m_tabs[size_t(tab)].clear(); }
  // The saving functions agree to everything, so a 0 seen by the test comes from the library's own
  // check.
  bool SaveText(int32_t, const char*) override { return true; }
  bool SetSaveOnClose(int32_t, const char*) override { return true; }
  void CancelSaveOnClose(int32_t) override {}
  std::vector<std::string> m_tabs;
};

TEST(OutputLogLibraryTest, NoViewerValuesAndTabChecks) {
  const hll::LibraryTable& lib = outputlog::OutputLogLibrary();
  common::CStringWrapper name("Main"), text("hello"), file("log.txt");
  // Without a viewer a new tab answers -1, adding text runs without effect, and the functions with
  // a result answer 0.
  EXPECT_EQ(CallLib(lib, 0, {FromPointer(&name)}).Int(), -1);
  EXPECT_TRUE(CallLib(lib, 1, {FromInt(0), FromPointer(&text)}).ran);
  EXPECT_EQ(CallLib(lib, 3, {FromInt(-1), FromPointer(&file)}).Int(), 0);
  EXPECT_EQ(CallLib(lib, 3, {FromInt(0), FromPointer(&file)}).Int(), 0);
  EXPECT_EQ(CallLib(lib, 5, {FromInt(0)}).Int(), 0);

  FakeLog log;
  // The slot is a pointer shared by the process. It must be cleared before log goes out of scope,
  // as the last line of the test does.
  OutputLogSlot() = &log;
  EXPECT_EQ(CallLib(lib, 0, {FromPointer(&name)}).Int(), 0);
  CallLib(lib, 1, {FromInt(0), FromPointer(&text)});
  // One tab exists, so index 1 is just past the end and the text must not arrive.
  CallLib(lib, 1, {FromInt(1), FromPointer(&text)});  // no such tab
  EXPECT_EQ(log.m_tabs, std::vector<std::string>{"Main:hello"});
  // Both functions take a tab and a file name and share the same range check: 0 passes, while -1
  // and 1 are refused.
  for (int32_t function : {3, 4}) {
    EXPECT_EQ(CallLib(lib, function, {FromInt(0), FromPointer(&file)}).Int(), 1);
    EXPECT_EQ(CallLib(lib, function, {FromInt(-1), FromPointer(&file)}).Int(), 0);
    EXPECT_EQ(CallLib(lib, function, {FromInt(1), FromPointer(&file)}).Int(), 0);
  }
  EXPECT_EQ(CallLib(lib, 5, {FromInt(0)}).Int(), 1);
  OutputLogSlot() = nullptr;
}

TEST(ClipboardLibraryTest, TextGoesThroughTheProcessClipboard) {
  omrtest::RecordingHost host;
  // Puts the recording host in place before the clipboard is created, so the test does not touch
  // the desktop's clipboard.
  platform::ScopedProcessHostServices scope(host.Services());
  win32only::CreateClipboard();
  const hll::LibraryTable& lib = clipboard::ClipboardLibrary();
  // The text is converted to the runtime's encoding, and out starts with other contents, so
  // equality at the end proves that the text was fetched from the clipboard.
  common::CStringWrapper text(platform::Sys("コピー")), out("old");
  CallLib(lib, 0, {FromPointer(&text)});
  EXPECT_TRUE(CallLib(lib, 0, {}).ran);  // a missing argument changes nothing
  CallLib(lib, 1, {FromPointer(&out)});
  EXPECT_EQ(out.Text(), platform::Sys("コピー"));
  win32only::DestroyClipboard();
}

struct RegIni : IHalm0Ini {
  int32_t GetIniFileVersion() override { return 1; }
  const char* GetGameName() override { return "G"; }
  // The pointer is valid until m_name changes; the test changes it between calls, not during one.
  const char* GetRegName() override { return m_name.c_str(); }
  const char* GetCodeName() override { return "code.zub"; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int32_t) override { return nullptr; }
  const char* GetSaveFolder() override { return "Save"; }
  std::string m_name;
};

TEST(InstallInfoLibraryTest, RegNameKindAndNoInstallKeys) {
  const hll::LibraryTable& lib = installinfo::InstallInfoLibrary();
  // Called before a FakeSystem exists, so the library has no settings to ask and answers 0.
  EXPECT_EQ(CallLib(lib, 1).Int(), 0);  // no main system
  omrtest::FakeSystem system;
  RegIni ini;
  system.Answer(kGuidHalm0Ini, static_cast<IHalm0Ini*>(&ini));
  // The kind is 2 when the part after the last backslash starts with "DL" in capitals, and 1
  // otherwise. "DL\\game" gives 1 because its last part is "game", and "X\\gameDL" because the
  // letters stand at the end.
  struct Case {
    const char* name;
    int32_t kind;
  } cases[] = {{"X\\DLgame", 2}, {"X\\gameDL", 1}, {"X\\dlgame", 1},
               {"DLgame", 2},    {"DL\\game", 1},  {"", 1}};
  for (const Case& c : cases) {
    // The name changes under the same ini object, so the library must read it anew on each call.
    ini.m_name = c.name;
    EXPECT_EQ(CallLib(lib, 1).Int(), c.kind) << c.name;
  }
  common::CStringWrapper key("Anything");
  EXPECT_EQ(CallLib(lib, 0, {FromPointer(&key)}).Int(), 0);
}

}  // namespace
