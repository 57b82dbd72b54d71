// The motion-state harness: the input is a state image, then advance steps. A whole image must
// save back to its first 24 bytes; a cut one must fail and keep the fields read before the cut.
// Each step after the image (int32 elapsed ms, float32 frames per second; at most kMaxSteps)
// advances the state: a stopped state stays as it is, only a play-once state stops (at its end),
// and a frame that is a number ends within the bounds when the start is not above the end.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/model/motion_state.h"
#include "harness/harness.h"

namespace omrfuzz {

namespace {

constexpr size_t kImageSize = 24;
constexpr size_t kStepSize = 8;
constexpr size_t kMaxSteps = 64;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "motion_state: %s\n", what);
  std::abort();
}

void Advance(murlengine::CMotionState& state, int32_t elapsedMs, float framesPerSecond) {
  const murlengine::CMotionState before = state;
  state.Advance(elapsedMs, framesPerSecond);
  if (before.m_mode == 0) {
    if (std::memcmp(&before.m_frame, &state.m_frame, sizeof state.m_frame) != 0)
      Broken("a stopped state moved");
    return;
  }
  if (state.m_mode != before.m_mode && !(before.m_mode == 1 && state.m_mode == 0))
    Broken("the mode changed otherwise than a play-once state stopping");
  // As bits: a NaN bound is unequal to itself.
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (!same(state.m_start, before.m_start) || !same(state.m_end, before.m_end) ||
      !same(state.m_loopStart, before.m_loopStart) || !same(state.m_loopEnd, before.m_loopEnd))
    Broken("an advance changed the bounds");
  if (!std::isnan(state.m_frame) && state.m_start <= state.m_end &&
      (state.m_frame < state.m_start || state.m_frame > state.m_end))
    Broken("the frame left the bounds");
}

}  // namespace

int RunMotionState(const uint8_t* data, size_t size) {
  fileimage::CFileImageAnalyser in(data, size);
  murlengine::CMotionState state;
  const bool loaded = state.Load(in);
  if (loaded != (size >= kImageSize)) {
    std::fprintf(stderr, "motion_state: load answered %d for %zu bytes\n", loaded, size);
    std::abort();
  }
  fileimage::CFileImageMaker out;
  state.Save(out);
  // The fields read before a cut are the input's; the rest keep their defaults (zero bits).
  uint8_t expected[kImageSize] = {};
  const size_t whole = size >= kImageSize ? kImageSize : size / 4 * 4;
  std::memcpy(expected, data, whole);
  if (out.GetImage().size() != kImageSize ||
      std::memcmp(out.GetImage().data(), expected, kImageSize) != 0)
    Broken("the image does not save back");
  if (!loaded) return 0;
  for (size_t step = 0, at = kImageSize; step < kMaxSteps && at + kStepSize <= size;
       ++step, at += kStepSize) {
    int32_t elapsedMs;
    float framesPerSecond;
    std::memcpy(&elapsedMs, data + at, 4);
    std::memcpy(&framesPerSecond, data + at + 4, 4);
    Advance(state, elapsedMs, framesPerSecond);
  }
  return 0;
}

}  // namespace omrfuzz
