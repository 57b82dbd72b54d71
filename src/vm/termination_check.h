// Where a plain run looks at the termination request besides its jumps: the out-of-line moves of
// the instruction pointer (switch jumps, calls, returns, a snapshot's load).
#pragma once

#include "platform/termination_request.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

// The request has come: out of line, so that the moves below stay small enough to be inlined.
[[gnu::cold, gnu::noinline]] inline void StopPlainRunForRequest(RunState& state) {
  if (state == RunState::Plain && platform::TerminationStopsScript()) state = RunState::Stop;
}

// A plain run (or one frame of it) that moved its instruction pointer out of line stops on a
// request as at a jump; a nested run looks after its calls, the debug loop when it pumps. Kept out
// of the loops, so that they cost nothing.
inline void StopPlainRunOnRequest(RunState& state) {
  if (platform::TerminationRequested()) [[unlikely]]
    StopPlainRunForRequest(state);
}

}  // namespace halm3vm
