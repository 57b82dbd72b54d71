// The 3-D engine's one error-message queue: a report on the main thread outside the per-frame
// work is shown at once, any other waits and is shown later, joined with the others in one box.
#pragma once

#include <cstddef>
#include <thread>

namespace murlengine {

/* Any thread may report; only the main thread flushes and writes the two settings below.
   - The main thread is the one the last engine set-up recorded; until one is recorded no thread
     matches and every report waits for a flush.
   - The immediate-display flag starts set; the engine clears it around its per-frame work so
     that what is reported then waits too.
   The queue's lock guards the pending texts only; no box is shown while it is held. */

// The longest reported text, in bytes: a longer one is cut there, or one byte earlier when the
// cut would split a two-byte character.
inline constexpr size_t kMaxErrorTextBytes = 16383;

// Formats printf-style and shows or queues the text (callers pass names and paths as arguments,
// never inside the format). Always answers false, so that a failing operation can return it.
bool ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows every waiting text, each followed by a line end, in one error box and empties the queue;
// nothing when none waits.
void FlushErrors();

// Records the thread whose reports may be shown at once; a default id records none.
void SetErrorMainThread(std::thread::id id);
void SetImmediateErrorDisplay(bool immediate);

}  // namespace murlengine
