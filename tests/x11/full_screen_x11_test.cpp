// Full screen on a real X11 screen of 1920 x 1080: Alt+Enter covers the screen and the view is
// scaled into it; the cursor is placed through the view; Alt+Enter again gives the frame back.
// The screen itself, read from the X server, shows the whole scaled picture. On every desktop,
// full screen covers the screen from its corner and leaving it puts the window back in its place.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_system_core.h"
#include "app/main_window.h"
#include "graphics/graph_engine/graph_engine_shader_resources.h"
#include "iface/graph_engine_maker.h"
#include "platform/host/host_services.h"
#include "platform/host/window_messages.h"
#include "support/graph_engine_frame.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

class FullScreenX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    m_host = platform::CreateSDLHostServices();
    m_window = std::make_unique<halm0::CMainWindow>();
    m_window->UseHost(m_host.get());
    m_window->Surface().SetEngineMaker([this](const halm0::GraphEngineRequest&) {
      m_engine.AddRef();
      return static_cast<IGraphEngine*>(&m_engine);
    });
    ASSERT_TRUE(m_window->Create(nullptr, 1024, 768, "full screen", ""));
    m_window->GetGraphEngine()->Release();
    m_window->SetActive(true);
  }
  void TearDown() override {
    if (m_window) m_window->LeaveFullScreen();
    m_window.reset();
  }
  // Whether the window has taken every mouse button event given to it: SDL's queue holds none.
  static bool ButtonsTaken() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) == 0;
  }
  // Pumps until the condition holds, for at most 30 s: what waits on the window's 200 ms timer
  // comes at a tick the test does not choose.
  template <class Condition>
  bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      m_window->PumpMessages(0);
    }
    return true;
  }
  void AltEnter() {
    platform::HostEvent down;
    down.kind = platform::HostEventKind::kKeyDown;
    down.virtualKey = platform::VK_RETURN;
    down.alt = true;
    ASSERT_TRUE(m_window->GetPlatformWindow()->InjectEvent(down));
  }
  // Pumps and presents, as a game's frames do, until the window is in full screen or out of it,
  // at the size each gives.
  bool PumpUntilFullScreen(bool full) {
    const halm0::Size size = full ? halm0::Size{1920, 1080} : halm0::Size{1024, 768};
    return PumpUntil([&] {
      m_window->Present();
      return m_window->FullScreen().IsFullScreen() == full && Client() == size &&
             m_window->Surface().GetClientSize() == size;
    });
  }
  bool PumpUntilCursorAt(int32_t x, int32_t y) {
    return PumpUntil([&] {
      int32_t cx = -1, cy = -1;
      return m_window->GetPlatformWindow()->GetCursorPos(&cx, &cy) && cx == x && cy == y;
    });
  }
  halm0::Size Client() {
    halm0::Size size;
    m_window->GetPlatformWindow()->GetClientSize(&size.width, &size.height);
    return size;
  }

  omrtest::MessageCapture m_boxes;
  omrtest::RecordingGraphEngine m_engine;
  std::unique_ptr<platform::HostServices> m_host;
  std::unique_ptr<halm0::CMainWindow> m_window;
};

