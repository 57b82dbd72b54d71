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

// Blocks until the child has ended, leaving it to be reaped (a zombie).
bool AwaitEndUnreaped(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) == 0 && info.si_pid == pid;
}

TEST(WaitForProcessExit, AnswersAtOnceForEndedOrMissingProcesses) {
  const pid_t pid = SpawnSleeper(0);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(AwaitEndUnreaped(pid));
  // Ended, not yet reaped: answered without a single round of waiting.
  int pumped = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForProcessExit(uint32_t(pid), [&] { ++pumped; }));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_EQ(pumped, 0) << "waited " << took.count() << " ms for a process that had ended";
  Reap(pid);
  EXPECT_TRUE(WaitForProcessExit(uint32_t(pid), [&] { ++pumped; }));  // gone altogether
  EXPECT_TRUE(WaitForProcessExit(0));
  EXPECT_TRUE(WaitForProcessExit(0xFFFFFFF0u));
  EXPECT_EQ(pumped, 0);
}

}  // namespace
