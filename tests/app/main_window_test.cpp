// The main window core on the null host and on SDL's offscreen driver: creation, the pump,
// closing, reset and the headless end of a stopped script.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosted_main_window.h"
#include "platform/codepage.h"
#include "platform/termination_request.h"
#include "support/message_capture.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

using platform::WindowMessage;

enum class HostKind { kNull, kSDL };

std::unique_ptr<platform::HostServices> MakeHost(HostKind kind) {
  return kind == HostKind::kSDL ? platform::CreateSDLHostServices()
                                : platform::CreateNullHostServices();
}

class MainWindowTest : public ::testing::TestWithParam<HostKind> {
 protected:
  void SetUp() override {
    m_window.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_window.UseHost(m_host.get());
    std::string folder = m_dir.Path().string() + "/";
    ASSERT_TRUE(m_window.Create(nullptr, 320, 240, platform::Sys("テスト"), folder));
    // Drain what the host sent while the window appeared.
    while (m_window.PumpMessages()) {
      if (!m_window.GetPlatformWindow()->WaitMessage(0)) break;
    }
  }
  void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    m_window.GetPlatformWindow()->PostMessage({message, wParam, lParam});
  }
  // Pumps until the pump answers false, at most n times.
  bool PumpUntilFalse(int n = 50) {
    for (int i = 0; i < n; ++i)
      if (!m_window.PumpMessages(1)) return true;
    return false;
  }

  uint8_t KeyState(int vk) { return m_window.KeyStates()->GetKeyState(vk); }

  omrtest::TempDir m_dir;
  std::unique_ptr<platform::HostServices> m_host = MakeHost(GetParam());
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
};

INSTANTIATE_TEST_SUITE_P(Hosts, MainWindowTest, ::testing::Values(HostKind::kNull, HostKind::kSDL),
                         [](const auto& info) {
                           return info.param == HostKind::kSDL ? "SDL" : "Null";
                         });

