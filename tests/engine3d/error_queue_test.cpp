// The 3-D error queue: what is shown at once, what waits for a flush, and how a flush joins it.
#include "engine3d/core/error_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "support/message_capture.h"

namespace {

using murlengine::FlushErrors;
using murlengine::ReportError;

// The queue is one for the process: each test starts with nothing waiting, no main thread
// recorded and immediate display on, and leaves it so.
class ErrorQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    platform::SetMessageBoxCaption("Game");
  }
  void TearDown() override {
    Reset();
    platform::SetMessageBoxCaption("");
  }
  static void Reset() {
    murlengine::SetErrorMainThread(std::thread::id{});
    murlengine::SetImmediateErrorDisplay(true);
    omrtest::MessageCapture drain;
    FlushErrors();
  }
  static void RecordThisThread() { murlengine::SetErrorMainThread(std::this_thread::get_id()); }
  // Runs the function on a new thread and waits for it.
  template <class F>
  static void OnWorker(F function) {
    std::thread worker(function);
    worker.join();
  }
};

TEST_F(ErrorQueueTest, WorkerReportWaitsForFlushAndIsShownAsFormatted) {
  RecordThisThread();
  omrtest::MessageCapture boxes;
  bool answer = true;
  OnWorker([&] { answer = ReportError("%d%% %s", 100, "a%b"); });
  EXPECT_FALSE(answer);
  EXPECT_EQ(boxes.Count(), 0u);

  FlushErrors();
  ASSERT_EQ(boxes.Count(), 1u);
  const omrtest::CapturedMessage box = boxes.Last();
  EXPECT_EQ(box.kind, platform::MessageBoxKind::kError);
  EXPECT_EQ(box.caption, "Game");
  EXPECT_EQ(box.text, "100% a%b\n");
  FlushErrors();  // the queue is empty again
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ErrorQueueTest, FlushJoinsEveryWaitingTextInOneBox) {
  omrtest::MessageCapture boxes;
  OnWorker([] {
    ReportError("one");
    ReportError("two %d", 2);
  });
  ReportError("%s", "three");  // the main thread, none recorded yet
  EXPECT_EQ(boxes.Count(), 0u);
  FlushErrors();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "one\ntwo 2\nthree\n");
}

TEST_F(ErrorQueueTest, WhenTheMainThreadShowsAtOnce) {
  struct Case {
    const char* name;
    bool record;
    bool immediate;
    bool shownAtOnce;
  };
  const Case cases[] = {
      {"no main thread recorded yet", false, true, false},
      {"recorded and immediate", true, true, true},
      {"immediate display cleared", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.record) RecordThisThread();
    murlengine::SetImmediateErrorDisplay(c.immediate);
    omrtest::MessageCapture boxes;
    // A finished text is never taken as a format again.
    EXPECT_FALSE(ReportError("%s", "50%s done %n"));
    EXPECT_EQ(boxes.Count(), c.shownAtOnce ? 1u : 0u);
    murlengine::SetImmediateErrorDisplay(true);
    FlushErrors();
    ASSERT_EQ(boxes.Count(), 1u);  // shown exactly once either way
    EXPECT_EQ(boxes.LastText(), c.shownAtOnce ? "50%s done %n" : "50%s done %n\n");
  }
}

TEST_F(ErrorQueueTest, WorkerNeverMatchesTheRecordedMainThread) {
  RecordThisThread();
  omrtest::MessageCapture boxes;
  OnWorker([] { ReportError("from the worker"); });
  ReportError("from the main thread");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.LastText(), "from the main thread");
  FlushErrors();
  EXPECT_EQ(boxes.LastText(), "from the worker\n");
}

TEST_F(ErrorQueueTest, LongTextsAreCutWithoutSplittingACharacter) {
  const std::string wide = platform::Sys("啊");
  ASSERT_EQ(wide, "\xB0\xA1");  // both bytes lie in the lead range
  auto text = [&](size_t ascii, size_t wideCount) {
    std::string s(ascii, 'a');
    for (size_t i = 0; i < wideCount; ++i) s += wide;
    return s;
  };
  struct Case {
    std::string reported, shown;
  };
  const Case cases[] = {
      {std::string(20000, 'a'), std::string(16383, 'a')},
      {text(16383, 0), text(16383, 0)},   // fits exactly
      {text(16382, 10), text(16382, 0)},  // byte 16,383 starts a character
      {text(16381, 10), text(16381, 1)},  // byte 16,383 ends one
      {text(16380, 10), text(16380, 1)},  // byte 16,383 starts the second
      {text(0, 10000), text(0, 8191)},    // all two-byte characters
      {text(1, 10000), text(1, 8191)},    // odd start: byte 16,383 ends one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported.size());
    omrtest::MessageCapture boxes;
    ReportError("%s", c.reported.c_str());
    FlushErrors();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), platform::ToUtf8(c.shown + "\n"));
  }
}

TEST_F(ErrorQueueTest, ConcurrentReportsAreAllShown) {
  omrtest::MessageCapture boxes;
  constexpr int kThreads = 4, kReports = 250;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&running, t] {
      for (int i = 0; i < kReports; ++i) ReportError("%d:%d", t, i);
      --running;
    });
  while (running.load() > 0) FlushErrors();  // flushes race the reports
  for (std::thread& worker : workers) worker.join();
  FlushErrors();
  size_t lines = 0;
  for (const std::string& text : boxes.Texts()) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    for (char ch : text) lines += ch == '\n';
  }
  EXPECT_EQ(lines, size_t(kThreads * kReports));
}

}  // namespace