TEST_F(FullScreenX11Test, AltEnterCoversTheScreenAndReturns) {
  AltEnter();
  ASSERT_TRUE(PumpUntilFullScreen(true)) << "Alt+Enter gave no full screen";
  EXPECT_EQ(Client(), (halm0::Size{1920, 1080}));
  EXPECT_EQ(m_window->Surface().GetClientSize(), (halm0::Size{1920, 1080}));
  int32_t x = -1, y = -1;
  m_window->Surface().GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);

  // In full screen the client area starts at the screen's corner.
  ASSERT_TRUE(m_window->Input().CursorPos().SetPos(0, 0));
  EXPECT_TRUE(PumpUntilCursorAt(240, 0)) << "the cursor is not at the view's corner";

  // The cursor rests on the top row, so the top-edge menu opens by itself (after 300 ms, at a
  // timer tick or mouse move) and slides in with the presents. Once slid in it is drawn over the
  // picture and takes the presses on its rows; a cursor that leaves it downwards closes it.
  halm0::CFullScreenMenu& menu = m_window->FullScreenMenu();
  ASSERT_TRUE(PumpUntil([&] { return menu.IsOpen(); }));
  EXPECT_EQ(menu.GetWidth(), 1920);
  EXPECT_TRUE(PumpUntil([&] {
    m_window->Present();
    return menu.IsSlidIn();
  }));
  platform::HostEvent press;
  press.kind = platform::HostEventKind::kButtonDown;
  press.virtualKey = platform::VK_LBUTTON;
  press.x = 900;
  press.y = 30;
  ASSERT_TRUE(m_window->GetPlatformWindow()->InjectEvent(press));
  ASSERT_TRUE(PumpUntil(ButtonsTaken));
  EXPECT_EQ(m_window->GetCaptureCount(), 0);  // the game saw no press
  press.kind = platform::HostEventKind::kButtonUp;
  ASSERT_TRUE(m_window->GetPlatformWindow()->InjectEvent(press));
  ASSERT_TRUE(PumpUntil(ButtonsTaken));
  EXPECT_TRUE(menu.IsOpen());
  ASSERT_TRUE(m_window->Input().CursorPos().SetPos(512, 384));
  EXPECT_TRUE(PumpUntil([&] { return !menu.IsOpen(); })) << "the menu stayed open";

  AltEnter();
  ASSERT_TRUE(PumpUntilFullScreen(false)) << "Alt+Enter again kept full screen";
  // The frame is back with the strip above the centred client.
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(m_window->GetPlatformWindow()->GetDisplayMetrics(&metrics));
  const int32_t strip = metrics.menuHeight;
  EXPECT_GT(strip, 0);
  int32_t left = -1, top = -1;
  m_window->GetPlatformWindow()->GetClientPos(&left, &top);
  EXPECT_EQ(left, (1920 - 1024) / 2);
  EXPECT_EQ(top, (1080 - 768 - strip) / 2 + strip);
  EXPECT_EQ(m_window->Surface().GetClientSize(), (halm0::Size{1024, 768}));
  // Windowed, the cursor is placed in the client below the strip.
  ASSERT_TRUE(m_window->Input().CursorPos().SetPos(10, 20));
  EXPECT_TRUE(PumpUntilCursorAt(10, 20)) << "the cursor is not below the strip";
  EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace

/* ===== what the screen shows ===== */

