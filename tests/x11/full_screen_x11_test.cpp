// Full screen on a real X11 screen of 1920 x 1080: Alt+Enter covers the screen and the view is
// scaled into it; the cursor is placed through the view; Alt+Enter again gives the frame back.
// The screen itself, read from the X server, shows the whole scaled picture. Under a window
// manager, leaving full screen puts the window back where it opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Under a window manager, which frames the window when it is first shown: the window opens
// centred as without one, and leaving full screen (twice) puts it back where it opened.
TEST(FullScreenOpenboxX11Test, LeavingFullScreenPutsTheWindowWhereItOpened) {
  OMR_SKIP_UNLESS_X11();
  omrtest::ScopedOpenbox openbox;
  OMR_SKIP_UNLESS_OPENBOX(openbox);
  omrtest::MessageCapture boxes;
  omrtest::RecordingGraphEngine engine;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  halm0::CMainWindow window;
  window.UseHost(host.get());
  window.Surface().SetEngineMaker([&](const halm0::GraphEngineRequest&) {
    engine.AddRef();
    return static_cast<IGraphEngine*>(&engine);
  });
  ASSERT_TRUE(window.Create(nullptr, 1024, 768, "full screen", ""));
  window.GetGraphEngine()->Release();
  window.SetActive(true);
  platform::Window& native = *window.GetPlatformWindow();
  const uint64_t x11Window = omrtest::X11WindowOfSDL(native.NativeHandle());
  // Pumps until the condition holds; false once a generous deadline has passed without it: a
  // loaded window manager answers late, and only a state that never comes is a fault.
  auto pumpUntil = [&](auto condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      window.PumpMessages(0);
    }
    return true;
  };
  // The client's place as the X server has it, and the frame's.
  auto place = [&] {
    omrtest::X11Rect frame;
    EXPECT_TRUE(omrtest::X11FrameRect(x11Window, &frame));
    int32_t x = 0, y = 0;
    native.GetClientPos(&x, &y);
    return std::to_string(x) + "," + std::to_string(y) + " in a frame at " +
           std::to_string(frame.x) + "," + std::to_string(frame.y);
  };
  // Whether the window manager holds the window in full screen, as its state says.
  auto managerFullScreen = [&] {
    const std::vector<std::string> state = omrtest::X11AtomProperty(x11Window, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
  };
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(native.GetDisplayMetrics(&metrics));
  const int32_t centredLeft = (1920 - 1024) / 2;
  const int32_t centredTop = (1080 - 768 - metrics.menuHeight) / 2 + metrics.menuHeight;
  // The window opens centred once the manager has framed it (its frame around the client).
  auto framed = [&] {
    omrtest::X11Rect frame;
    int32_t x = 0, y = 0;
    native.GetClientPos(&x, &y);
    return omrtest::X11FrameRect(x11Window, &frame) && frame.y < y - metrics.menuHeight;
  };
  int32_t left = -1, top = -1;
  EXPECT_TRUE(pumpUntil([&] {
    native.GetClientPos(&left, &top);
    return framed() && left == centredLeft && top == centredTop;
  })) << "opened at "
      << place();
  EXPECT_EQ(left, centredLeft);
  EXPECT_EQ(top, centredTop);
  const std::string opened = place();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(window.EnterFullScreen());
    ASSERT_TRUE(pumpUntil(managerFullScreen)) << "the window manager never took full screen";
    ASSERT_TRUE(window.LeaveFullScreen());
    // Framed again out of full screen, where it opened: the manager's restore may pass there
    // before it applies a move asked earlier, so once it has handled every request of the
    // runtime's, the place is waited for again. A window that stays elsewhere is the fault the
    // deadline reports.
    const std::string after = "after leaving full screen " + std::to_string(round + 1) + " time(s)";
    EXPECT_TRUE(pumpUntil([&] { return !managerFullScreen() && framed() && place() == opened; }))
        << after << ": " << place() << " against " << opened;
    ASSERT_TRUE(omrtest::X11WindowManagerCaughtUp()) << "the window manager never answered";
    EXPECT_TRUE(pumpUntil([&] { return place() == opened; }))
        << after << ": " << place() << " against " << opened;
  }
  EXPECT_EQ(boxes.Count(), 0u) << testing::PrintToString(boxes.Texts());
}
