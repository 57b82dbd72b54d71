// The text-input object: what reaches the host's text input, and typed text reaching the result
// through the main window.
#include "app/input_string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "hosted_main_window.h"
#include "platform/codepage.h"
#include "platform/win32only/timers.h"
#include "support/recording_host.h"
#include "support/temp_home.h"

namespace {

// Checks what the text-input object passes to the host and what typed input leaves in its result.
// The fixture connects the object straight to a recording host, so its tests compare log lines,
// including the calls that must not appear because nothing changed. The window tests instead send
// messages through a created main window, or let its timer post them.
class InputStringTest : public ::testing::Test {
 protected:
  void SetUp() override { m_input.SetTextInput(m_host.Services().textInput.get()); }
  // Empties the log as it reads it, so each check sees only the calls made since the one before.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = m_host.Log();
    m_host.ClearLog();
    return log;
  }

  omrtest::RecordingHost m_host;
  halm0::CInputString m_input;
};

// The weight is part of the comparison, so 700 is sent although size and face are unchanged. The
// size reaches the host negated, 15 as -15.
TEST_F(InputStringTest, TheSameFontReachesTheHostOnceAndANewWeightAgain) {
  m_input.SetCompositionFont(15, "IPAGothic", 400);
  m_input.SetCompositionFont(15, "IPAGothic", 400);
  m_input.SetCompositionFont(15, "IPAGothic", 700);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"text input: font -15,400,IPAGothic",
                                                 "text input: font -15,700,IPAGothic"}));
}

TEST_F(InputStringTest, HeightFollowsTheHorizontalScaleTruncated) {
  m_input.SetTransform(0, 0, 1.5f, 1.0f);  // nothing set yet: only kept
  EXPECT_TRUE(TakeLog().empty());
  // The scale kept from the earlier call applies now: 15 * 1.5 = 22.5, cut to 22. The vertical
  // scale of 1.0 would have left 15.
  m_input.SetCompositionFont(15, std::string(40, 'f'), 400);
  // The face is cut to its 31-byte field.
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"text input: font -22,400," + std::string(31, 'f')}));
}

TEST_F(InputStringTest, TransformMovesTheCompositionWithoutANewPosition) {
  m_input.SetCompositionPos(10, 20);
  m_input.SetCompositionPos(10, 20);
  // The kept position is scaled, then shifted: 10 * 1.5 + 100 = 115 and 20 * 2 + 50 = 90. The
  // repeated calls log nothing, but Reapply sends the same place again.
  m_input.SetTransform(100, 50, 1.5f, 2.0f);
  m_input.SetTransform(100, 50, 1.5f, 2.0f);
  m_input.Reapply();
  EXPECT_EQ(TakeLog(),
            (std::vector<std::string>{"text input: rect 10,20,0,0", "text input: rect 115,90,0,0",
                                      "text input: rect 115,90,0,0"}));
}

TEST_F(InputStringTest, NoCandidatesFromTheHost) {
  EXPECT_FALSE(m_input.GetCandidates());
  EXPECT_TRUE(m_input.Candidates().empty());
}

// Typed characters and composition messages through the main window's handling.
TEST(InputStringWindowTest, AcceptedBytesAndCompositionState) {
  omrtest::TempDir dir;
  apptest::HostedMainWindow hosted;
  halm0::CMainWindow& window = hosted.window;
  ASSERT_TRUE(window.Create(nullptr, 64, 48, "t", dir.Path().string() + "/"));
  halm0::CInputString& input = window.InputString();

  window.Dispatch({platform::WM_CHAR, 'x', 1});  // not accepting: dropped
  input.SetAccepting(true);
  window.Dispatch({platform::WM_IME_STARTCOMPOSITION, 0, 0});
  EXPECT_TRUE(input.IsComposing());
  window.Dispatch({platform::WM_IME_ENDCOMPOSITION, 0, 0});
  EXPECT_FALSE(input.IsComposing());
  // The first two bytes come as separate messages and together form one character in the result.
  // 0x08, 0x7F and 0x1F are control codes and are dropped; 0x20, the space, is the lowest single
  // byte kept here. The earlier x is absent too.
  for (uint64_t byte : {0xA4u, 0xA2u, 0x08u, 0x7Fu, 0x1Fu, 0x20u, 0x61u})
    window.Dispatch({platform::WM_CHAR, byte, 1});
  EXPECT_EQ(input.ResultText(), std::string(platform::Sys("あ")) + " a");
}

// The main window runs its 200 ms timer from creation.
TEST(InputStringWindowTest, TheWindowTimerPostsToTheMainWindow) {
  std::unique_ptr<platform::HostServices> host = platform::CreateNullHostServices();
  omrtest::TempDir dir;
  bool resetPending = false;
  halm0::CSetCallback finalizers;
  halm0::CMainWindow window;
  // The window is given pointers to these two objects, so they are declared before it and outlive
  // it.
  window.Attach(nullptr, &resetPending, &finalizers);
  window.UseHost(host.get());
  ASSERT_TRUE(window.Create(nullptr, 64, 48, "t", dir.Path().string() + "/"));
  // Passing a time one interval ahead makes the timer due without a real wait.
  win32only::PostDueTimers(win32only::TimerClockMs() + halm0::kTimerIntervalMs);
  platform::WindowMessage message;
  bool ticked = false;
  // Empties the whole queue, since other messages may lie before the tick.
  while (window.GetPlatformWindow()->PeekMessage(&message))
    ticked = ticked || message.message == platform::WM_TIMER;
  EXPECT_TRUE(ticked);
}

}  // namespace