TEST_P(MainWindowTest, CreatesTheViewSizedWindow) {
  int32_t w = 0, h = 0;
  ASSERT_TRUE(m_window.GetPlatformWindow()->GetClientSize(&w, &h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(m_window.Proxy().GetInitialViewWidth(), 320);
  EXPECT_EQ(m_window.Proxy().GetViewHeight(), 240);
  EXPECT_EQ(m_window.Proxy().GetHandle(), m_window.GetPlatformWindow());
  EXPECT_TRUE(m_window.WinMsg().PumpMessages());
}

TEST_P(MainWindowTest, OnePumpCallHandlesOneKeyOrButtonTransition) {
  Post(platform::WM_MOUSEMOVE);
  Post(platform::WM_KEYDOWN, 'A');
  Post(platform::WM_KEYUP, 'A');
  Post(platform::WM_LBUTTONDOWN);
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(KeyState('A'), 0x80);  // the key-up waits for the next frame
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(KeyState('A'), 0);
  EXPECT_EQ(KeyState(platform::VK_LBUTTON), 0);
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(KeyState(platform::VK_LBUTTON), 0x80);
  EXPECT_EQ(m_window.GetCaptureCount(), 1);
  Post(platform::WM_LBUTTONUP);
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(m_window.GetCaptureCount(), 0);
}

TEST_P(MainWindowTest, ShiftReleaseClearsNavigationKeys) {
  for (int vk : {platform::VK_LEFT, platform::VK_HOME, platform::VK_NUMPAD0,
                 platform::VK_NUMPAD0 + 1, platform::VK_NUMPAD0 + 5})
    m_window.KeyStates()->SetKeyState(vk, platform::KeyTransition::kDown);
  Post(platform::WM_KEYUP, platform::VK_SHIFT);
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(KeyState(platform::VK_LEFT), 0);
  EXPECT_EQ(KeyState(platform::VK_HOME), 0);
  EXPECT_EQ(KeyState(platform::VK_NUMPAD0 + 1), 0);
  // Numeric-pad 0 and 5 are not navigation keys.
  EXPECT_EQ(KeyState(platform::VK_NUMPAD0), 0x80);
  EXPECT_EQ(KeyState(platform::VK_NUMPAD0 + 5), 0x80);
}

TEST_P(MainWindowTest, WheelCountsWholeNotches) {
  auto wheel = [](int delta) { return uint64_t(uint32_t(platform::MakeLParam(0, delta))); };
  Post(platform::WM_MOUSEWHEEL, wheel(240));
  Post(platform::WM_MOUSEWHEEL, wheel(100));
  Post(platform::WM_MOUSEWHEEL, wheel(20));
  Post(platform::WM_MOUSEWHEEL, wheel(-130));
  EXPECT_TRUE(m_window.PumpMessages());
  // +240 is two notches, +100 then +20 one more; -130 one down with -10 left over.
  tuvo::CMouseWheel& counted = m_window.Input().Wheel();
  EXPECT_EQ(counted.GetUp(), 3);
  EXPECT_EQ(counted.GetDown(), 1);
  counted.Clear();
  Post(platform::WM_MOUSEWHEEL, wheel(-110));
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(counted.GetDown(), 1);
  EXPECT_EQ(counted.GetUp(), 0);
}

TEST_P(MainWindowTest, CloseAnsweredNoKeepsTheGameGoing) {
  omrtest::MessageCapture boxes;
  boxes.QueueAnswers({platform::IDNO});
  Post(platform::WM_CLOSE);
  EXPECT_TRUE(m_window.PumpMessages());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().kind, platform::MessageBoxKind::kYesNo);
  EXPECT_EQ(boxes.Last().caption, "テスト");
  EXPECT_EQ(boxes.LastText(), "想结束游戏么？\n\n※没有保存的数据将会丢失");
  EXPECT_TRUE(m_window.WinMsg().PumpMessages());
}

TEST_P(MainWindowTest, ConfirmedCloseShutsDownWithQuitCodeZero) {
  omrtest::MessageCapture boxes;
  Post(platform::WM_CLOSE);  // the default answer is Yes
  m_window.PumpMessages();
  // The script's pump answers false at once; the shutdown drain ends with the quit message.
  EXPECT_FALSE(m_window.WinMsg().PumpMessages());
  EXPECT_TRUE(PumpUntilFalse());
  EXPECT_TRUE(m_window.IsQuit());
  EXPECT_EQ(m_window.GetExitCode(), 0);
  EXPECT_FALSE(m_window.IsCreated());
  // The window settings were written at shutdown; creation had deleted the old file.
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "WindowSetting.sav"));
  // The close cut the script short: a file it still writes is dropped, until a new window.
  EXPECT_TRUE(platform::ScriptCutShort());
  ASSERT_TRUE(m_window.Create(nullptr, 32, 32, "t", ""));
  EXPECT_FALSE(platform::ScriptCutShort());
}

TEST_P(MainWindowTest, CloseWithoutQuestionWhenSettingSixIsOff) {
  omrtest::MessageCapture boxes;
  ASSERT_TRUE(m_window.SettingProxy().Set(6, 0));
  Post(platform::WM_CLOSE);
  m_window.PumpMessages();
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(PumpUntilFalse());
  EXPECT_TRUE(m_window.IsQuit());
}

TEST_P(MainWindowTest, CharactersOfAnAcceleratorKeyAreNotTyped) {
  m_window.InputString().SetAccepting(true);
  // F11 is the full-screen accelerator; the character arriving with it is no typing, the one
  // of the next key is.
  Post(platform::WM_KEYDOWN, platform::VK_F11, 1);
  Post(platform::WM_CHAR, 'x', 1);
  Post(platform::WM_KEYDOWN, 'B', 1);
  Post(platform::WM_CHAR, 'b', 1);
  for (int i = 0; i < 4; ++i) m_window.PumpMessages();
  EXPECT_EQ(m_window.InputString().ResultText(), "b");
}

TEST_P(MainWindowTest, HostQuitClosesWithoutTheQuestion) {
  omrtest::MessageCapture boxes;
  boxes.QueueAnswers({platform::IDNO});  // would keep the game going if it were asked
  Post(platform::WM_CLOSE, 0, platform::kFromHostQuit);
  m_window.PumpMessages();
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(PumpUntilFalse());
  EXPECT_TRUE(m_window.IsQuit());
  EXPECT_EQ(m_window.GetExitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "WindowSetting.sav"));
}

