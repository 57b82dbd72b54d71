// The main window's accelerators, commands, menus, capture, size and placement on the recording
// host (view 1024 x 768, a 1920 x 1080 display, a 20-pixel strip).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/debug_plugin.h"
#include "app/main_window.h"
#include "hosted_main_window.h"
#include "platform/codepage.h"
#include "platform/path_resolver.h"
#include "support/fake_clock.h"
#include "support/fake_main_system.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

using platform::HostEvent;
using platform::HostEventKind;

// The full-screen switch, screenshots and the cursor, as a log.
struct FakeHooks : halm0::IMainWindowHooks {
  bool IsFullScreen() override { return fullScreen; }
  bool IsFullScreenMenuOpen() override { return menuOpen; }
  bool EnterFullScreen() override {
    log.push_back("enter");
    return fullScreen = true;
  }
  bool LeaveFullScreen() override {
    log.push_back("leave");
    fullScreen = false;
    return true;
  }
  bool SaveScreenshot() override {
    log.push_back("screenshot");
    return true;
  }
  void ShowCursorForGood() override { log.push_back("cursor"); }
  bool fullScreen = false;
  bool menuOpen = false;
  std::vector<std::string> log;
};

class MainWindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_system.m_ini.m_gameName = "G";
    m_system.m_path.m_gameFolder = platform::HostToGamePath(m_dir.Path().string()) + "\\";
    m_window.Attach(&m_system, &m_resetPending, &m_finalizers);
    m_window.UseHost(&m_host.Services());
    m_window.UseHooks(&m_hooks);
    m_window.SetVersionText([] { return std::string("1.00"); });
    ASSERT_TRUE(m_window.Create(nullptr, 1024, 768, "T", Folder()));
    m_host.ClearLog();
  }
  std::string Folder() const { return m_dir.Path().string() + "/"; }
  platform::Window& Host() { return *m_window.GetPlatformWindow(); }
  void Key(int vk, bool alt = false, HostEventKind kind = HostEventKind::kKeyDown) {
    HostEvent event;
    event.kind = kind;
    event.virtualKey = vk;
    event.alt = alt;
    ASSERT_TRUE(Host().InjectEvent(event));
  }
  void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
    Host().PostMessage({message, wParam, lParam});
  }
  void Pump() {
    for (int i = 0; i < 20 && Host().WaitMessage(0); ++i) m_window.PumpMessages();
  }
  void Drag(int32_t edge, int32_t left, int32_t top, int32_t clientWidth, int32_t clientHeight) {
    HostEvent event;
    event.kind = HostEventKind::kUserResized;
    event.delta = edge;
    event.left = left;
    event.top = top;
    event.right = left + clientWidth;
    event.bottom = top + clientHeight + 20;
    ASSERT_TRUE(Host().InjectEvent(event));
    Pump();
  }
  std::vector<std::string> CaptureLog() {
    std::vector<std::string> out;
    for (const std::string& e : m_host.Log())
      if (e.find("capture") != std::string::npos) out.push_back(e);
    return out;
  }
  void ExpectClient(int32_t w, int32_t h) {
    int32_t cw = 0, ch = 0;
    ASSERT_TRUE(Host().GetClientSize(&cw, &ch));
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    EXPECT_EQ(m_window.GetClientWidth(), w);
    EXPECT_EQ(m_window.GetClientHeight(), h);
  }

  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
  omrtest::RecordingHost m_host;
  omrtest::FakeMainSystem m_system;
  FakeHooks m_hooks;
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
};

