// Waiting for another process on a pidfd, blocking instead of polling its exit code.
#include "platform/process_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "platform/termination_request.h"

namespace {

// Without pidfd support the process is looked for every 10 ms.
bool WaitByProbing(pid_t pid, const std::function<void()>& pumpMessages) {
  for (;;) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    if (pumpMessages) pumpMessages();
    if (!platform::SleepUnlessTerminated(10)) return false;
  }
}

}  // namespace

bool WaitForProcessExit(uint32_t processId, const std::function<void()>& pumpMessages) {
  if (processId == 0 || processId > uint32_t(INT32_MAX)) return true;
  const pid_t pid = pid_t(processId);
  // The process itself never ends while it waits: it is no process to wait for.
  if (pid == getpid()) return true;
  // Called through syscall: this glibc's header declares it without C linkage.
  const int fd = int(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    if (errno == ENOSYS) return WaitByProbing(pid, pumpMessages);
    return true;  // no such process (or not ours to see): nothing to wait for
  }
  // A termination request wakes the wait (the wake descriptor), or is seen within a slice.
  const int wakeFd = platform::TerminationWakeFd();
  const int timeoutMs = pumpMessages || wakeFd < 0 ? 10 : -1;
  bool ended = false;
  for (;;) {
    if (platform::TerminationRequested()) break;
    pollfd entries[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(entries, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && entries[0].revents != 0) {
      ended = (entries[0].revents & POLLIN) != 0;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
    if (pumpMessages) pumpMessages();
  }
  close(fd);
  return ended;
}
