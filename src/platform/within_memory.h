// WithinMemory: a step that runs out of memory answers as a failed step instead of throwing.
#pragma once

#include <new>

namespace platform {

/* Runs the step and answers its answer. When an allocation inside it fails, runs onOutOfMemory
   and answers the step's failure (false, null, an empty value): a game file that needs more
   memory than is left fails its read as a damaged one does, and the game goes on. What the step
   had made is the caller's to release, as after any failed step. */
template <class Step, class OnOutOfMemory>
auto WithinMemory(Step&& step, OnOutOfMemory&& onOutOfMemory) -> decltype(step()) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    onOutOfMemory();
    return decltype(step()){};
  }
}

template <class Step>
auto WithinMemory(Step&& step) -> decltype(step()) {
  return WithinMemory(static_cast<Step&&>(step), [] {});
}

}  // namespace platform
