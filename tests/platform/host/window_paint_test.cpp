// What reaches the main window's own framebuffer on SDL's offscreen driver (its GL surface keeps
// the last frame, so it can be read back): the black client and the strip in every mode the
// presentation can be in without a drawing listener, the first frame a host box paints, and the
// strip as it changes and as it stays.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/codepage.h"
#include "platform/host/drain_messages.h"
#include "platform/host/host_services.h"
#include "platform/host/menu.h"
#include "platform/host/message_box.h"
#include "platform/host/window.h"
#include "platform/message_box.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

constexpr uint32_t kColorBufferBit = 0x4000;
constexpr uint32_t kFramebuffer = 0x8D40;
constexpr uint32_t kDrawFramebufferBinding = 0x8CA6;
constexpr uint32_t kRgba = 0x1908;
constexpr uint32_t kUnsignedByte = 0x1401;

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Reads and fills the window's own framebuffer (0) through its GL context, leaving whatever
// framebuffer the GPU device had bound as it was.
class WindowPixels {
 public:
  explicit WindowPixels(platform::Window& window) : m_window(window) {}

  Rgba At(int32_t x, int32_t yFromTop) {
    Rgba pixel{};
    WithWindowFramebuffer([&](int height) {
      auto readPixels = reinterpret_cast<void (*)(int, int, int, int, uint32_t, uint32_t, void*)>(
          SDL_GL_GetProcAddress("glReadPixels"));
      readPixels(x, height - 1 - yFromTop, 1, 1, kRgba, kUnsignedByte, &pixel);
    });
    return pixel;
  }
  // The rows from yFromTop on, top first.
  std::vector<Rgba> Rows(int32_t yFromTop, int32_t rows) {
    std::vector<Rgba> out;
    WithWindowFramebuffer([&](int height) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window.NativeHandle()), &w, &h);
      std::vector<Rgba> upward(size_t(w) * size_t(rows));
      auto readPixels = reinterpret_cast<void (*)(int, int, int, int, uint32_t, uint32_t, void*)>(
          SDL_GL_GetProcAddress("glReadPixels"));
      readPixels(0, height - yFromTop - rows, w, rows, kRgba, kUnsignedByte, upward.data());
      for (int32_t row = rows; row-- > 0;)
        out.insert(out.end(), upward.begin() + ptrdiff_t(row) * w,
                   upward.begin() + ptrdiff_t(row + 1) * w);
    });
    return out;
  }
  void Fill(float r, float g, float b) {
    WithWindowFramebuffer([&](int) {
      auto clearColor = reinterpret_cast<void (*)(float, float, float, float)>(
          SDL_GL_GetProcAddress("glClearColor"));
      auto clear = reinterpret_cast<void (*)(uint32_t)>(SDL_GL_GetProcAddress("glClear"));
      clearColor(r, g, b, 1.0f);
      clear(kColorBufferBit);
    });
  }

 private:
  void WithWindowFramebuffer(const std::function<void(int)>& body) {
    auto* sdl = static_cast<SDL_Window*>(m_window.NativeHandle());
    ASSERT_TRUE(m_window.MakeGLCurrent());
    auto bind =
        reinterpret_cast<void (*)(uint32_t, uint32_t)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto getInteger =
        reinterpret_cast<void (*)(uint32_t, int*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    int previous = 0;
    getInteger(kDrawFramebufferBinding, &previous);
    bind(kFramebuffer, 0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    body(h);
    bind(kFramebuffer, uint32_t(previous));
  }

  platform::Window& m_window;
};

bool IsBlack(Rgba p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool IsRed(Rgba p) { return p.r == 255 && p.g == 0 && p.b == 0; }

class WindowPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window.Attach(nullptr, &m_resetPending, &m_finalizers);
    m_window.UseHost(m_host.get());
    ASSERT_TRUE(m_window.Create(nullptr, 320, 240, "paint", m_dir.Path().string() + "/"));
    Pump();
  }
  void TearDown() override {
    m_window.SettingProxy().Set(6, 0);
    m_window.Shutdown();
    for (int i = 0; i < 50 && m_window.PumpMessages(1); ++i) {
    }
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) m_window.PumpMessages(1);
  }
  platform::Window& Host() { return *m_window.GetPlatformWindow(); }

  omrtest::TempDir m_dir;
  omrtest::MessageCapture m_boxes;
  std::unique_ptr<platform::HostServices> m_host = platform::CreateSDLHostServices();
  bool m_resetPending = false;
  halm0::CSetCallback m_finalizers;
  halm0::CMainWindow m_window;
};

