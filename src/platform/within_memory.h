// WithinMemory: a step that runs out of memory answers as a failed step instead of throwing.
// SayEvenWithoutMemory: the message of such a step, said whether or not memory is left for it.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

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

/* Writes one line to standard error without allocating: the UTF-8 text with "%s" standing for
   `name` and "%d" for `number`. The name's bytes (system code page, from a game file or a
   component) are written as they are when printable ASCII and as "\xNN" otherwise, since their
   conversion would need memory. A trailing line feed of the text is the line's own. */
void WritePlainLine(const char* utf8, std::string_view name = {}, int64_t number = 0) noexcept;

/* Says a message on a path that memory ran out on. `say` formats and shows it as every message
   is shown (converting its text, formatting, the box or the log); when that needs memory that
   is not there either, the plain text is written by WritePlainLine instead. Never throws: the
   failure that is being told never becomes a second one. */
template <class Say>
void SayEvenWithoutMemory(const char* plainUtf8, std::string_view name, int64_t number,
                          Say&& say) noexcept {
  try {
    say();
  } catch (const std::bad_alloc&) {
    WritePlainLine(plainUtf8, name, number);
  }
}

template <class Say>
void SayEvenWithoutMemory(const char* plainUtf8, std::string_view name, Say&& say) noexcept {
  SayEvenWithoutMemory(plainUtf8, name, 0, static_cast<Say&&>(say));
}

}  // namespace platform