TEST_P(MainWindowTest, ResetRequestStopsThePumpOnce) {
  halm0::CReset& reset = m_window.Reset();
  EXPECT_FALSE(reset.IsRequested());
  reset.Request();
  EXPECT_TRUE(m_resetPending);
  EXPECT_TRUE(reset.IsRequested());
  EXPECT_FALSE(m_window.PumpMessages());
  EXPECT_FALSE(m_window.WinMsg().PumpMessages());
  m_window.PrepareReset();
  m_resetPending = false;  // the main system clears it before the next run
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_FALSE(m_window.IsQuit());
}

TEST_P(MainWindowTest, HeadlessIdlePumpClosesTheWindowWithoutAsking) {
  omrtest::MessageCapture boxes;
  // The VM's loop pumps idle once the script has stopped.
  EXPECT_FALSE(m_window.WinMsg().PumpMessagesIdle(10));
  EXPECT_TRUE(m_window.IsScriptStopped());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(PumpUntilFalse());
  EXPECT_TRUE(m_window.IsQuit());
  EXPECT_EQ(m_window.GetExitCode(), 0);
}

TEST_P(MainWindowTest, FinalizersAreReleasedAtShutdown) {
  struct Finalizer : IInterface {
    int released = 0;
    int AddRef() override { return 1; }
    int Release() override { return ++released, 0; }
  } finalizer;
  m_finalizers.AddFinalizer(&finalizer);
  m_window.Shutdown();
  EXPECT_TRUE(PumpUntilFalse());
  EXPECT_EQ(finalizer.released, 1);
}

