// The process's termination request (SIGTERM, SIGINT, SIGHUP): a flag the VM reads at its jumps,
// and a descriptor that every blocking wait of the runtime includes, so that a request wakes it.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

namespace termination_detail {
extern std::atomic<int> g_requests;
}

// Counts a request and makes the wake descriptor readable for good. Async-signal-safe: the
// host's signal handler calls it.
void NoteTerminationRequest();

// True once any request has come. One relaxed load, cheap enough for the VM's jumps.
inline bool TerminationRequested() {
  return termination_detail::g_requests.load(std::memory_order_relaxed) > 0;
}

// The requests so far.
inline int TerminationRequestCount() { return termination_detail::g_requests.load(); }

// True once a request has come and no save the script makes over several calls is open (a
// value or text file it writes between its open and its close): the VM then stops at its next
// jump. A save held open longer than a second after the request no longer holds the stop back.
// Called only after TerminationRequested() answered true.
bool TerminationStopsScript();

// Held by a writer the script fills over several calls, from its open to its close: a request
// stops the script only once the file is whole.
class ScriptSaveHold {
 public:
  ScriptSaveHold() = default;
  ~ScriptSaveHold() { Set(false); }
  ScriptSaveHold(const ScriptSaveHold&) = delete;
  ScriptSaveHold& operator=(const ScriptSaveHold&) = delete;
  void Set(bool open);

 private:
  bool m_open = false;
};

// The player closed the window (or the host asked it to close): the script stops at its next
// pump, before its end, as after a request. A new window (a new run) forgets it.
void NoteWindowClosed();
void NoteWindowOpened();

// True once the run is being ended from outside the script: a termination request came or the
// window was closed. A value or text file the script still writes when it stops is then
// unfinished, and is dropped.
bool ScriptCutShort();

// A descriptor that polls readable once a request has come, and stays so; -1 when the process
// could not make one (the waits then look at the flag between short slices).
int TerminationWakeFd();

// Sleeps the milliseconds, or until a request comes; false when a request cut it short (or had
// come before).
bool SleepUnlessTerminated(uint32_t ms);

}  // namespace platform
