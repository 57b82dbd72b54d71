// X errors of any of the process's connections, on a real X server: a request about a window of
// the process's, gone, made on another connection of the process (as SDL's second connection
// makes its wake-ups) is said once on the debug output and the process goes on. Runs of the
// runtime over the desktops answer box after box with Return (a box at the start, another a moment
// later, then two in a row): no X error ends one, which ends as its script ends, its settings
// written. The window manager's answer about the frame, however late, places the game window as
// an answer at once does.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/run_game_util.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_window.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

// Last: Xlib defines names (None, Status) that the headers above use.
#include <X11/Xlib.h>

namespace x_error {

constexpr int32_t kSysSleep = 21;

/* Answers each box titled `title` with Return once it has the keyboard, from a thread of its own
 * with a connection of its own, until the object ends. A Return that reached no box (a window
 * manager still handing the keyboard round) is typed again after a while. */
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::string title) : m_title(std::move(title)) {
    m_thread = std::thread([this] { Run(); });
  }
  ~BoxAnswerer() {
    m_stop = true;
    m_thread.join();
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  int Answered() const { return m_answered; }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    omrtest::XPerson person;
    uint64_t last = 0;
    Clock::time_point typedAt{};
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const uint64_t box = omrtest::X11DialogWindow(m_title);
      if (!box || person.Focus() != box) continue;
      if (box == last && Clock::now() - typedAt < std::chrono::seconds(3)) continue;
      m_answered += box != last;
      person.TypeToFocus("\n");
      last = box;
      typedAt = Clock::now();
    }
  }

  std::string m_title;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::thread m_thread;
};

// A table over every desktop (omrtest::kEveryDesktop): each row starts its window manager and ends
// it.
class XErrorX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }
  omrtest::ScopedWindowManager m_manager{GetParam()};
};

// Runs enough that a fault of one run in ten shows in a row (about 1 in 30 passes it by over the
// ten). The first box comes as the game window is shown, the second after a short sleep, and two
// more in a row; each run has its own cap, a generous guard against a box left unanswered.
TEST_P(XErrorX11Test, NoXErrorEndsARunOfBoxesAnsweredInTurn) {
  constexpr int kRuns = 10;
  constexpr int kSleepMs = 500;
  constexpr int kRunCapSeconds = 90;
  const std::string desktop = omrtest::DesktopName(GetParam());
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "XError" + desktop + std::to_string(run);
    SCOPED_TRACE(name);
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
    omrtest::ProgramWriter w;
    const int main = omrtest::BeginMainFunction(w);
    omrtest::EmitMsgBox(w, "first");
    w.Emit("PUSH", {kSleepMs});
    w.Emit("CALLSYS", {kSysSleep});
    omrtest::EmitMsgBox(w, "second");
    omrtest::EmitMsgBox(w, "third");
    omrtest::EmitMsgBox(w, "fourth");
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));

    BoxAnswerer answerer(name);
    const apptest::RunResult run = apptest::RunProgram(
        apptest::kOmrelrun, game.Path(), {}, kRunCapSeconds, nullptr, apptest::RunDisplay::kX11);
    ASSERT_FALSE(run.timedOut) << "boxes answered: " << answerer.Answered() << "\n"
                               << run.errorText;
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_EQ(run.errorText.find("X Error"), std::string::npos) << run.errorText;
    EXPECT_EQ(answerer.Answered(), 4) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name));
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, XErrorX11Test, OMR_EVERY_DESKTOP_ROWS);

/* ===== a request on another connection ===== */

// A client message to the window, sent on a connection of the process's other than the one that
// made the window, as SDL sends its wake-up; a round trip brings back what the server answers.
void SendOnAnotherConnection(uint64_t window) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = ::Window(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 8;
  XSendEvent(display, ::Window(window), False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
}

TEST(XErrorAnotherConnectionX11Test, AnErrorAboutAWindowOfOursIsSaidOnceAndTheProcessGoesOn) {
  OMR_SKIP_UNLESS_X11();
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  std::unique_ptr<platform::Window> window = host->toolWindows->CreateToolWindow();
  platform::WindowParams params;
  params.title = "another connection";
  params.clientWidth = 200;
  params.clientHeight = 100;
  ASSERT_TRUE(window->Create(params));
  void* sdl = window->NativeHandle();
  const uint64_t gone = omrtest::X11UnviewableWindowBeside(sdl);
  ASSERT_NE(gone, 0u);
  omrtest::X11DestroyBeside(sdl, gone);
  omrtest::DebugCapture debug;
  SendOnAnotherConnection(gone);
  EXPECT_TRUE(debug.Contains("a request reaching no trap")) << debug.Text();
  EXPECT_TRUE(debug.Contains("BadWindow")) << debug.Text();
  debug.Clear();
  SendOnAnotherConnection(gone);
  EXPECT_EQ(debug.Text(), "");
}

/* ===== the manager's late answer about the frame ===== */

// Under a window manager that tells the frame ahead: the manager is stopped from the game's start
// for a few seconds (far longer than an answer takes at rest), so that the game asks about its
// frame while the manager cannot answer. The game waits for the answer and opens once, centred
// across the screen, as when the answer comes at once.
class FrameAnswerX11Test : public XErrorX11Test {};

TEST_P(FrameAnswerX11Test, ALateAnswerAboutTheFramePlacesTheGameWindowAsAnAnswerAtOnce) {
  constexpr auto kStopped = std::chrono::seconds(4);
  apptest::GameFolder game;
  const std::string name = std::string("LateFrame") + omrtest::DesktopName(GetParam());
  ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
  ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram()));

  const pid_t manager = m_manager.Pid();
  ASSERT_GT(manager, 0);
  // The manager goes on at the end, whatever happens.
  struct GoesOn {
    pid_t pid;
    ~GoesOn() { kill(pid, SIGCONT); }
  } goesOn{manager};
  std::chrono::steady_clock::time_point stoppedAt{};
  bool stopped = false, resumed = false;
  int32_t firstX = 0, firstY = 0, x = 0, y = 0;
  int moves = -1, looksAfter = -1;
  const apptest::SignalOn on{
      "", SIGTERM, [&] {
        if (!stopped) {
          stopped = kill(manager, SIGSTOP) == 0;
          stoppedAt = std::chrono::steady_clock::now();
        }
        if (stopped && !resumed && std::chrono::steady_clock::now() - stoppedAt >= kStopped)
          resumed = kill(manager, SIGCONT) == 0;
        if (!omrtest::X11ShownPlace(name, &x, &y)) return false;
        if (moves < 0 || x != firstX || y != firstY) {
          if (moves < 0) firstX = x, firstY = y;
          ++moves;
        }
        if (looksAfter < 0 && omrtest::X11WindowManagerCaughtUp()) looksAfter = 0;
        return looksAfter >= 0 && ++looksAfter > 100;
      }};
  const apptest::RunResult run =
      apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120, &on, apptest::RunDisplay::kX11);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_TRUE(run.signalled) << run.errorText;
  ASSERT_GE(moves, 0) << "the window never showed";
  EXPECT_EQ(moves, 0) << "the window moved after it showed, to " << x << "," << y;
  EXPECT_EQ(firstX, (1920 - 1024) / 2) << "not centred across the screen: " << firstX;
}

// The managers that tell the frame ahead of the first show.
INSTANTIATE_TEST_SUITE_P(Desktops, FrameAnswerX11Test, testing::Values(omrtest::Desktop::kOpenbox),
                         omrtest::DesktopRowName);

}  // namespace x_error
