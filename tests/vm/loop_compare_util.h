// Runs one generated program on the decoded loop and on the byte loop alone and captures what a
// script, native code or the debugger could see of the VM after each frame, so tests can demand
// that both loops agree.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/vm_loop_state.h"
#include "vm_run_util.h"

namespace vmtest {

enum class Loop { Decoded, ByteLoop };

using omrtest::LoopState;

inline LoopState Capture(VMRun& run) {
  return omrtest::CaptureLoopState(run.vm(), run.boxes.Texts());
}
inline std::string Describe(const LoopState& s) { return omrtest::DescribeLoopState(s); }

// Called after each frame but the last, with the frame's number from 1.
using BetweenFrames = std::function<void(VMRun&, int)>;

// Builds the program into a fresh run, starts it on the loop and runs `frames` frames; the state
// after each frame.
inline std::vector<LoopState> RunOn(Loop loop, const std::function<void(VMRun&)>& build, int frames,
                                    const BetweenFrames& between = {}) {
  const bool previous = halm3vm::CDorvyVM::ByteLoopDefault();
  halm3vm::CDorvyVM::SetByteLoopDefault(loop == Loop::ByteLoop);
  std::vector<LoopState> states;
  {
    VMRun run;
    build(run);
    const bool started = run.Start();
    halm3vm::CDorvyVM::SetByteLoopDefault(previous);
    if (!started) {
      ADD_FAILURE() << "the program did not start: " << run.boxes.LastText();
      return states;
    }
    for (int i = 0; i < frames; ++i) {
      run.vm().RunFrame();
      states.push_back(Capture(run));
      if (between && i + 1 < frames) between(run, i + 1);
    }
  }
  halm3vm::CDorvyVM::SetByteLoopDefault(previous);
  return states;
}

// Both loops; a failure prints both states of the first frame that differs. The decoded loop's
// states are returned.
inline std::vector<LoopState> ExpectSameOnBothLoops(const std::function<void(VMRun&)>& build,
                                                    int frames, const std::string& what,
                                                    const BetweenFrames& between = {}) {
  const std::vector<LoopState> decoded = RunOn(Loop::Decoded, build, frames, between);
  const std::vector<LoopState> bytes = RunOn(Loop::ByteLoop, build, frames, between);
  const std::string difference = omrtest::FirstLoopDifference(decoded, bytes);
  if (!difference.empty()) ADD_FAILURE() << what << ", " << difference;
  return decoded;
}

}  // namespace vmtest