// A pixel of the screen as "RRGGBB".
std::string ScreenPixel(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  char text[7];
  std::snprintf(text, sizeof(text), "%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}

// Full screen on a server with no window manager to answer the window's request: the window has
// to cover the screen by itself, and the device rebuilt when the window reports that size has to
// keep the picture's quad, or the screen stays black.
TEST(FullScreenScreenX11Test, TheScaledPictureFillsTheScreenWithoutAWindowManager) {
  OMR_SKIP_UNLESS_X11();
  graphengined3d11::RegisterBuiltInShaderResources();
  omrtest::TempDir dir;
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  omrtest::ClearingListener listener(0xFF3070C0);  // outlives the window, which detaches it
  halm0::CMainSystemCore core;
  halm0::CMainWindow& window = core.MainWindow();
  window.UseHost(host.get());
  ASSERT_TRUE(window.Create(nullptr, 1024, 768, "screen", dir.Path().string() + "/"));
  window.SetActive(true);
  IGraphEngine* engine = RequestGraphEngine(&core);
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(engine->Initialize());
  listener.Use(engine);
  ASSERT_TRUE(engine->AddListener(&listener));

  ASSERT_TRUE(window.EnterFullScreen());
  ASSERT_TRUE(window.FullScreen().IsFullScreen());
  // Frames with the events between them, as a game's loop gives them, until the window covers the
  // screen and the screen shows a frame presented at that size (its centre in the picture's
  // colour).
  std::vector<uint8_t> screen;
  int32_t width = 0, height = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < limit) {
    window.PumpMessages(0);
    window.Present();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = omrtest::ReadX11Screen(&screen, &width, &height) &&
            window.Surface().GetClientSize() == (halm0::Size{width, height}) &&
            ScreenPixel(screen, width, width / 2, height / 2) == "3070C0";
  }
  omrtest::SavePixelsShot(screen, width, height, "full_screen");
  ASSERT_TRUE(shown) << "the screen never showed the picture over it all";
  EXPECT_EQ(window.Surface().GetClientSize(), (halm0::Size{width, height}));
  // The view's ratio kept: the height or the width decides, the rest is a black band.
  const int32_t fittedWidth = std::min(width, 1024 * height / 768);
  const int32_t fittedHeight = std::min(height, 768 * width / 1024);
  const int32_t left = (width - fittedWidth) / 2, top = (height - fittedHeight) / 2;
  const int32_t right = left + fittedWidth - 1, bottom = top + fittedHeight - 1;
  struct Case {
    const char* where;
    int32_t x, y;
    const char* rgb;
  };
  const Case cases[] = {
      {"centre", width / 2, height / 2, "3070C0"},
      {"top left of the picture", left + 2, top + 2, "3070C0"},
      {"top right of the picture", right - 2, top + 2, "3070C0"},
      {"bottom left of the picture", left + 2, bottom - 2, "3070C0"},
      {"bottom right of the picture", right - 2, bottom - 2, "3070C0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenPixel(screen, width, c.x, c.y), c.rgb) << c.where;
  if (left > 0) {
    EXPECT_EQ(ScreenPixel(screen, width, left / 2, height / 2), "000000") << "band";
  }
  if (top > 0) {
    EXPECT_EQ(ScreenPixel(screen, width, width / 2, top / 2), "000000") << "band";
  }

  ASSERT_TRUE(window.LeaveFullScreen());
  engine->Release();
  EXPECT_EQ(boxes.Count(), 0u) << testing::PrintToString(boxes.Texts());
}

/* ===== full screen on each desktop ===== */

// A table over every desktop (omrtest::kEveryDesktop), each manager started and ended by its row.
// The window opens centred; entering full screen puts its own corner at the screen's corner at
// the screen's size (no manager's frame or title bar left above it); leaving full screen puts it
// back where its rules say: centred as it opened, and with setting 3 where the runtime last placed
// it. Each place is checked again once the manager has handled every request, so that a manager
// that applies a move late is caught.
class FullScreenDesktopX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
    m_managed = GetParam() != omrtest::Desktop::kBare;
    m_host = platform::CreateSDLHostServices();
    m_window.UseHost(m_host.get());
    m_window.Surface().SetEngineMaker([this](const halm0::GraphEngineRequest&) {
      m_engine.AddRef();
      return static_cast<IGraphEngine*>(&m_engine);
    });
    ASSERT_TRUE(m_window.Create(nullptr, 1024, 768, "full screen", ""));
    m_window.GetGraphEngine()->Release();
    m_window.SetActive(true);
    m_x11 = omrtest::X11WindowOfSDL(Native().NativeHandle());
    ASSERT_TRUE(Native().GetDisplayMetrics(&m_metrics));
  }
  void TearDown() override {
    if (m_window.GetPlatformWindow()) m_window.LeaveFullScreen();
  }

  platform::Window& Native() { return *m_window.GetPlatformWindow(); }
  // Pumps until the condition holds; false once a generous deadline has passed without it: a
  // loaded window manager answers late, and only a state that never comes is a fault.
  template <class Condition>
  bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      m_window.PumpMessages(0);
      m_window.Present();
    }
    return true;
  }
  // The window's own rectangle and its frame's as the X server has them, for a failure's message.
  std::string Place() {
    omrtest::X11Rect client, frame;
    omrtest::X11ClientRect(m_x11, &client);
    omrtest::X11FrameRect(m_x11, &frame);
    return "window " + std::to_string(client.x) + "," + std::to_string(client.y) + " " +
           std::to_string(client.width) + "x" + std::to_string(client.height) + " in a frame at " +
           std::to_string(frame.x) + "," + std::to_string(frame.y) + " " +
           std::to_string(frame.width) + "x" + std::to_string(frame.height);
  }
  // The window (the strip above the game's client) at the corner given, framed by the manager
  // with its title bar on the screen.
  bool WindowedAt(int32_t x, int32_t y) {
    omrtest::X11Rect client, frame;
    return omrtest::X11ClientRect(m_x11, &client) && omrtest::X11FrameRect(m_x11, &frame) &&
           client.x == x && client.y == y && client.width == 1024 &&
           client.height == 768 + m_metrics.menuHeight && frame.y >= 0 &&
           (!m_managed || frame.y < client.y);
  }
  bool CoversTheScreen() {
    omrtest::X11Rect client;
    return omrtest::X11ClientRect(m_x11, &client) && client.x == 0 && client.y == 0 &&
           client.width == 1920 && client.height == 1080;
  }
  // Whether the window manager holds the window in full screen, as its state says.
  bool ManagerFullScreen() {
    const std::vector<std::string> state = omrtest::X11AtomProperty(m_x11, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
  }
  // The place holds now and still once the manager has handled every request of the runtime's.
  void ExpectSettled(const std::function<bool()>& there, const std::string& what) {
    EXPECT_TRUE(PumpUntil(there)) << what << ": " << Place();
    if (m_managed) {
      ASSERT_TRUE(omrtest::X11WindowManagerCaughtUp()) << "the window manager never answered";
    }
    for (int i = 0; i < 10; ++i) {
      m_window.PumpMessages(0);
      m_window.Present();
    }
    EXPECT_TRUE(there()) << what << ", once the manager has settled: " << Place();
  }
  // Enters and leaves full screen, and expects the window back with its corner at x, y.
  void EnterAndLeave(int32_t x, int32_t y, const std::string& round) {
    ASSERT_TRUE(m_window.EnterFullScreen());
    ExpectSettled([&] { return CoversTheScreen() && (!m_managed || ManagerFullScreen()); },
                  round + ": in full screen the window covers the screen from its corner");
    std::vector<uint8_t> screen;
    int32_t width = 0, height = 0;
    if (omrtest::ReadX11Screen(&screen, &width, &height))
      omrtest::SavePixelsShot(screen, width, height,
                              "full_screen_" + round + "_" + omrtest::DesktopName(GetParam()));
    ASSERT_TRUE(m_window.LeaveFullScreen());
    ExpectSettled([&] { return (!m_managed || !ManagerFullScreen()) && WindowedAt(x, y); },
                  round + ": out of full screen the window is back at " + std::to_string(x) + "," +
                      std::to_string(y));
  }

  omrtest::ScopedWindowManager m_manager{GetParam()};
  bool m_managed = false;
  omrtest::MessageCapture m_boxes;
  omrtest::RecordingGraphEngine m_engine;
  std::unique_ptr<platform::HostServices> m_host;
  halm0::CMainWindow m_window;
  uint64_t m_x11 = 0;
  platform::DisplayMetrics m_metrics;
};

