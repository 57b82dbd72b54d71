// Waiting for another process: a running child, one already ended, and an id with no process.
#include "platform/process_wait.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {

// A child that sleeps for ms milliseconds and exits; not reaped until Reap.
pid_t SpawnSleeper(int ms) {
  const pid_t pid = fork();
  if (pid == 0) {
    usleep(useconds_t(ms) * 1000);
    _exit(0);
  }
  return pid;
}

void Reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(WaitForProcessExit, BlocksUntilTheProcessEndsWhilePumpingMessages) {
  // The child lives until the pump has run three times: the wait can only return by pumping
  // while the child is still there, and only after the child has gone.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[1]);
    char c;
    while (read(fds[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  close(fds[0]);
  int pumped = 0;
  EXPECT_TRUE(WaitForProcessExit(uint32_t(pid), [&] {
    if (++pumped == 3) close(fds[1]);
  }));
  EXPECT_GE(pumped, 3);
  // The child has ended: reaping it must not block.
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), pid);
}

TEST(WaitForProcessExit, AnswersAtOnceForEndedOrMissingProcesses) {
  const pid_t pid = SpawnSleeper(0);
  ASSERT_GT(pid, 0);
  usleep(50 * 1000);
  EXPECT_TRUE(WaitForProcessExit(uint32_t(pid)));  // ended, not yet reaped
  Reap(pid);
  EXPECT_TRUE(WaitForProcessExit(uint32_t(pid)));  // gone altogether
  EXPECT_TRUE(WaitForProcessExit(0));
  EXPECT_TRUE(WaitForProcessExit(0xFFFFFFF0u));
}

}  // namespace