TEST_F(MainWindowCommandsTest, AcceleratorsToggleFullScreenAndTakeScreenshots) {
  // Alt+Enter is a system key: the pump goes on to F11, whose key-down ends the call.
  Key(platform::VK_RETURN, true);
  Key(platform::VK_F11);
  Key('A');
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(m_hooks.log, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(m_window.KeyStates()->GetKeyState('A'), 0);
  EXPECT_TRUE(m_window.PumpMessages());
  EXPECT_EQ(m_window.KeyStates()->GetKeyState('A'), 0x80);

  // Alt+S saves a screenshot; other accelerator numbers and keys do nothing; the full-screen
  // keys wait while the full-screen pop-up menu is open.
  m_hooks.log.clear();
  Key('S', true);
  Post(platform::WM_COMMAND, 40023 | (1u << 16));
  Post(platform::WM_COMMAND, 40100 | (1u << 16));
  Key('Q', true);
  Pump();
  m_hooks.menuOpen = true;
  Key(platform::VK_RETURN, true);
  Key(platform::VK_F11);
  Pump();
  EXPECT_EQ(m_hooks.log, (std::vector<std::string>{"screenshot"}));
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_FALSE(m_resetPending);
}

TEST_F(MainWindowCommandsTest, ReturnToTitleAsksFirstWhenSettingFiveIsOn) {
  m_boxes.QueueAnswers({platform::IDNO});
  Key('R', true);
  Pump();
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().kind, platform::MessageBoxKind::kYesNo);
  EXPECT_EQ(m_boxes.LastText(), "回到标题画面么？\n\n※没有保存的数据将会丢失");
  EXPECT_FALSE(m_resetPending);
  EXPECT_TRUE(m_hooks.log.empty());

  Key('R', true);  // the default answer is Yes
  Pump();
  EXPECT_TRUE(m_resetPending);
  EXPECT_TRUE(m_window.Reset().IsRequested());
  EXPECT_EQ(m_hooks.log, (std::vector<std::string>{"cursor"}));

  // The menu's command asks nothing with setting 5 off.
  halm0::CMainWindow& w = m_window;
  m_resetPending = false;
  ASSERT_TRUE(w.SettingProxy().Set(5, 0));
  w.OnCommand(halm0::kCmdReturnToTitle);
  EXPECT_EQ(m_boxes.Count(), 2u);
  EXPECT_TRUE(m_resetPending);
}

// In full screen, a cursor resting on the top row opens the top-edge menu; each present slides
// it down over the picture (the host hears only moves), and a choice in it closes it and then
// reaches the window as the ordinary message.
TEST_F(MainWindowCommandsTest, TopEdgeMenuSlidesInAndItsChoiceReachesTheWindow) {
  omrtest::FakeClock clock(10000);
  m_hooks.fullScreen = true;
  m_host.SetPointer(500, 0, true);
  auto tick = [&] { m_window.Dispatch({platform::WM_TIMER, 1, 0}); };
  auto menuLog = [&] {
    std::vector<std::string> out;
    for (const std::string& e : m_host.Log())
      if (e.find("top-edge") != std::string::npos) out.push_back(e);
    return out;
  };
  tick();
  clock.Advance(299);
  tick();
  EXPECT_FALSE(m_window.FullScreenMenu().IsOpen());
  clock.Advance(1);
  tick();
  ASSERT_TRUE(m_window.FullScreenMenu().IsOpen());

  m_window.Present();
  clock.Advance(75);
  m_window.Present();
  clock.Advance(75);
  m_window.Present();
  m_window.Present();
  EXPECT_EQ(menuLog(),
            (std::vector<std::string>{"main: top-edge menu -40 40", "main: top-edge menu -20 40",
                                      "main: top-edge menu 0 40"}));

  Post(platform::WM_COMMAND, halm0::kCmdVersion, platform::kFromTopEdgeMenu);
  Pump();
  EXPECT_FALSE(m_window.FullScreenMenu().IsOpen());
  EXPECT_EQ(menuLog().back(), "main: top-edge menu -40 40");
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.LastText(), "G\r\n\r\nVersion 1.00");

  // A cursor that leaves the menu downwards closes it at the end of a pump call.
  m_host.SetPointer(500, 0, true);
  tick();
  clock.Advance(300);
  tick();
  ASSERT_TRUE(m_window.FullScreenMenu().IsOpen());
  clock.Advance(150);
  m_window.Present();
  m_host.SetPointer(500, 41, true);
  Post(platform::WM_NULL);
  Pump();
  EXPECT_TRUE(m_window.FullScreenMenu().IsOpen());
  m_host.SetPointer(500, 42, true);
  Post(platform::WM_NULL);
  Pump();
  EXPECT_FALSE(m_window.FullScreenMenu().IsOpen());
}

