// The motion-state harness: the input is a state image. A whole image must save back to its
// first 24 bytes; a cut one must fail and keep the fields read before the cut.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/model/motion_state.h"
#include "harness/harness.h"

namespace omrfuzz {

int RunMotionState(const uint8_t* data, size_t size) {
  constexpr size_t kImageSize = 24;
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
      std::memcmp(out.GetImage().data(), expected, kImageSize) != 0) {
    std::fprintf(stderr, "motion_state: the image does not save back\n");
    std::abort();
  }
  return 0;
}

}  // namespace omrfuzz
