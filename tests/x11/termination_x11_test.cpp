// A termination request (SIGTERM, SIGINT) to the runtime while it shows a plain message box on a
// real X server: the box, which SDL shows from a process of its own and waits for, closes with
// its default answer, a box asked for afterwards does not wait, and the run ends as the close
// command ends it, its settings written; a windowed script that never pumps (sleeping or looping)
// ends within two seconds of the request. Each runs on every desktop of the x11 tests' table.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "app/script_steps.h"
#include "data/libraries.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"
#include "x11/x11_stacking.h"

namespace {

// A table over the desktops (omrtest::kDesktops): each row starts its window manager and ends it.
class TerminationX11Test : public testing::TestWithParam<omrtest::Desktop> {
 protected:
  void SetUp() override {
    OMR_SKIP_UNLESS_X11();
    OMR_SKIP_UNLESS_DESKTOP(m_manager);
  }

  omrtest::ScopedWindowManager m_manager{GetParam()};
};

TEST_P(TerminationX11Test, ARequestClosesTheBoxAndEndsTheRunAsTheCloseCommand) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    apptest::GameFolder game;
    const std::string name = "BoxSignal" + std::to_string(signal);
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
    ASSERT_TRUE(game.WriteProgram(omrtest::PumpingProgram({"first", "second"})));

    // The signal goes once the first box is on the screen; a box that kept waiting would keep
    // the run until it is killed.
    const apptest::SignalOn on{"", signal, [&name] { return omrtest::X11DialogShown(name); }};
    const apptest::RunResult run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 30, &on,
                                                       apptest::RunDisplay::kX11);
    ASSERT_FALSE(run.timedOut) << run.errorText;
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    // Both boxes answered by default, each reported as a run without a person reports it; no
    // quit question.
    EXPECT_EQ(run.BoxLines(), (std::vector<std::string>{"MessageBox[error] " + name + ": first",
                                                        "MessageBox[error] " + name + ": second"}))
        << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name));
  }
}

// A windowed script that never pumps: its sleep wakes and its loop stops at the next jump. The
// signal goes once the script has written a file just before its loop; the two seconds are the
// runtime's CPU time from the signal to its end, and the wall clock only guards against a run
// that waits (its sleep is longer than the guard).
TEST_P(TerminationX11Test, AScriptThatNeverPumpsEndsWithinTwoSeconds) {
  constexpr double kEndCpuSeconds = 2.0;
  constexpr int kHangGuardSeconds = 15;
  for (const bool sleeps : {true, false}) {
    const std::string name = sleeps ? "SleepLoopX11" : "BusyLoopX11";
    SCOPED_TRACE(name);
    apptest::GameFolder game;
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
    omrtest::ProgramWriter w;
    const hll::LibraryTable& vs = vsfile::VSFileLibrary();
    const int file = apptest::DeclareLibrary(w, vs);
    const int main = omrtest::BeginMainFunction(w);
    w.Emit("S_PUSH", {w.AddString("looping.vsf")});
    w.Emit("CALLHLL", {file, apptest::FunctionIndex(vs, "OpenWrite")});
    w.Emit("POP");
    w.Emit("CALLHLL", {file, apptest::FunctionIndex(vs, "Close")});
    w.Emit("POP");
    w.PlaceLabel("loop");
    if (sleeps) {
      w.Emit("PUSH", {60000});
      w.Emit("CALLSYS", {21});  // system.Sleep
    }
    w.Emit("JUMP", {omrtest::Label("loop")});
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));

    const std::filesystem::path marker = game.Path() / "looping.vsf";
    const apptest::SignalOn on{"", SIGTERM, [&marker] { return std::filesystem::exists(marker); },
                               0, kHangGuardSeconds};
    const apptest::RunResult run = apptest::RunProgram(apptest::kOmrelrun, game.Path(), {}, 120,
                                                       &on, apptest::RunDisplay::kX11);
    // Each loop reports on its own: one that hangs does not hide the other.
    EXPECT_FALSE(run.timedOut) << run.errorText;
    EXPECT_TRUE(run.signalled) << run.errorText;
    if (run.timedOut || !run.signalled) continue;
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_GE(run.cpuSecondsToEnd, 0) << run.errorText;
    EXPECT_LT(run.cpuSecondsToEnd, kEndCpuSeconds) << run.errorText;
    EXPECT_TRUE(apptest::WindowSettingsWritten(name));
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, TerminationX11Test, OMR_DESKTOP_ROWS);

}  // namespace