TEST_F(MainWindowCommandsTest, TheMouseStaysCapturedUntilTheLastButtonIsUp) {
  Post(platform::WM_LBUTTONDOWN);
  Post(platform::WM_RBUTTONDOWN);
  Post(platform::WM_LBUTTONUP);
  Pump();
  EXPECT_EQ(CaptureLog(), std::vector<std::string>{"main: capture on"});
  EXPECT_EQ(m_window.GetCaptureCount(), 1);
  Post(platform::WM_RBUTTONUP);
  Post(platform::WM_MBUTTONUP);  // nothing left to release
  Pump();
  EXPECT_EQ(CaptureLog(), (std::vector<std::string>{"main: capture on", "main: capture off"}));
  // Losing the activation frees a held mouse.
  Post(platform::WM_LBUTTONDOWN);
  Post(platform::WM_ACTIVATE, platform::WA_INACTIVE);
  Pump();
  EXPECT_EQ(m_window.GetCaptureCount(), 0);
  EXPECT_EQ(CaptureLog().back(), "main: capture off");
}

TEST_F(MainWindowCommandsTest, MenuCommands) {
  m_window.OnCommand(halm0::kCmdVersion);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().kind, platform::MessageBoxKind::kInfo);
  EXPECT_EQ(m_boxes.LastText(), "G\r\n\r\nVersion 1.00");

  m_window.OnCommand(halm0::kCmdSaveImage);
  EXPECT_EQ(m_hooks.log, std::vector<std::string>{"screenshot"});

  // A debug plug-in number past the registered ones does nothing, nor does an unknown command.
  halm0::CDebugPlugin none;
  m_window.UseDebugPlugins(&none);
  m_window.OnCommand(halm0::kCmdDebugPluginFirst);
  m_window.OnCommand(halm0::kCmdDebugPluginLast);
  m_window.OnCommand(40005);
  EXPECT_EQ(m_boxes.Count(), 1u);

  // Quit goes through the close question.
  m_boxes.QueueAnswers({platform::IDNO});
  m_window.OnCommand(halm0::kCmdQuit);
  EXPECT_EQ(m_boxes.LastText(), "想结束游戏么？\n\n※没有保存的数据将会丢失");
  EXPECT_TRUE(m_window.WinMsg().PumpMessages());
}

TEST_F(MainWindowCommandsTest, TheManualItemIsGreyedUnlessTheManualIsAFile) {
  auto manualGreyed = [&] {
    platform::MenuBar menu = halm0::LoadMainMenu();
    m_window.PrepareMenu(menu);
    return menu[1].items[0].greyed;
  };
  EXPECT_EQ(m_window.GetManualPath(), m_system.m_path.m_gameFolder + "Manual\\index.html");
  EXPECT_TRUE(m_window.GetMenuBar()[1].items[0].greyed);  // as prepared at creation
  EXPECT_TRUE(manualGreyed());
  std::filesystem::create_directories(m_dir.Path() / "Manual" / "index.html");
  EXPECT_TRUE(manualGreyed());
  std::filesystem::remove(m_dir.Path() / "Manual" / "index.html");
  std::ofstream(m_dir.Path() / "Manual" / "index.html") << "<html></html>";
  EXPECT_FALSE(manualGreyed());
}

TEST_F(MainWindowCommandsTest, TheDebugPluginMenuIsTheThirdAndKeepsItsFirstEntries) {
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  EXPECT_TRUE(m_window.BuildDebugPluginMenu({}));
  EXPECT_EQ(m_window.GetMenuBar().size(), 2u);
  EXPECT_TRUE(m_window.BuildDebugPluginMenu(names));
  EXPECT_TRUE(m_window.BuildDebugPluginMenu({"X"}));  // after a reset: the entries stay
  const platform::MenuBar& bar = m_window.GetMenuBar();
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(platform::ToUtf8(bar[2].text), "ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)");
  ASSERT_EQ(bar[2].items.size(), 5u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(bar[2].items[i].id, 40010u + i);
    EXPECT_EQ(bar[2].items[i].text, names[i]);
  }
  // A menu prepared later (the full-screen pop-up) gets it too.
  platform::MenuBar popup = halm0::LoadMainMenu();
  m_window.PrepareMenu(popup);
  EXPECT_EQ(popup.size(), 3u);
}

