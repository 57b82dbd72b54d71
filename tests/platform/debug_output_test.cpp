// Tests of DebugPrint, DebugPrintLine and DebugOutput: targets, order and listeners.
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/ide_channel.h"
#include "support/ide_receiver_thread.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace {

TEST(DebugOutputTest, PrintLineOutputsTheFormattedTextAsItIsThenALineBreak) {
  omrtest::DebugCapture debug;
  DebugPrintLine("%s %d", "100%d", 7);
  DebugPrint(platform::Sys("【%s】"), "x");
  EXPECT_EQ(debug.Pieces(), (std::vector<std::string>{"100%d 7", "\n", "【x】"}));
}

TEST(DebugOutputTest, WithoutAnIDEReachesStandardErrorAndListeners) {
  ASSERT_FALSE(platform::IsIDEChannelAttached());
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugOutput(platform::Sys("音声が見つかりません\n"));
  DebugOutput(nullptr);  // ignored
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "音声が見つかりません\n");
  EXPECT_EQ(debug.Text(), "音声が見つかりません\n");
}

// Debug texts carry names and text from game files: a control byte reaches standard error, the
// IDE and each listener as \xNN; line ends (CR LF too), tabs and two-byte characters as they are.
TEST(DebugOutputTest, ControlBytesReachEveryTargetEscaped) {
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  DebugPrint(platform::Sys("画像【%s】\t%s\n"), "cg\x1b[31m\x07", "\x7f\x01");
  DebugOutput("plain\r\n");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string shown = "画像【cg\\x1B[31m\\x07】\t\\x7F\\x01\nplain\r\n";
  EXPECT_EQ(err, shown);
  EXPECT_EQ(debug.Text(), shown);
}

// A C1 control is a character, held in GB18030 as four bytes none of which is a control byte:
// it reaches the IDE, standard error and each listener as \u00NN, whatever character follows.
TEST(DebugOutputTest, C1ControlCharactersReachEveryTargetEscaped) {
  omrtest::TempHome home;
  constexpr uint64_t kNumber = 0x1235;
  omrtest::Receiver ide(platform::IDESocketPath(kNumber), omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide.Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  omrtest::DebugCapture debug;
  testing::internal::CaptureStderr();
  // CSI, OSC and ST, then U+00A0 and U+00FF, which are no controls, and a two-byte character.
  const std::string text = platform::FromUtf8(
      "a\xC2\x9B"
      "2J\xC2\x9D"
      "0;t\xC2\x9C\xC2\xA0\xC3\xBF画\n");
  DebugOutput(text.c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  platform::DetachIDEChannel();

  EXPECT_EQ(err, "a\\u009B2J\\u009D0;t\\u009C\xC2\xA0\xC3\xBF画\n");
  EXPECT_EQ(debug.Text(), err);
  const std::string shown = platform::FromUtf8(err);
  const std::vector<omrtest::Seen> seen = ide.SeenSoFar();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].bytes.find(shown), std::string::npos);
  EXPECT_EQ(seen[0].bytes.find(text), std::string::npos);
}

// The IDE has each text (and answered) before standard error and the listeners get it; with the
// IDE gone, the other two still get every text.
TEST(DebugOutputTest, GoesToTheIDEFirstThenStandardErrorThenListeners) {
  omrtest::TempHome home;
  constexpr uint64_t kNumber = 0x1234;
  std::vector<std::string> order;
  auto ide = std::make_unique<omrtest::Receiver>(platform::IDESocketPath(kNumber),
                                                 omrtest::Behaviour::kAnswer);
  ASSERT_TRUE(ide->Listening());
  platform::AttachIDEChannel(kNumber, platform::IDEChannelMode::kDebug);
  int id = platform::AddDebugOutputHook([&](std::string_view text) {
    const size_t seen = ide ? ide->SeenSoFar().size() : 0;
    order.push_back("hook:" + std::string(text) + " after " + std::to_string(seen));
  });

  testing::internal::CaptureStderr();
  DebugOutput("abc");
  DebugOutput("def\n");
  ide.reset();  // the IDE goes away
  DebugOutput("ghi");
  std::string err = testing::internal::GetCapturedStderr();

  platform::RemoveDebugOutputHook(id);
  platform::DetachIDEChannel();
  EXPECT_EQ(err, "abcdef\nghi");
  EXPECT_EQ(order, (std::vector<std::string>{"hook:abc after 1", "hook:def\n after 2",
                                             "hook:ghi after 0"}));
}

TEST(DebugOutputTest, ListenersMayDetachThemselvesAndOthersWhileRunning) {
  std::vector<std::string> calls;
  int second = 0;
  int first = 0;
  first = platform::AddDebugOutputHook([&](std::string_view) {
    calls.push_back("first");
    platform::RemoveDebugOutputHook(first);
    platform::RemoveDebugOutputHook(second);  // detached before its turn: not called
  });
  second = platform::AddDebugOutputHook([&](std::string_view) { calls.push_back("second"); });
  omrtest::DebugCapture debug;  // attached after both

  DebugOutput("one");
  DebugOutput("two");
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(debug.Pieces(), (std::vector<std::string>{"one", "two"}));
  platform::RemoveDebugOutputHook(12345);  // unknown ids are ignored
}

}  // namespace
