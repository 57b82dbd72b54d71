// Tests of DebugPrint, DebugPrintLine and DebugOutput: targets, order and listeners.
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/ide_channel.h"
#include "support/message_capture.h"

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

TEST(DebugOutputTest, GoesToTheIDEFirstThenStandardErrorThenListeners) {
  std::vector<std::string> order;
  platform::SetIDEChannelNotifyHook([&](uint64_t) { order.push_back("ide"); });
  platform::AttachIDEChannel(0x1234, platform::IDEChannelMode::kDebug);
  int id = platform::AddDebugOutputHook([&](std::string_view text) {
    // Standard error has the text by the time listeners run.
    order.push_back("hook:" + std::string(text));
  });

  testing::internal::CaptureStderr();
  DebugOutput("abc");
  std::string err = testing::internal::GetCapturedStderr();

  platform::RemoveDebugOutputHook(id);
  platform::DetachIDEChannel();
  platform::SetIDEChannelNotifyHook(nullptr);
  EXPECT_EQ(err, "abc");
  EXPECT_EQ(order, (std::vector<std::string>{"ide", "hook:abc"}));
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
