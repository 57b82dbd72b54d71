// The main window on a real X11 display (1920 x 1080): the view-sized client below the strip,
// centred; a click on its top-left pixel; a user's resize bent to the view's ratio.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/main_window.h"
#include "platform/host/host_services.h"
#include "support/message_capture.h"
#include "support/temp_home.h"
#include "x11/x11_display.h"

namespace {

class MainWindowX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    m_host = platform::CreateSDLHostServices();
    m_window.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_window.UseHost(m_host.get());
    ASSERT_TRUE(m_window.Create(nullptr, 1024, 768, "x11", m_dir.Path().string() + "/"));
    Settle();
  }
  void TearDown() override {
    if (!m_host) return;
    ASSERT_TRUE(m_window.SettingProxy().Set(6, 0));
    m_window.Shutdown();
    for (int i = 0; i < 200 && m_window.PumpMessages(5); ++i) {
    }
  }
  // Pumps for a while, so that the X server's answers arrive.
  void Settle() {
    for (int i = 0; i < 30; ++i) m_window.PumpMessages(10);
  }

  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
  std::unique_ptr<platform::HostServices> m_host;
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
};

TEST_F(MainWindowX11Test, ViewSizedClientBelowTheStripCentred) {
  platform::Window& host = *m_window.GetPlatformWindow();
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(host.GetDisplayMetrics(&metrics));
  EXPECT_EQ(metrics.screen.width, 1920);
  const int32_t strip = metrics.menuHeight;
  int32_t w = 0, h = 0, x = 0, y = 0;
  ASSERT_TRUE(host.GetClientSize(&w, &h));
  ASSERT_TRUE(host.GetClientPos(&x, &y));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(x, (1920 - 1024) / 2);
  EXPECT_EQ(y, (1080 - 768 - strip) / 2 + strip);
  EXPECT_EQ(m_boxes.Count(), 0u);

  // A press on the client's top-left pixel, as X11 reports it (the strip's top is SDL's 0).
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host.NativeHandle()));
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = 0;
  press.button.y = strip;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  platform::WindowMessage message;
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    host.WaitMessage(10);
    while (!found && host.PeekMessage(&message))
      found = message.message == platform::WM_LBUTTONDOWN;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(message.lParam, platform::MakeLParam(0, 0));
}

TEST_F(MainWindowX11Test, AUserResizeSettlesAtTheViewRatio) {
  platform::Window& host = *m_window.GetPlatformWindow();
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(host.GetWindowRect(&l, &t, &r, &b));
  platform::HostEvent drag;
  drag.kind = platform::HostEventKind::kUserResized;
  drag.left = l;
  drag.top = t;
  drag.right = l + 800;
  drag.bottom = b;
  ASSERT_TRUE(host.InjectEvent(drag));
  Settle();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host.GetClientSize(&w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(m_window.GetClientWidth(), 800);
  EXPECT_EQ(m_window.GetClientHeight(), 600);
}

// A corner dragged fast: the host's sizes come one after another, the last one again while the
// pointer rests. The drag stays a corner drag and ends where one request for that size ends.
TEST_F(MainWindowX11Test, AFastCornerDragEndsAtTheCornerSize) {
  platform::Window& host = *m_window.GetPlatformWindow();
  int32_t l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(host.GetWindowRect(&l, &t, &r, &b));
  const int32_t strip = b - t - 768;
  auto drag = [&](int32_t clientWidth, int32_t clientHeight) {
    platform::HostEvent event;
    event.kind = platform::HostEventKind::kUserResized;
    event.left = l;
    event.top = t;
    event.right = l + clientWidth;
    event.bottom = t + strip + clientHeight;
    ASSERT_TRUE(host.InjectEvent(event));
  };
  struct Step {
    int32_t dragWidth, dragHeight;  // the client the pointer asks for
    int32_t width, height;          // the client it gets
  };
  const Step steps[] = {
      {950, 768, 950, 712},  // the pointer first moved sideways only
      {900, 600, 900, 675},  // then down: a corner
      {900, 600, 900, 675},  // the host sends the resting pointer's size again
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.dragWidth << " x " << step.dragHeight);
    ASSERT_NO_FATAL_FAILURE(drag(step.dragWidth, step.dragHeight));
    // The steps of a drag follow closely: pump only until the bent size has arrived.
    int32_t w = 0, h = 0;
    for (int i = 0; i < 200; ++i) {
      m_window.PumpMessages(5);
      ASSERT_TRUE(host.GetClientSize(&w, &h));
      if (w == step.width && h == step.height) break;
    }
    for (int i = 0; i < 10; ++i) m_window.PumpMessages(5);  // and it stays
    ASSERT_TRUE(host.GetClientSize(&w, &h));
    EXPECT_EQ(w, step.width);
    EXPECT_EQ(h, step.height);
  }
}

}  // namespace