TEST_P(MainWindowTest, WindowSettingsService) {
  halm0::CWindowSettingProxy& settings = m_window.SettingProxy();
  int32_t value = -1;
  EXPECT_TRUE(settings.Get(0, &value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(settings.Get(7, &value));
  EXPECT_FALSE(settings.Set(7, 1));
  EXPECT_FALSE(settings.Get(1, nullptr));
  EXPECT_TRUE(settings.Set(1, 1));
  EXPECT_TRUE(settings.Get(1, &value));
  EXPECT_EQ(value, 1);

  // Setting 2 goes through the presentation options; a refusal leaves it unchanged.
  m_window.DXOption().SetRebuild([] { return false; });
  EXPECT_FALSE(settings.Set(2, 1));
  EXPECT_TRUE(settings.Get(2, &value));
  EXPECT_EQ(value, 0);
  m_window.DXOption().SetRebuild(nullptr);
  EXPECT_TRUE(settings.Set(2, 1));
  EXPECT_TRUE(settings.Get(2, &value));
  EXPECT_EQ(value, 1);
}

TEST_P(MainWindowTest, MousePositionNeedsOutPointersAndAnActiveWindow) {
  int32_t x = 0, y = 0;
  EXPECT_FALSE(m_window.InputDevice().GetMousePos(nullptr, &y));
  EXPECT_FALSE(m_window.InputDevice().GetMousePos(&x, nullptr));
  m_window.SetActive(false);
  EXPECT_FALSE(m_window.InputDevice().GetMousePos(&x, &y));
}

TEST(MainWindowHostTest, WindowIsMadeShownTitledAndDestroyedThroughTheHost) {
  omrtest::TempDir dir;
  omrtest::RecordingHost host;
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  halm0::CMainWindow window;
  window.Attach(nullptr, &resetPending, &finalizers);
  EXPECT_FALSE(window.Create(nullptr, 64, 48, "t", ""));  // no host services yet
  window.UseHost(&host.Services());
  ASSERT_TRUE(window.Create(nullptr, 64, 48, platform::Sys("ゲーム"), ""));
  // The window owns the message boxes while it exists.
  EXPECT_EQ(platform::MessageBoxOwner(), window.GetPlatformWindow());
  window.SetTitle(platform::Sys("ゲーム [ 1.00 ]"));
  window.Shutdown();
  while (window.PumpMessages()) {
  }
  EXPECT_TRUE(window.IsQuit());
  EXPECT_EQ(platform::MessageBoxOwner(), nullptr);
  // The fit centres the window (the client and the host's 20-pixel strip) on the 1920 x 1080
  // screen.
  EXPECT_EQ(host.Log(), (std::vector<std::string>{
                            "main: create 64x48 ゲーム", "main: place 928,506 64x68", "main: show",
                            "main: title ゲーム [ 1.00 ]", "main: hide", "main: destroy"}));
}

// The strip answers a click only in a drawn frame. While the script presents none (the VM paused
// by the debugger or "Break.Inf" pumps idle), the pump presents the view with the strip for input
// the strip has not drawn; a pump with nothing waiting presents nothing.
TEST(MainWindowHostTest, PumpsPresentTheStripForItsUndrawnInputWhileNoFrameComes) {
  apptest::HostedMainWindow hosted;
  omrtest::RecordingHost& host = hosted.host;
  halm0::CMainWindow& window = hosted.window;
  ASSERT_TRUE(window.Create(nullptr, 64, 48, "t", ""));
  auto frames = [&] {
    std::vector<std::string> found;
    for (const std::string& entry : host.Log())
      if (entry.find("strip frame") != std::string::npos) found.push_back(entry);
    host.ClearLog();
    return found;
  };

  EXPECT_TRUE(window.PumpMessages(halm0::kIdlePumpWaitMs));
  EXPECT_TRUE(frames().empty());

  // Paused: the idle pump draws it at once (black: nothing was drawn into the view yet).
  host.SetStripInput();
  EXPECT_TRUE(window.PumpMessages(halm0::kIdlePumpWaitMs));
  EXPECT_EQ(frames(), std::vector<std::string>{"main: strip frame black"});
  EXPECT_FALSE(host.HasStripInput());

  // Running, with a script that pumps but draws nothing: the pump draws it once the script has
  // had a few frames' time.
  host.SetStripInput();
  for (int i = 0; i < 200 && host.HasStripInput(); ++i) {
    EXPECT_TRUE(window.PumpMessages());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(frames(), std::vector<std::string>{"main: strip frame black"});
  window.Shutdown();
  while (window.PumpMessages()) {
  }
}

TEST(MainWindowHostTest, KeyStatesBelongToEachWindowsHost) {
  omrtest::RecordingHost hostA, hostB;
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  halm0::CMainWindow a, b;
  for (auto [window, host] : {std::pair{&a, &hostA}, std::pair{&b, &hostB}}) {
    window->Attach(nullptr, &resetPending, &finalizers);
    window->UseHost(&host->Services());
    ASSERT_TRUE(window->Create(nullptr, 32, 32, "k", ""));
  }
  // A key pressed on the host window reaches the table through the pump.
  platform::HostEvent key;
  key.kind = platform::HostEventKind::kKeyDown;
  key.virtualKey = 'K';
  ASSERT_TRUE(a.GetPlatformWindow()->InjectEvent(key));
  EXPECT_TRUE(a.PumpMessages());
  EXPECT_TRUE(b.PumpMessages());
  EXPECT_EQ(hostA.Services().input.GetKeyState('K'), 0x80);
  EXPECT_EQ(hostB.Services().input.GetKeyState('K'), 0);
  // A new window starts with every key up.
  a.GetPlatformWindow()->Destroy();
  ASSERT_TRUE(a.Create(nullptr, 32, 32, "k", ""));
  EXPECT_EQ(hostA.Services().input.GetKeyState('K'), 0);
}

TEST(MainWindowSettingsFileTest, CreationReadsThenDeletesTheSettingsFile) {
  omrtest::TempDir dir;
  std::string folder = dir.Path().string() + "/";
  halm0::CWindowSetting saved;
  saved.m_setting6 = false;
  ASSERT_TRUE(saved.Save(folder));
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  halm0::CMainWindow window;
  window.Attach(nullptr, &resetPending, &finalizers);
  window.UseHost(host.get());
  ASSERT_TRUE(window.Create(nullptr, 64, 48, "t", folder));
  EXPECT_FALSE(window.Settings().m_setting6);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "WindowSetting.sav"));
}

}  // namespace
