// A fixture base for tests of 3-D readers that report through the error queue: reports wait in
// the queue (no main thread recorded) until the test flushes them, and none is left over for the
// next test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine3d/core/error_queue.h"
#include "support/message_capture.h"

namespace omrtest {

class ErrorQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Drain(); }
  void TearDown() override { Drain(); }
  static void Drain() {
    murlengine::SetErrorMainThread(std::thread::id{});
    MessageCapture drain;
    murlengine::FlushErrors();
  }
  // The text of the box the waiting reports make (UTF-8), "" when none waits.
  static std::string Reported() {
    MessageCapture boxes;
    murlengine::FlushErrors();
    return boxes.LastText();
  }
};

}  // namespace omrtest
