// Full screen on a real X11 screen of 1920 x 1080: Alt+Enter covers the screen and the view is
// scaled into it; the cursor is placed through the view; Alt+Enter again gives the frame back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "platform/host/host_services.h"
#include "platform/host/window_messages.h"
#include "support/message_capture.h"
#include "support/recording_graph_engine.h"
#include "x11/x11_display.h"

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
  // Lets the X server and SDL settle, handling what arrives.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      m_window->PumpMessages(0);
    }
  }
  // Pumps until the condition holds, for at most 5 s: what waits on the window's 200 ms timer
  // comes at a tick the test does not choose.
  template <class Condition>
  bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
    Settle();
    m_window->Present();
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
  ASSERT_TRUE(m_window->FullScreen().IsFullScreen());
  EXPECT_EQ(Client(), (halm0::Size{1920, 1080}));
  EXPECT_EQ(m_window->Surface().GetClientSize(), (halm0::Size{1920, 1080}));
  int32_t x = -1, y = -1;
  m_window->Surface().GetViewOrigin(&x, &y);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 0);

  // In full screen the client area starts at the screen's corner.
  ASSERT_TRUE(m_window->Input().CursorPos().SetPos(0, 0));
  Settle();
  int32_t cx = -1, cy = -1;
  ASSERT_TRUE(m_window->GetPlatformWindow()->GetCursorPos(&cx, &cy));
  EXPECT_EQ(cx, 240);
  EXPECT_EQ(cy, 0);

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
  Settle();
  EXPECT_EQ(m_window->GetCaptureCount(), 0);  // the game saw no press
  press.kind = platform::HostEventKind::kButtonUp;
  ASSERT_TRUE(m_window->GetPlatformWindow()->InjectEvent(press));
  Settle();
  EXPECT_TRUE(menu.IsOpen());
  ASSERT_TRUE(m_window->Input().CursorPos().SetPos(512, 384));
  Settle();
  EXPECT_FALSE(menu.IsOpen());

  AltEnter();
  EXPECT_FALSE(m_window->FullScreen().IsFullScreen());
  EXPECT_EQ(Client(), (halm0::Size{1024, 768}));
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
  Settle();
  ASSERT_TRUE(m_window->GetPlatformWindow()->GetCursorPos(&cx, &cy));
  EXPECT_EQ(cx, 10);
  EXPECT_EQ(cy, 20);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace
