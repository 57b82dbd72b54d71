// Where a plain run looks at the termination request besides its jumps: the out-of-line moves of
// the instruction pointer (switch jumps, calls, returns, a snapshot's load).
#pragma once

#include "platform/termination_request.h"
#include "vm/dorvy_vm.h"

namespace halm3vm {

// A plain run (or one frame of it) that moved its instruction pointer out of line stops on a
// request as at a jump; a nested run looks after its calls, the debug loop when it pumps. Kept out
// of the loops, so that they cost nothing.
inline void StopPlainRunOnRequest(RunState& state) {
  if (state == RunState::Plain && platform::TerminationRequested() &&
      platform::TerminationStopsScript()) [[unlikely]]
    state = RunState::Stop;
}

}  // namespace halm3vm