TEST_F(MainWindowCommandsTest, AnOrderlyExitSavesThePlacement) {
  ASSERT_TRUE(m_window.SettingProxy().Set(6, 0));
  Post(platform::WM_CLOSE);
  while (m_window.PumpMessages()) {
  }
  std::ifstream in(m_dir.Path() / "WindowSetting.sav", std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<char> client = {0, 4, 0, 0, 0, 3, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), client.begin(), client.end()), bytes.end());
  halm0::CWindowSetting saved;
  ASSERT_TRUE(saved.Load(Folder()));
  EXPECT_EQ(saved.m_windowLeft, (1920 - 1024) / 2);
  EXPECT_EQ(saved.m_windowTop, (1080 - 788) / 2);
  EXPECT_EQ(saved.m_clientWidth, 1024);
  EXPECT_EQ(saved.m_clientHeight, 768);
}

TEST_F(MainWindowCommandsTest, ADragIsBentAndFreeResizeLetsTheViewFollow) {
  ExpectClient(1024, 768);
  Drag(halm0::WMSZ_RIGHT, 100, 100, 800, 768);
  ExpectClient(800, 600);
  Drag(halm0::WMSZ_BOTTOMRIGHT, 100, 100, 700, 700);
  ExpectClient(933, 700);
  EXPECT_EQ(m_window.GetViewWidth(), 1024);

  m_window.Proxy().SetFreeResize(true);
  EXPECT_TRUE(m_window.Proxy().GetFreeResize());
  Drag(halm0::WMSZ_BOTTOMRIGHT, 100, 100, 700, 500);
  ExpectClient(700, 500);
  EXPECT_EQ(m_window.Proxy().GetViewWidth(), 700);
  EXPECT_EQ(m_window.Proxy().GetViewHeight(), 500);
  EXPECT_EQ(m_window.Proxy().GetInitialViewWidth(), 1024);

  // Off again: out of full screen, the initial view, and a fit.
  m_hooks.fullScreen = true;
  m_window.Proxy().SetFreeResize(false);
  EXPECT_EQ(m_hooks.log, std::vector<std::string>{"leave"});
  EXPECT_EQ(m_window.Proxy().GetViewWidth(), 1024);
  EXPECT_EQ(m_window.Proxy().GetViewHeight(), 768);
  ExpectClient(1024, 768);
}

TEST_F(MainWindowCommandsTest, RestoreCentresTheViewSizedWindowEvenWithSettingThree) {
  halm0::CWindowSetting& s = m_window.Settings();
  s.m_setting3 = true;
  s.m_windowLeft = 5;
  s.m_windowTop = 7;
  s.m_clientWidth = 640;
  s.m_clientHeight = 480;
  m_window.FitWindow(false);  // the saved place
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(Host().GetWindowRect(&l, &t, &r, &b));
  EXPECT_EQ(l, 5);
  EXPECT_EQ(t, 7);
  ExpectClient(640, 480);

  Post(platform::WM_SYSCOMMAND, halm0::kCmdRestoreWindow);
  Post(platform::WM_SYSCOMMAND, halm0::kCmdRestoreWindow + 1);  // not the command: ignored
  Pump();
  ASSERT_TRUE(Host().GetWindowRect(&l, &t, &r, &b));
  EXPECT_EQ(l, (1920 - 1024) / 2);
  EXPECT_EQ(t, (1080 - 788) / 2);
  ExpectClient(1024, 768);
}