// Each change makes the presentation start the graph engine's device without any listener
// drawing; the next paint must still put the black client and the strip into the window.
TEST_F(WindowPaintTest, BlackClientAndStripReachTheWindowInEveryMode) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool strip;  // windowed: the strip lies above the client
  };
  const Case cases[] = {
      {"a larger window",
       [&] {
         int32_t l = 0, t = 0, r = 0, b = 0;
         ASSERT_TRUE(Host().GetWindowRect(&l, &t, &r, &b));
         ASSERT_TRUE(Host().SetWindowRect(l, t, 400, b - t + 60));
       },
       true},
      {"option one on", [&] { ASSERT_TRUE(m_window.DXOption().Set(1, 1)); }, true},
      {"full screen", [&] { ASSERT_TRUE(m_window.EnterFullScreen()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.change());
    Pump();
    WindowPixels pixels(Host());
    ASSERT_NO_FATAL_FAILURE(pixels.Fill(1.0f, 0.0f, 0.0f));
    Host().PostMessage({platform::WM_PAINT, 0, 0});
    Pump();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(Host().GetClientSize(&w, &h));
    platform::DisplayMetrics metrics;
    ASSERT_TRUE(Host().GetDisplayMetrics(&metrics));
    const int32_t strip = metrics.menuHeight;
    EXPECT_EQ(strip > 0, c.strip);
    EXPECT_TRUE(IsBlack(pixels.At(w / 2, strip + h / 2)));
    EXPECT_TRUE(IsBlack(pixels.At(w - 1, strip + h - 1)));
    if (c.strip) {  // the strip's bar
      EXPECT_FALSE(IsRed(pixels.At(w - 2, 2)));
    }
  }
}

TEST(WindowFirstPaintTest, AHostBoxBeforeTheFirstFramePaintsTheWindowFirst) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"box owner", 160, 120}));
  window->Show(platform::WindowVisibility::kShown);
  WindowPixels pixels(*window);
  ASSERT_NO_FATAL_FAILURE(pixels.Fill(1.0f, 0.0f, 0.0f));
  platform::Window* previousOwner = platform::MessageBoxOwner();
  platform::SetMessageBoxOwner(window.get());
  // The offscreen driver cannot show the box: it is written as a headless run writes it.
  std::unique_ptr<platform::MessageBoxService> boxes = platform::CreateSDLMessageBoxService();
  platform::MessageBoxRequest request;
  request.kind = platform::MessageBoxKind::kError;
  request.caption = "box owner";
  request.text = "first";
  EXPECT_EQ(boxes->Show(request), platform::IDOK);
  EXPECT_TRUE(IsBlack(pixels.At(80, 20 + 60)));
  EXPECT_FALSE(IsRed(pixels.At(150, 2)));
  // Once a frame has been shown, a box leaves the window as it is.
  ASSERT_NO_FATAL_FAILURE(pixels.Fill(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(boxes->Show(request), platform::IDOK);
  EXPECT_TRUE(IsRed(pixels.At(80, 80)));
  platform::SetMessageBoxOwner(previousOwner);
}

// The strip drawn again unchanged shows the same band, whatever was in the window's framebuffer
// before (the client is left as drawn), and every change shows at once and then stays: the
// pointer over a menu and away, a menu opened by a click and closed by Escape, and new menus.
TEST(WindowStripTest, TheBandShowsTheStripAsItIsNow) {
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->windows->CreateMainWindow();
  ASSERT_TRUE(window->Create({"strip", 320, 240}));
  window->Show(platform::WindowVisibility::kShown);
  platform::DisplayMetrics metrics;
  ASSERT_TRUE(window->GetDisplayMetrics(&metrics));
  const int32_t band = metrics.menuHeight;
  ASSERT_GT(band, 0);
  auto menus = [&](const char* utf8) {
    platform::MenuItem popup;
    popup.kind = platform::MenuItem::Kind::kPopup;
    popup.text = platform::Sys(utf8);
    popup.items = {platform::MenuCommand(7, "Item")};
    window->SetMenuBar({popup});
  };
  // An event at a client point (the strip's menu lies above 0), delivered.
  auto inject = [&](platform::HostEventKind kind, int32_t key, int32_t y) {
    platform::HostEvent event;
    event.kind = kind;
    event.virtualKey = key;
    event.x = 50, event.y = y;
    ASSERT_TRUE(window->InjectEvent(event));
    omrtest::Drain(*window);
  };
  WindowPixels pixels(*window);
  // The band after `frames` presents over a red window; the client must stay red.
  auto bandAfter = [&](int frames) {
    pixels.Fill(1.0f, 0.0f, 0.0f);
    for (int i = 0; i < frames; ++i) window->PresentFrame(platform::ClientContent::kDrawn);
    omrtest::Drain(*window);
    EXPECT_TRUE(IsRed(pixels.At(300, band + 200)));
    return pixels.Rows(0, band);
  };
  // Compared whole; printing the pixels would say nothing.
  auto same = [](const std::vector<Rgba>& a, const std::vector<Rgba>& b) { return a == b; };
  const int32_t onMenu = 10 - band;
  menus("ｼｽﾃﾑ(S)");
  const std::vector<Rgba> plain = bandAfter(1);
  EXPECT_FALSE(IsRed(plain[size_t(band / 2) * 320 + 300]));
  for (int frames : {1, 2, 3, 8}) EXPECT_TRUE(same(bandAfter(frames), plain)) << frames;

  inject(platform::HostEventKind::kMouseMove, 0, onMenu);
  const std::vector<Rgba> lit = bandAfter(1);
  EXPECT_FALSE(same(lit, plain));
  for (int frames : {1, 4}) EXPECT_TRUE(same(bandAfter(frames), lit)) << frames << " lit";
  inject(platform::HostEventKind::kMouseMove, 0, 100);
  EXPECT_TRUE(same(bandAfter(1), plain));
  EXPECT_TRUE(same(bandAfter(4), plain));

  inject(platform::HostEventKind::kButtonDown, platform::VK_LBUTTON, onMenu);
  inject(platform::HostEventKind::kButtonUp, platform::VK_LBUTTON, onMenu);
  const std::vector<Rgba> open = bandAfter(3);
  EXPECT_FALSE(same(open, plain));
  for (int frames : {1, 4}) EXPECT_TRUE(same(bandAfter(frames), open)) << frames << " open";
  inject(platform::HostEventKind::kKeyDown, platform::VK_ESCAPE, 0);
  inject(platform::HostEventKind::kMouseMove, 0, 100);
  EXPECT_TRUE(same(bandAfter(3), plain));
  EXPECT_TRUE(same(bandAfter(4), plain));

  menus("ﾍﾙﾌﾟ(H)");
  const std::vector<Rgba> other = bandAfter(1);
  EXPECT_FALSE(same(other, plain));
  EXPECT_TRUE(same(bandAfter(5), other));
}

}  // namespace
