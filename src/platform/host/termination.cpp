// SIGTERM, SIGINT and SIGHUP as the host's termination requests, SIGPIPE and SIGXFSZ ignored, and
// the end of SDL's blocking message box on a request.
#include "platform/host/termination.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "platform/termination_request.h"

namespace platform {

namespace {

/* What the runtime and the processes it forks share: one page mapped shared before any fork.
 * A request stores `terminating`, then reads `boxProcess`; the box's process stores
 * `boxProcess`, then reads `terminating`. With sequentially consistent atomics at least one of
 * the two sees the other's store: either the request kills the box's process, or that process
 * ends itself as it starts. `boxProcess` is cleared before and after each box, so a request
 * kills only a process of a box still waited for. */
struct SharedState {
  std::atomic<pid_t> boxProcess{0};
  std::atomic<int> terminating{0};
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler and across processes");

SharedState* s_shared = nullptr;
int s_taken = 0;                   // the requests the event poll has taken (main thread)
std::atomic<bool> s_inBox{false};  // a thread is inside SDL's box
pthread_t s_boxThread{};           // that thread, set before s_inBox

void OnTerminationSignal(int) {
  NoteTerminationRequest();
  if (!s_shared) return;
  s_shared->terminating.store(1);
  const pid_t box = s_shared->boxProcess.load();
  if (box > 0) kill(box, SIGKILL);
}

// Runs in every child right after fork: a child forked by the thread inside the box is the box's.
void AfterForkInChild() {
  if (!s_shared || !s_inBox.load() || !pthread_equal(pthread_self(), s_boxThread)) return;
  s_shared->boxProcess.store(getpid());
  if (s_shared->terminating.load()) _exit(1);
}

}  // namespace

void InstallTerminationHandlers() {
  static bool s_installed = false;
  if (s_installed) return;
  s_installed = true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  void* page =
      mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) s_shared = new (page) SharedState;
  pthread_atfork(nullptr, nullptr, AfterForkInChild);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // A closed terminal (SIGHUP) ends the run as the others do; SIGQUIT keeps its default action,
  // the end with a core dump that someone who sends it asks for.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal the process was started to ignore (nohup, a shell's background job) stays ignored.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
      sigaction(sig, &action, nullptr);
  }
  // A write to a pipe whose reader went away (the tee of a closed terminal, a log reader that
  // ended) fails with EPIPE and is dropped: the run goes on and ends as it would. A write past
  // the process's file-size limit (a quota, a service manager's limit) fails with EFBIG and is a
  // failed save, as on a full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig : {SIGPIPE, SIGXFSZ}) sigaction(sig, &ignore, nullptr);
}

bool TakeTerminationRequest() {
  const int requests = TerminationRequestCount();
  if (requests == s_taken) return false;
  s_taken = requests;
  return true;
}

BlockingBoxScope::BlockingBoxScope() {
  if (s_shared) s_shared->boxProcess.store(0);
  s_boxThread = pthread_self();
  s_inBox.store(true);
}

BlockingBoxScope::~BlockingBoxScope() {
  s_inBox.store(false);
  if (s_shared) s_shared->boxProcess.store(0);
}

}  // namespace platform