TEST_F(MainWindowCommandsTest, ARecordWithoutASavedSizeFitsTheView) {
  // Setting 3 on, but the record never saw an orderly exit: left -1, top -1, size 0 x 0.
  m_window.Settings().m_setting3 = true;
  m_window.FitWindow(false);
  ExpectClient(1024, 768);
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(Host().GetWindowRect(&l, &t, &r, &b));
  EXPECT_EQ(l, -1);  // the left is kept as saved
  EXPECT_EQ(t, 0);   // a negative top is clamped
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(MainWindowCommandsTest, SizeChangesRebuildTheDeviceAndReportFailures) {
  omrtest::RecordingGraphEngine engine;
  engine.m_listenerDrawing = false;  // no frames drawn between the size changes
  const auto count = [&engine](const char* call) {
    return std::count(engine.m_calls.begin(), engine.m_calls.end(), call);
  };
  m_window.SetGraphEngine(&engine);
  HostEvent resized;
  resized.kind = HostEventKind::kResized;
  resized.x = 800;
  resized.y = 600;
  ASSERT_TRUE(Host().InjectEvent(resized));
  Pump();
  EXPECT_EQ(engine.m_backBufferWidth, 800);
  EXPECT_EQ(count("ReleaseDeviceObjects"), 1);
  EXPECT_EQ(count("RestoreDeviceObjects"), 1);
  EXPECT_EQ(m_boxes.Count(), 0u);

  // The same size again changes nothing; zero sizes (minimising) neither.
  Post(platform::WM_SIZE, 0, platform::MakeLParam(800, 600));
  Post(platform::WM_SIZE, 0, platform::MakeLParam(0, 0));
  Pump();
  EXPECT_EQ(count("ReleaseDeviceObjects"), 1);

  engine.m_failing = {"ReleaseDeviceObjects", "RestoreDeviceObjects"};
  Post(platform::WM_SIZE, 0, platform::MakeLParam(640, 480));
  Pump();
  EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{
                                 "ウィンドウ尺寸変更時のDirect3Dデバイス解放に失敗しました",
                                 "ウィンドウ尺寸変更時のDirect3Dデバイス再構築に失敗しました"}));
  EXPECT_EQ(m_boxes.Last().kind, platform::MessageBoxKind::kError);

  // A reset lets go of the engine's listeners.
  m_window.PrepareReset();
  EXPECT_EQ(count("DetachListeners"), 1);
  EXPECT_EQ(count("ClearListeners"), 1);
  m_window.SetGraphEngine(nullptr);
}

// A full-screen switch gives the presentation the screen's size before the window reports it;
// the rebuild on that report makes no new quad, so the one held must be written again.
TEST_F(MainWindowCommandsTest, ARebuildAtTheSizeThePresentationHasWritesItsQuadAgain) {
  omrtest::RecordingGraphEngine engine;
  m_window.Surface().SetEngineMaker([&engine](const halm0::GraphEngineRequest&) {
    engine.AddRef();
    return static_cast<IGraphEngine*>(&engine);
  });
  struct Drop {  // the window lets go of the engine before it goes, also on a failed assertion
    halm0::CMainWindow& window;
    ~Drop() { window.ReleaseGraphEngine(); }
  } drop{m_window};
  m_window.GetGraphEngine()->Release();
  m_window.SetGraphEngine(&engine);
  m_window.Surface().SetClientSize({1920, 1080});
  m_window.Present();
  ASSERT_TRUE(m_window.Surface().D3D().HasVertexBuffer());
  engine.Clear();
  Post(platform::WM_SIZE, 0, platform::MakeLParam(1920, 1080));
  Pump();
  const std::vector<std::string> actions = engine.Actions();
  const std::vector<std::string> rebuild = {"SetBackBufferSize(1920,1080)", "ReleaseDeviceObjects",
                                            "RestoreDeviceObjects", "VertexBuffer.Lock",
                                            "VertexBuffer.Unlock"};
  ASSERT_GE(actions.size(), rebuild.size());
  EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.begin() + 5), rebuild);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST(MainWindowDisplayTest, AWindowLargerThanTheDisplayIsReported) {
  platform::DisplayMetrics small = platform::NullDisplayMetrics();
  const platform::DisplayMetrics saved = small;
  small.screen = {0, 0, 800, 600};
  small.virtualScreen = small.screen;
  small.usable = small.screen;
  platform::SetNullDisplayMetrics(small);
  omrtest::MessageCapture boxes;
  apptest::HostedMainWindow hosted;
  halm0::CMainWindow& window = hosted.window;
  EXPECT_TRUE(window.Create(nullptr, 1024, 768, "T", ""));
  platform::SetNullDisplayMetrics(saved);
  EXPECT_EQ(boxes.Texts(),
            std::vector<std::string>{"ウィンドウの尺寸が画面内に収まりませんでした。\n"
                                     "フルスクリーン化してプレイすることをおすすめします。"});
  // The window keeps what it got: the usable height less the strip.
  EXPECT_EQ(window.GetClientWidth(), 800);
  EXPECT_EQ(window.GetClientHeight(), 580);
}

}  // namespace
