// The monotonic millisecond clock: real time from the steady clock, and readings across the
// 32-bit wrap.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/fake_clock.h"

namespace {

TEST(Clock, CountsFromProcessStartAndAdvancesWithRealTime) {
  const uint32_t first = GetMonotonicTime();
  EXPECT_LT(first, 10u * 60u * 1000u);  // milliseconds since this process started
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const uint32_t second = GetMonotonicTime();
  EXPECT_GE(second - first, 25u);
}

TEST(Clock, ReadingsNeverDecreaseOnAnyThread) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&failures, t] {
      uint32_t last = GetMonotonicTime();
      for (int i = 0; i < 20000; ++i) {
        const uint32_t now = GetMonotonicTime();
        if (now < last) ++failures[size_t(t)];
        last = now;
      }
    });
  for (auto& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

// A counter that wrapped must keep counting: a reader comparing unsigned differences sees the
// real elapsed time instead of a clock frozen until the counter catches up with its old value.
TEST(Clock, KeepsCountingAcrossTheThirtyTwoBitWrap) {
  omrtest::FakeClock clock((uint64_t(1) << 32) - 5);
  const uint32_t before = GetMonotonicTime();
  EXPECT_EQ(before, 0xFFFFFFFBu);
  clock.Advance(15);
  const uint32_t after = GetMonotonicTime();
  EXPECT_EQ(after, 10u);
  EXPECT_EQ(after - before, 15u);
  clock.Advance(1000);
  EXPECT_EQ(GetMonotonicTime() - before, 1015u);
}

TEST(Clock, RemovingTheFakeClockRestoresRealTime) {
  {
    omrtest::FakeClock clock(123456789);
    EXPECT_EQ(GetMonotonicTime(), 123456789u);
  }
  const uint32_t now = GetMonotonicTime();
  EXPECT_LT(now, 10u * 60u * 1000u);
  EXPECT_LE(uint32_t(platform::SteadyClock().NowMilliseconds()) - now, 1000u);
}

}  // namespace
