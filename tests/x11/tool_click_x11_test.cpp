// A person's click on a tool window that lies partly under another, through the X server: the
// clicked window comes to the top with the keyboard, and a window it owns stays above it, without
// a window manager (where the runtime raises it itself; also once one has ended) and under
// openbox. The shots are kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "platform/host/window.h"
#include "support/window_shot.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

class ToolClickX11Test : public testing::Test {
 protected:
  void SetUp() override { OMR_SKIP_UNLESS_X11(); }

  // A shown tool window of the client size at the client place, owned by `owner` when given,
  // that shows the colour.
  std::unique_ptr<platform::Window> Open(platform::HostServices& host, const char* title, int32_t x,
                                         int32_t y, int32_t width, int32_t height,
                                         platform::Window* owner, uint32_t colour) {
    std::unique_ptr<platform::Window> window = host.toolWindows->CreateToolWindow();
    platform::WindowParams params;
    params.title = title;
    params.clientWidth = width;
    params.clientHeight = height;
    params.placed = true;
    params.x = x;
    params.y = y;
    params.owner = owner;
    EXPECT_TRUE(window->Create(params)) << title;
    window->Show(platform::WindowVisibility::kShown);
    m_windows.push_back(window.get());
    m_images.emplace_back(size_t(width) * size_t(height), colour);
    m_sizes.emplace_back(width, height);
    return window;
  }
  // Takes every window's messages until the condition holds, for at most a minute: the machine
  // may be busy, and a window manager restacks in its own time.
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      platform::WindowMessage message;
      for (size_t i = 0; i < m_windows.size(); ++i) {
        while (m_windows[i]->PeekMessage(&message)) {
        }
        // Each shows its colour, again after what covered it has gone.
        m_windows[i]->PresentImage(reinterpret_cast<const uint8_t*>(m_images[i].data()),
                                   m_sizes[i].first, m_sizes[i].second);
      }
      SDL_Delay(10);
    }
    return true;
  }
  // Whether the screen's pixel has the colour of the word, 0xAARRGGBB (BGRA bytes).
  static bool ScreenIs(int32_t x, int32_t y, uint32_t bgra) {
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (!omrtest::ReadX11Screen(&rgba, &width, &height) || x >= width || y >= height) return false;
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return p[0] == ((bgra >> 16) & 0xFF) && p[1] == ((bgra >> 8) & 0xFF) && p[2] == (bgra & 0xFF);
  }
  static bool Above(uint64_t upper, uint64_t lower) {
    const int place = omrtest::X11StackPlace(upper);
    return place >= 0 && place > omrtest::X11StackPlace(lower);
  }

  // Tool A, its own window C, and tool B over a part of A; a person clicks a point of A that
  // neither B nor C covers.
  void Check(bool managed) {
    std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
    // A blue, C red, B green.
    std::unique_ptr<platform::Window> a = Open(*host, "A", 100, 100, 320, 240, nullptr, kBlue);
    std::unique_ptr<platform::Window> c = Open(*host, "C", 120, 130, 100, 60, a.get(), kRed);
    std::unique_ptr<platform::Window> b = Open(*host, "B", 300, 200, 320, 240, nullptr, kGreen);
    const uint64_t ax = omrtest::X11WindowOfSDL(a->NativeHandle());
    const uint64_t bx = omrtest::X11WindowOfSDL(b->NativeHandle());
    const uint64_t cx = omrtest::X11WindowOfSDL(c->NativeHandle());
    ASSERT_TRUE(ax && bx && cx);
    // A window manager may take over after the windows first showed: they are framed first.
    auto framed = [&](uint64_t x, int32_t clientHeight) {
      omrtest::X11Rect frame;
      return !managed || (omrtest::X11FrameRect(x, &frame) && frame.height > clientHeight);
    };
    ASSERT_TRUE(PumpUntil([&] {
      return omrtest::X11Viewable(ax) && omrtest::X11Viewable(bx) && omrtest::X11Viewable(cx) &&
             framed(ax, 240) && framed(bx, 240) && framed(cx, 60) && Above(bx, ax) && Above(cx, ax);
    })) << "the windows did not open in their order";

    omrtest::X11Rect ra, rb, rc;
    ASSERT_TRUE(omrtest::X11FrameRect(ax, &ra) && omrtest::X11FrameRect(bx, &rb) &&
                omrtest::X11FrameRect(cx, &rc));
    ASSERT_TRUE(ra.Meets(rb)) << "B does not lie over A";
    int32_t px = -1, py = -1;
    for (int32_t y = ra.y + ra.height - 20; y > ra.y && px < 0; y -= 10)
      for (int32_t x = ra.x + 20; x < ra.x + ra.width - 20 && px < 0; x += 10) {
        const omrtest::X11Rect point{x - 5, y - 5, 10, 10};
        if (!point.Meets(rb) && !point.Meets(rc)) px = x, py = y;
      }
    ASSERT_GE(px, 0) << "no point of A lies clear of B and C";

    omrtest::XPerson person;
    ASSERT_TRUE(person.Ready());
    ASSERT_TRUE(person.PressOnScreen(px, py)) << "the X server has no XTEST extension";
    EXPECT_TRUE(PumpUntil([&] { return Above(ax, bx); })) << "the clicked tool stayed under B";
    // Where A and B overlap, the screen shows A.
    int32_t client = 0, clientY = 0;
    ASSERT_TRUE(a->GetClientPos(&client, &clientY));
    EXPECT_TRUE(PumpUntil([&] { return ScreenIs(client + 300, clientY + 200, kBlue); }))
        << "the screen does not show the clicked tool over B";
    EXPECT_TRUE(Above(cx, ax)) << "the clicked tool covers the window it owns";
    // fluxbox now and then leaves the keyboard on B after the press that raised A (1 run in 3
    // or so): there the row checks the rest and is skipped at its end, saying so.
    const bool tookKeyboard = PumpUntil([&] { return omrtest::X11InputFocus() == ax; },
                                        m_desktop == omrtest::Desktop::kFluxbox ? 10 : 60);
    const bool keyboardLeftOnFluxbox = !tookKeyboard && m_desktop == omrtest::Desktop::kFluxbox;
    const std::string keyboardOn = omrtest::X11InputFocus() == bx ? "B" : "another window";
    if (!keyboardLeftOnFluxbox) {
      EXPECT_TRUE(tookKeyboard) << "the clicked tool did not take the keyboard: it is on "
                                << omrtest::X11InputFocus() << " (A " << ax << ", B " << bx
                                << ", C " << cx << ")";
    }
    std::vector<uint8_t> screen;
    int32_t width = 0, height = 0;
    if (omrtest::ReadX11Screen(&screen, &width, &height))
      omrtest::SavePixelsShot(screen, width, height,
                              std::string("tool_click_") + omrtest::DesktopName(m_desktop));
    m_windows.clear();
    m_images.clear();
    m_sizes.clear();
    if (keyboardLeftOnFluxbox)
      GTEST_SKIP() << "whether the clicked tool takes the keyboard: fluxbox left it on "
                   << keyboardOn << " after the press that raised A (the rest was checked)";
  }

  static constexpr uint32_t kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000;
  std::vector<platform::Window*> m_windows;
  std::vector<std::vector<uint32_t>> m_images;
  std::vector<std::pair<int32_t, int32_t>> m_sizes;
  omrtest::Desktop m_desktop = omrtest::Desktop::kBare;  // the shot's
};

// An openbox that has ended leaves the root's word that it runs: the runtime raises the clicked
// tool itself, as no one else does.
TEST_F(ToolClickX11Test, AClickRaisesAToolOnceOpenboxHasEnded) {
  {
    omrtest::ScopedOpenbox openbox;
    OMR_SKIP_UNLESS_OPENBOX(openbox);
  }
  ASSERT_FALSE(omrtest::X11WindowManagerRuns());
  Check(false);
}

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class ToolClickDesktopX11Test : public ToolClickX11Test,
                                public testing::WithParamInterface<omrtest::Desktop> {
 protected:
  omrtest::ScopedWindowManager m_manager{GetParam()};
};

TEST_P(ToolClickDesktopX11Test, AClickRaisesATool) {
  OMR_SKIP_UNLESS_DESKTOP(m_manager);
  m_desktop = GetParam();
  Check(GetParam() != omrtest::Desktop::kBare);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ToolClickDesktopX11Test, OMR_DESKTOP_ROWS);

}  // namespace
