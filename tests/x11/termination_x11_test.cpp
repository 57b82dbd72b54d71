// A termination request (SIGTERM, SIGINT) to the runtime while it shows a plain message box on a
// real X server: the box, which SDL shows from a process of its own and waits for, closes with
// its default answer, a box asked for afterwards does not wait, and the run ends as the close
// command ends it, its settings written.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "app/run_game_util.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "x11/x11_display.h"
#include "x11/x11_screen.h"

namespace {

TEST(TerminationX11Test, ARequestClosesTheBoxAndEndsTheRunAsTheCloseCommand) {
  OMR_SKIP_UNLESS_X11();
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    apptest::GameFolder game;
    const std::string name = "BoxSignal" + std::to_string(signal);
    ASSERT_TRUE(game.WriteIni(omrtest::StartIniBody(name, name)));
    // Two boxes, then frames pumped until the pump answers false.
    omrtest::ProgramWriter w;
    const int main = omrtest::BeginMainFunction(w);
    omrtest::EmitMsgBox(w, "first");
    omrtest::EmitMsgBox(w, "second");
    w.PlaceLabel("frame");
    w.Emit("PUSH", {5});
    w.Emit("CALLSYS", {21});  // system.Sleep
    w.Emit("CALLSYS", {20});  // system.PumpMessages
    w.Emit("JUMP", {omrtest::Label("frame")});
    omrtest::EndMainWithExit(w, main);
    ASSERT_TRUE(game.WriteProgram(w));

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

}  // namespace
