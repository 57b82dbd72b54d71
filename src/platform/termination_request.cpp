// The termination request over an eventfd that is written once and never read.
#include "platform/termination_request.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

namespace termination_detail {
std::atomic<int> g_requests{0};
}

namespace {

// Made before main, so that the signal handler never makes it.
const int g_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

std::atomic<int> g_openSaves{0};
std::atomic<bool> g_windowClosed{false};

// How long an open save holds the script's stop back after the request.
constexpr auto kSaveGrace = std::chrono::seconds(1);

// Without a descriptor a wait sleeps in slices this long and looks at the flag between them.
constexpr uint32_t kFallbackSliceMs = 50;

}  // namespace

void NoteTerminationRequest() {
  termination_detail::g_requests.fetch_add(1);
  if (g_wakeFd >= 0) {
    const uint64_t one = 1;
    const int saved = errno;  // a handler leaves errno as it found it
    (void)!write(g_wakeFd, &one, sizeof one);
    errno = saved;
  }
}

int TerminationWakeFd() { return g_wakeFd; }

bool TerminationStopsScript() {
  if (!TerminationRequested()) return false;
  if (g_openSaves.load() == 0) return true;
  // The first look of the script's thread starts the grace.
  static const auto s_firstLook = std::chrono::steady_clock::now();
  return std::chrono::steady_clock::now() - s_firstLook >= kSaveGrace;
}

void NoteWindowClosed() { g_windowClosed.store(true); }
void NoteWindowOpened() { g_windowClosed.store(false); }

bool ScriptCutShort() { return TerminationRequested() || g_windowClosed.load(); }

void ScriptSaveHold::Set(bool open) {
  if (open == m_open) return;
  m_open = open;
  g_openSaves.fetch_add(open ? 1 : -1);
}

bool SleepUnlessTerminated(uint32_t ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (TerminationRequested()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return true;
    if (g_wakeFd < 0) {
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::min<int64_t>(left, kFallbackSliceMs)));
      continue;
    }
    pollfd entry{g_wakeFd, POLLIN, 0};
    if (poll(&entry, 1, int(std::min<int64_t>(left, INT32_MAX))) > 0) return false;
  }
}

}  // namespace platform