TEST_P(FullScreenDesktopX11Test, FullScreenCoversTheScreenAndLeavingItPutsTheWindowBack) {
  // Opened centred on the screen: the strip and the client, below the manager's title bar.
  const int32_t centredLeft = (1920 - 1024) / 2;
  const int32_t centredTop = (1080 - 768 - m_metrics.menuHeight) / 2;
  ExpectSettled([&] { return WindowedAt(centredLeft, centredTop); }, "opened centred");
  for (int round = 0; round < 2; ++round)
    ASSERT_NO_FATAL_FAILURE(
        EnterAndLeave(centredLeft, centredTop, "centred" + std::to_string(round + 1)));
  // With setting 3 the window goes back to where the runtime last placed it (a person's move
  // reaches the runtime the same way, as the window's new place).
  ASSERT_TRUE(m_window.SettingProxy().Set(3, 1));
  ASSERT_TRUE(Native().SetWindowRect(300, 200, 1024, 768 + m_metrics.menuHeight));
  ExpectSettled([&] { return WindowedAt(300, 200); }, "moved");
  ASSERT_NO_FATAL_FAILURE(EnterAndLeave(300, 200, "saved"));
  EXPECT_EQ(m_boxes.Count(), 0u) << testing::PrintToString(m_boxes.Texts());
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreenDesktopX11Test, OMR_EVERY_DESKTOP_ROWS);
